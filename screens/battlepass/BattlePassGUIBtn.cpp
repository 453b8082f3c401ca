/*
 * Runs the battle-pass entry button. Each OnEnable decides afresh whether the button is gone,
 * present but blank, or fully usable, and restarts the idle animation only in the last case. A
 * press opens the popup and logs an event that tells the home button from the end-of-match one.
 */
#include "screens/battlepass/BattlePassGUIBtn.h"

#include "data/battlepass/XmasBattlePassManager.h"
#include "engine/core/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "services/analytics/AnalyticService.h"

using namespace engine;

void BattlePassGUIBtn::OnEnable() {
    if (!XmasBattlePassManager::EnableXmas()) {
        gameObject()->SetActive(false);
        return;
    }
    // Without a GameService the count is 0 and the button is usable. With 2 sessions due, the
    // object stays active but its face is hidden and it ignores presses.
    int due = GameService::IsInstanceValid() ? GameService::Instance()->TutorialSession() : 0;
    for (Transform* child : transform()->children()) child->gameObject()->SetActive(due <= 0);
    // The button's own plate goes with its label: an empty button is no button to a player.
    if (auto* plate = GetComponent<ui::Image>()) plate->SetEnabled(due <= 0);
    if (auto* button = GetComponent<ui::Button>()) button->SetInteractable(due <= 0);
    // OnEnable can run many times; without this stop a second endless loop would join the first.
    // Id 0 means no routine.
    if (animRoutine_) StopCoroutine(animRoutine_);
    animRoutine_ = 0;
    if (due <= 0 && anim) animRoutine_ = StartCoroutine(IdleAnimation());
}

Routine BattlePassGUIBtn::IdleAnimation() {
    while (true) {
        co_await WaitForSeconds(static_cast<float>(Random::Range(3, 5)));
        // Checked again after every wait, as the animator may have gone meanwhile.
        if (anim) anim->Play("fish_open_mouth");
    }
}

void BattlePassGUIBtn::OpenBattlePass() {
    if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance())
        gui->ShowGUI(Korvalkit::GUI::GUIName::GUI_BattlePassPopupHandler, {});
    if (auto* analytics = AnalyticService::Instance())
        analytics->LogEvent(isHome ? "bp_click_home" : "bp_click_endgame", ANALYTIC_MODULE::CLOUD);
}
