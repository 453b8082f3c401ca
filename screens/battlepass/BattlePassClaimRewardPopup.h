#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "data/battlepass/XmasBattlePassConfig.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// What a battle-pass claim granted: the reward, and the coins that came with it as a second one.
class BattlePassClaimRewardPopup : public Korvalkit::GUI::GUIBase {
public:
    struct Data {
        BattlePassProgression data;
        // Run on every hide, whoever hides the popup.
        std::function<void()> OnClose;
    };

    std::shared_ptr<Data> popupData;
    std::shared_ptr<BattlePassProgression> data;
    std::vector<engine::Ref<engine::ui::Image>> views;
    std::vector<engine::Ref<engine::ui::Text>> names;
    engine::Ref<engine::GameObject> secondReward;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void Refesh();
    void HidePopup();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { HidePopup(); }

    static constexpr const char* TemplateName = "BattlePassClaimRewardPopup";
    static void RegisterTemplate();
};

class BattlePassClaimRewardPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
