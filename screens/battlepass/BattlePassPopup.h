#pragma once
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIVisualState.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// One reward cell of the track: its level, reward and look (0 locked, 1 claimable, 2 claimed).
class GUI_BattlePassItem : public engine::Component {
public:
    int Level = 0;
    bool Premium = false;
    engine::Ref<engine::ui::UIVisualState> unlockState;
    engine::Ref<engine::ui::Text> rewardText;
    bool WantsUpdates() const override { return false; }
    void Refresh();
};

// The battle pass: a horizontal track of free and premium rewards, the energy gauge and its countdown.
class BattlePassPopup : public Korvalkit::GUI::GUIBase {
public:
    engine::Ref<engine::ui::ScrollRect> track;
    engine::Ref<engine::ui::Text> energyText;
    engine::Ref<engine::ui::Text> countdownText;
    engine::Ref<engine::ui::Text> fishText;
    std::vector<engine::Ref<GUI_BattlePassItem>> items;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    // Records the claim (saved at once), then grants; false when the level is not reached or already claimed.
    bool ClaimClick(int level, bool premium);
    void HidePopup();
    void UpdateView();
    // Seconds until the next regeneration, clamped to [0, 3 h]; 0 at full energy.
    static int64_t SecondsToNextEnergy();
    // "hh:mm:ss".
    static std::string FormatCountdown(int64_t seconds);

    static constexpr const char* TemplateName = "BattlePassPopup";
    static void RegisterTemplate();

private:
    void BuildTrack();
    engine::Routine Tick();
    engine::RoutineId tick_ = 0;
};

class BattlePassPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
