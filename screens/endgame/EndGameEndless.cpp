/*
 * Fills the end screen of an endless round from the round's record and the stored user data, then
 * plays an intro while the buttons stay hidden. FinishAnimBeginEndgame brings the buttons back; it
 * is reached through the animation callback or, if that is overdue, through Update. The flag
 * isFinishAnimEndgame lets only the first of the two take effect. Play again, home and shop are
 * passed on to callbacks in the record.
 */
#include "screens/endgame/EndGameEndless.h"

#include "data/config/GameConfigManager.h"
#include "screens/map/OceanTutorial.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"
#include "screens/progression/GUI_ContentProgression.h"
#include "screens/home/HomeWidgets.h"

using namespace engine;
using EndScreen::SetActive;
using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;

namespace {
// Falls back to 10 without a config manager, so Show can still tell which round is the last.
int EndlessCap() {
    auto* cm = GameConfigManager::Instance();
    return cm ? cm->GamePlayConfig.EndlessCapLevel : 10;
}
void SetFormatted(ui::Text* text, const std::string& key, const std::string& value) {
    if (text) text->SetText(EndScreen::FormatLocalized(key, value));
}
} // namespace

// The order matters: the progression panel is initialised and the buttons hidden before the intro
// starts, and the guard starts right after it.
bool EndGameEndless::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    auto* uds = UserDataService::Instance();
    UserData* u = uds ? uds->UserData() : nullptr;
    // Without user data the round and both point values are shown as 0.
    int round = u ? u->levelEndless : 0;
    if (data) {
        SetActive(winGo.get(), !data->IsDead);
        SetActive(gameoverGo.get(), data->IsDead);
        // The last round offers no continue, whatever its outcome.
        bool lastRound = round >= EndlessCap();
        // With a cap of 10: round 4 survived gives continue and qualified, round 4 lost gives new
        // run and eliminated, and round 10 gives new run and qualified even when lost.
        bool newRun = lastRound || data->IsDead;
        bool qualified = lastRound || !data->IsDead;
        if (auto* t = retryTxt.get()) ScreenKit::Localize(t, newRun ? "ENDLESS_NEW_RUN" : "ENDLESS_CONTINUE");
        if (auto* t = EndlessResult.get())
            ScreenKit::Localize(t, qualified ? "ENDLESS_QUALIFIED" : "ENDLESS_ELIMINATED");
    }
    // Home and shop stay hidden while a tutorial remains, which leaves the player no way out of it
    // through them.
    bool lastTutorialDone = !EndScreen::TutorialRemains();
    SetActive(homeGo.get(), lastTutorialDone);
    SetActive(shopGo.get(), lastTutorialDone);
    if (auto* panel = ContentProgression.get()) panel->Init([] { Debug::Log("OnCompleted Anim Fragment Callback"); });
    EndScreen::HideButtons(UserInputCanvas.get());
    auto* panel = ContentProgression.get();
    // Read after Init, so the intro is chosen from the panel's state for this showing.
    bool withProgress = panel && panel->FishHeadContent && panel->FishHeadContent->activeSelf();
    EndScreen::PlayIntro(EndgameAnimController.get(), withProgress);
    introGuard_.Start();
    SetFormatted(PlayerPoint.get(), "ENDLESS_TOTAL_POINT", EndScreen::ShortFloat(u ? u->pointEndless : 0));
    SetFormatted(EndlesshighestPoint.get(), "ENDLESS_HIGHEST_POINT",
                 EndScreen::ShortFloat(u ? u->pointHighestEndless : 0));
    SetFormatted(EndlessLevel.get(), "ENDLESS_ROUND", std::to_string(round));
    // No social login in this build: the leaderboard icon stays hidden.
    if (auto* icon = LeaderboardIcon.get()) icon->gameObject()->SetActive(false);
    return GUIBase::Show(parameter);
}

void EndGameEndless::Hide(const GUIParams& parameter) {
    if (auto* panel = ContentProgression.get()) panel->OnHide();
    GUIBase::Hide(parameter);
}

// The relay is set before the base call, so the callback is in place when the base begins the
// showing.
void EndGameEndless::OnBeginShowing() {
    if (auto* relay = EndgameCallback.get()) relay->CallBackAction = [this] { FinishAnimBeginEndgame(); };
    GUIBase::OnBeginShowing();
}

// Shows the game over hint or turns the banner off, not both. The hint needs a lost round, a
// registered tutorial screen and both hooks set; if one is absent, the banner call runs.
void EndGameEndless::OnEndShowing() {
    GUIBase::OnEndShowing();
    using Hooks = EndScreen::Hooks;
    auto* gui = EndScreen::Gui();
    bool hintScreen = gui && gui->HandlerAt(GUIName::GUI_EndlessTutorialHandler) && Hooks::ShowEndlessGameOverHint;
    if (data && data->IsDead && hintScreen && Hooks::CanShowGameOverTutorial && Hooks::CanShowGameOverTutorial()) {
        auto* uds = UserDataService::Instance();
        Hooks::ShowEndlessGameOverHint(uds && uds->UserData() ? uds->UserData()->levelEndless : 0);
        return;
    }
    EndScreen::ShowBanner(false);
}

// Stands in for an animation event that does not arrive. Without it the buttons would stay hidden
// and the player would be stuck here.
void EndGameEndless::Update() {
    GUIBase::Update();
    if (introGuard_.Overdue(isFinishAnimEndgame)) {
        Debug::LogWarning("[EndGameEndless] intro end event overdue; finishing the intro");
        FinishAnimBeginEndgame();
    }
}

// The record and its callback are both optional here, as in the home and shop handlers; if either
// is absent the click does nothing.
void EndGameEndless::OnClickPlayAgain() {
    if (data && data->OnContinueEndless) data->OnContinueEndless();
}
void EndGameEndless::OnClickHome() {
    if (data && data->OnHome) data->OnHome();
}
void EndGameEndless::OnClickShop() {
    if (data && data->OnShop) data->OnShop();
}
void EndGameEndless::OnClickSetting() { EndScreen::ShowScreen(GUIName::GUI_SettingHandler); }
void EndGameEndless::OnMapOceanClicked() {
    EndScreen::ShowScreen(GUIName::GUI_MapOceanHandler, {OceanTutorial::Placement::EndGame});
}

// Runs its work once per raised flag, so an animation event that comes after the guard has already
// stepped in does not restart the fade.
void EndGameEndless::FinishAnimBeginEndgame() {
    if (isFinishAnimEndgame) return;
    isFinishAnimEndgame = true;
    if (auto* panel = ContentProgression.get()) panel->FinishAnimEndgame();
    EndScreen::FadeInButtons(UserInputCanvas.get());
}
