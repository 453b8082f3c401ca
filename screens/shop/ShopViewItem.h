#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIVisualState.h"
#include "engine/ui/Widgets.h"
#include "framework/Utils/MessageBus.h"

class FishPortrait;
class ScreenFishPreview;

// One cell of the shop's grids ("FishItem2"): an item's name, picture and rarity look, its owned,
// selected and focused marks, and the unlock controls of its unlock kind.
class ShopViewItem : public engine::ui::LoopItem {
public:
    static engine::Color LockColor() { return engine::Color(0.57f, 0.57f, 0.57f, 1.f); }

    int Index = -1;
    std::string Id;
    std::vector<engine::Ref<engine::GameObject>> UnlockByPrefabs; // 0 select, 1 video, 2 progression, 4 coin, 5 pass
    engine::Ref<engine::ui::Text> FishName;
    engine::Ref<engine::ui::Image> FishFullImg;
    engine::Ref<FishPortrait> portrait;        // the fish's picture
    engine::Ref<ScreenFishPreview> prefabView; // a hat's preview object, made on first need
    engine::Ref<engine::ui::Image> background;
    engine::Color bgNormal = engine::Color::FromBytes(12, 36, 66, 230);
    engine::Ref<engine::ui::Text> CoinUnlockAmountTxt;
    engine::Ref<engine::ui::Button> btnSelect;
    engine::Ref<engine::ui::Button> btnVideo;
    engine::Ref<engine::ui::Button> btnCoin;
    engine::Ref<engine::GameObject> imgSelected;
    engine::Ref<engine::GameObject> checkIcon;
    engine::Ref<engine::GameObject> selectText;
    engine::Ref<engine::GameObject> progressLocked;
    engine::Ref<engine::GameObject> focusOverlay;
    engine::Ref<engine::ui::Text> TxtRewardAdCount;
    engine::Ref<engine::ui::UIVisualState> rariryVS;
    std::shared_ptr<AssetData> mData; // shared with the tab's list, so a reload never leaves it dangling
    ShopItem* mShopData = nullptr;
    std::function<void(ShopViewItem*)> OnSelect;
    std::function<void(ShopViewItem*)> OnTouch;

    bool IsFocus() const { return isFocus_; }
    bool IsSeleted() const { return isSelected_; }
    ShopItem* ShopData() const { return mShopData; }
    // The view shown (index into UnlockByPrefabs), -1 before the first.
    int ShownView() const { return shownView_; }
    bool VideoPending() const { return videoPending_; }

    void Init(std::shared_ptr<AssetData> data, int index, std::function<void(ShopViewItem*)> onSelect);
    void SetSelected(bool v);
    void SetFocus(bool v);
    void CheckUnlockStatus();

    virtual void ReloadObject();
    virtual void SetLock();
    virtual void SetSelectable();
    virtual void OnClickSelected();
    void OnClickOnLockItem();
    void OnClickWatchVideo();
    void OnFinishWatchedVideo(bool isSuccess);
    void OnClickCoinUnlock();
    void OnClickBattlePassLock();

    void SetVideoAdsLock();
    void SetCoinLock();
    void SetBattlePassLock();
    void SetUnlockPrefab(int unlock);
    void RefreshRarity();
    // Shows a copy of the template `body` in place of the picture.
    void InitBodyPrefab(const std::string& body);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    bool WantsUpdates() const override { return false; }

    static constexpr const char* TemplateName = "FishItem2";
    // Cell size in reference units.
    static constexpr float kWidth = 300, kHeight = 350;
    static engine::GameObject* Build(engine::Transform* parent);

private:
    void SetPicture(engine::Color color);
    void UnlockAndEquip(const std::string& id, ShopItemType type);
    engine::Color pictureColor_ = engine::Color::white();
    bool isFocus_ = false;
    bool isSelected_ = false;
    bool videoPending_ = false;
    int shownView_ = -1;
    MessageBus::Subscription updateSub_ = 0;
};
