#pragma once
#include <memory>

#include "data/screens/OfferProgressionPopupData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIVisualState.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

class RewardPicture;
class ScreenFishPreview;
class ShopItem;

// Presents one reward of the progression track: claim by video, use, play the mini-game, or the coins.
class OfferProgressionPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = OfferProgressionPopupData;
    static constexpr const char* USE_THIS_FISH = "USE_THIS_FISH";
    static constexpr const char* USE_THIS_HAT = "USE_THIS_HAT";
    static constexpr const char* USE_THIS_TRAIL = "USE_THIS_TRAIL";

    engine::Ref<engine::ui::Text> txtUnlocked, txtDescription, txtUseNewItem, rewardCaption;
    engine::Ref<engine::GameObject> imgProgress;
    // The reward's picture, and the live fish body a mini-game frame asks for.
    engine::Ref<RewardPicture> rewardPicture;
    engine::Ref<ScreenFishPreview> liveFish;
    engine::Ref<engine::ui::Button> btnClaim, btnUse, btnPlay, btnClose;
    engine::Ref<engine::ui::UIVisualState> vsClaimState;
    engine::Ref<engine::GameObject> particleEffect;
    float TimeIntervalEffect = 1;

    std::shared_ptr<Data> data;
    ShopItem* getShopItem = nullptr;
    float cooldownEffect = 0;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBeginShowing() override;
    void Update() override;

    void OnClickAdsReward();
    void OnUseClicked();
    void OnClickClose();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { OnClickClose(); }
    void OnClickPlayMiniGame();
    void CallbackFinishAnim();
    bool videoPending() const { return videoPending_; }

    static constexpr const char* TemplateName = "OfferProgressionPopup";
    static void RegisterTemplate();

private:
    void RefreshData();
    void Close();
    void PlayEffect();
    bool videoPending_ = false;
};

// The relay the popup's show animation calls at its end.
class CallbackOfferProgressionEndgame : public engine::Component {
public:
    engine::Ref<OfferProgressionPopup> Root;
    void CallBackAnimFinish() {
        if (auto* r = Root.get()) r->CallbackFinishAnim();
    }
    bool WantsUpdates() const override { return false; }
};

class OfferProgressionHandler : public Korvalkit::GUI::GUIHandlerBase {};
