#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/config/ShopItem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "framework/Utils/MessageBus.h"

// What the list-shop cells (fish, legendary fish, hat, trail) share: the state views of an item's
// unlock kind, the fragment counter, the rarity tag, and the video and coin unlocks. A cell reports
// a choice by its entry's index (`OnSelect`).
class ListShopCell : public engine::ui::LoopItem {
public:
    static engine::Color Grey() { return engine::Color(0.57f, 0.57f, 0.57f, 1.f); }

    int Index = -1;
    std::string Id;
    std::function<void(int)> OnSelect; // may be empty
    // State views by index (missing entries skipped): 0 owned or free, 1 video, 2 fragment, 3 lock, 4 coin.
    std::vector<engine::Ref<engine::GameObject>> UnlockByPrefabs;
    engine::Ref<engine::ui::Image> background;
    engine::Color bgNormal = engine::Color::FromBytes(12, 36, 66, 230);
    engine::Ref<engine::ui::Text> CoinUnlockAmountTxt;
    engine::Ref<engine::ui::Button> btnSelect, btnVideo, btnCoin;
    engine::Ref<engine::GameObject> checkIcon, progressLocked, specialEffectGo;
    bool IsAlwayShowSpeicalEffect = false;
    // Fragment counter; nothing in the game changes the two numbers.
    engine::Ref<engine::ui::Image> IconFishFragment;
    engine::Ref<engine::ui::Slider> NumberFishFragment;
    engine::Ref<engine::ui::Text> TxtFishFragment;
    engine::Ref<engine::GameObject> fragmentCounter; // holds the three above; shown with views 2 and 3
    int FishFragmentRequire = 0;
    int FishFragmentCollected = 0;
    engine::Ref<engine::ui::Text> TxtRewardAdCount;
    engine::Ref<engine::ui::Image> rariryTag, androidRariryTag, rariryTagBg;

    // The view shown (index into UnlockByPrefabs), -1 when none.
    int ShownView() const { return shownView_; }
    bool VideoPending() const { return videoPending_; }
    // The picture's tint as last set (white, or the lock colour).
    engine::Color PictureTint() const { return tint_; }

    // Re-reads ownership and shows the view of the item's unlock kind.
    void CheckUnlockStatus();
    void SetUnlockPrefab(int unlock);
    void RefreshRarity();
    void ShowSpeicalEffect();
    void SetVideoAdsLock();
    void SetCoinLock();
    virtual void SetFragmentLock();
    virtual void SetSelectable();
    virtual void OnClickSelected() = 0;
    void OnClickWatchVideo();
    void OnFinishWatchedVideo(bool isSuccess);
    void OnClickCoinUnlock();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

protected:
    // The cell's shop record; null before `Init`.
    virtual const ShopItem* Record() const = 0;
    virtual ShopItemType Kind() const = 0;
    virtual bool IsUnlocked(const std::string& id) const;
    virtual bool IsPassProgression(const std::string& id) const;
    virtual engine::Color LockColor() const { return Grey(); }
    // The equipped id of the cell's kind (the select control is off for it).
    virtual std::string EquippedId() const = 0;
    // The mark shown on the equipped item.
    virtual engine::GameObject* SelectedMark() const = 0;
    // Unlock kinds Lock, BattlePass and others while not owned.
    virtual void ShowOtherKind(ShopUnlockType kind);
    // After a completed video or a purchase: own the item and equip it.
    virtual void UnlockAndEquip(bool afterVideo) = 0;
    virtual bool GreysOnCoinLock() const { return true; }
    virtual void SetPicture(engine::Color tint) = 0;
    void SetTint(engine::Color tint);
    void Announce();
    // The localized name of a shop record's `Name`.
    static std::string ItemName(const std::string& name);

private:
    bool videoPending_ = false;
    int shownView_ = -1;
    engine::Color tint_ = engine::Color::white();
    MessageBus::Subscription updateSub_ = 0;
};
