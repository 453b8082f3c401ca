#pragma once
#include <memory>

#include "data/screens/BattlePassOutOfEnergyPopupData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// Offers battle-pass energy for a rewarded video once the player has run out. The reward itself is
// the record's callback: the popup changes no stored state.
class BattlePassOutOfEnergyPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = BattlePassOutOfEnergyPopupData;

    engine::Ref<engine::ui::Text> rewardText;
    engine::Ref<engine::ui::Button> adsButton;
    std::shared_ptr<Data> data;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnClickAdsReward();
    void OnClickClose();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { OnClickClose(); }

    static constexpr const char* TemplateName = "BattlePassOutOfEnergyPopup";
    static void RegisterTemplate();

private:
    // One answer per showing: the button waits for it, and a paid one is used once.
    int showing_ = 0;
    bool videoPending_ = false;
    bool paid_ = false;
};

class BattlePassOutOfEnergyPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
