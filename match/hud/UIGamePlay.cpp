/*
 * Shows values pushed in by the match, runs timed overlays and forwards the player's inputs. Each
 * overlay has its own routine handle, so starting it again replaces the running wait instead of
 * letting the older one hide it early. The pause path checks the match and the pause screen first,
 * then pauses where the mode allows it, hides the controls and hands the screen two callbacks that
 * later resume the match or leave it.
 */
#include "match/hud/UIGamePlay.h"

#include <cmath>
#include <memory>

#include "data/config/RemoteConfig.h"
#include "data/screens/PauseGameData.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "framework/Utils/Utils.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "match/hud/EffectWowController.h"
#include "match/hud/UIControllerManager.h"
#include "services/audio/AudioController.h"

using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;

namespace {
void SetText(engine::ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
} // namespace

// ---- values pushed in ----

void UIGamePlay::UpdateCoin(int current) { SetText(CoinText.get(), std::to_string(current)); }

std::string UIGamePlay::TimerText(double time) { return Utils::CalTime(time); }

engine::Color UIGamePlay::TimerColor(double time) { return time <= RedFromSeconds ? TimerRed : TimerYellow; }

void UIGamePlay::UpdateTimeSurvive(double time) {
    if (!TimeSurviveText) return;
    // The colour is set before the early return because it can change within one displayed second:
    // 10.4 is yellow and 10.0 is red, yet both have 10 whole seconds.
    TimeSurviveText->color = TimerColor(time);
    const long long seconds = static_cast<long long>(time);
    // Comparing the label's own text as well means the clock is rewritten if something else
    // changed it during the same second.
    if (seconds == timerSeconds_ && TimeSurviveText->text() == timerShown_) return;
    timerSeconds_ = seconds;
    timerShown_ = TimerText(time);
    TimeSurviveText->SetText(timerShown_);
}

void UIGamePlay::UpdateKill(int kill) { SetText(KillText.get(), std::to_string(kill)); }

void UIGamePlay::UpdatePoint(float point) {
    // The fraction is cut toward zero, so 12.9 shows as 12. The integer cast also keeps
    // std::to_string from printing six decimals.
    SetText(PointText.get(), std::to_string(static_cast<long long>(std::trunc(point))));
}

void UIGamePlay::UpdateBullet(int current) {
    SetText(txtBulletCount.get(), std::to_string(current));
    SetActive(bulletRoot.get(), true);
}

void UIGamePlay::UpdateEnergy(float current, float max) {
    // A maximum of zero or less leaves the slider as it was and avoids the division; 30 of 120
    // sets it to 0.25.
    if (EnergySlider && max > 0) EnergySlider->SetValue(current / max);
}

void UIGamePlay::UpdateCombo(int combo) {
    if (effectWow) effectWow->UpdateCombo(combo);
}

void UIGamePlay::OnDefaultGameplay() {
    if (KillText) KillText->gameObject()->SetActive(true);
    if (PointText) PointText->gameObject()->SetActive(false);
}

void UIGamePlay::OnEndlessGameplay() {
    if (KillText) KillText->gameObject()->SetActive(false);
    if (PointText) PointText->gameObject()->SetActive(true);
}

void UIGamePlay::ShowInputBtn(bool isActive) {
    if (controllerManager && controllerManager->mCanvas) controllerManager->mCanvas->gameObject()->SetActive(isActive);
}

void UIGamePlay::SetAlphaInputBtn(float alpha) {
    if (controllerManager && controllerManager->mCanvas) controllerManager->mCanvas->alpha = alpha;
}

void UIGamePlay::RefreshUIGameplay() {
    if (controllerManager) controllerManager->RefreshControllerStatus();
    SetActive(btnLegendFishSkill.get(), false);
}

// ---- legendary skill ----

void UIGamePlay::OnLegendSkillActiveSuccess() {
    SetActive(btnLegendFishSkill.get(), false);
    if (energyFill && energyActiveSkill) energyFill->sprite = energyActiveSkill;
    // Kept and restarted, so a second use within the time keeps the skill picture its full time.
    if (legendSkillReset) StopCoroutine(legendSkillReset);
    legendSkillReset = StartCoroutine(RestoreEnergyPicture(LegendSkillSeconds));
}

engine::Routine UIGamePlay::RestoreEnergyPicture(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // The handle is cleared once the wait is over, so a later skill use does not try to stop a
    // routine that is already finishing.
    legendSkillReset = 0;
    if (energyFill && energyNormal) energyFill->sprite = energyNormal;
}

// ---- timed overlays ----

void UIGamePlay::StartGoldenTimeEffect() {
    // Checked here as well as in StartEffect, so that an inactive HUD does not play the sound
    // without its overlay.
    if (!gameObject()->activeInHierarchy()) return;
    if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->PlaySFX("goldenTime", 1.f, false);
    StartEffect(goldenTimeAppearEffect, goldenTimeAppear.get(), GoldenTimeSeconds);
}

void UIGamePlay::StartEffect(engine::RoutineId& handle, engine::GameObject* overlay, float seconds) {
    if (!gameObject()->activeInHierarchy()) return;
    // Without this stop, a boss overlay started at 0 s and again at 2 s would be hidden at 3 s by
    // the first routine instead of at 5 s by the second.
    if (handle) StopCoroutine(handle);
    handle = StartCoroutine(ShowFor(engine::Ref<engine::GameObject>(overlay), seconds));
}

engine::Routine UIGamePlay::ShowFor(engine::Ref<engine::GameObject> overlay, float seconds) {
    if (overlay) overlay->SetActive(true);
    co_await engine::WaitForSeconds(seconds);
    // The reference is tested again because the overlay may have gone away during the wait.
    if (overlay) overlay->SetActive(false);
}

void UIGamePlay::StopEffect(engine::RoutineId& handle, engine::GameObject* overlay) {
    if (handle) StopCoroutine(handle);
    handle = 0;
    // A stopped ShowFor never reaches its own hiding step, so the overlay has to be switched off
    // here.
    SetActive(overlay, false);
}

void UIGamePlay::StopAllEffect() {
    StopEffect(bossAppearEffect, BossAppear.get());
    StopEffect(winEffect, WinGo.get());
    StopEffect(winEndlessEffect, WinEndlessGo.get());
    StopEffect(endlessBeginEffect, EndlessBeginGo.get());
    StopEffect(hitBulletEffect, HitBulletEffect.get());
    StopEffect(goldenTimeAppearEffect, goldenTimeAppear.get());
}

// ---- inputs ----

void UIGamePlay::OnRushButtonDown() {
    if (!OnRushAction.Empty()) OnRushAction.Invoke(true);
}

void UIGamePlay::onRushButtonRelease() {
    if (!OnRushAction.Empty()) OnRushAction.Invoke(false);
}

void UIGamePlay::onShootButtonDown() {
    if (!shoot.Empty()) shoot.Invoke();
}

void UIGamePlay::OnLegendSkillBtn() {
    if (GamePlayManager* match = GamePlayManager::Instance()) match->PlayerActiveLegendSkill();
}

void UIGamePlay::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) onShootButtonDown();
}

void UIGamePlay::OnBackKey() {
    GUIManagerBase* gui = GUIManagerBase::instance();
    // A showing screen answers the key itself.
    if (gui && gui->HasGUIShowed()) return;
    OnRestartClicked();
}

void UIGamePlay::OnRestartClicked() {
    GamePlayManager* match = GamePlayManager::Instance();
    // Only a running match pauses: a pause in the death or win wait would revive an ended match.
    if (!match || match->CurState() != GameState::Playing) return;
    GUIManagerBase* gui = GUIManagerBase::instance();
    // Tested before anything is paused or hidden: without a screen there would be no resume button
    // to bring the match and its controls back. The warning is logged once per HUD.
    if (!gui || !gui->HandlerAt(GUIName::GUI_PauseGameHandler)) {
        if (!pauseScreenMissingLogged)
            engine::Debug::LogWarning("[UIGamePlay] no pause screen registered; the pause button does nothing");
        pauseScreenMissingLogged = true;
        return;
    }
    GameService* flow = GameService::Instance();
    // The match stops only in offline mode, during a tutorial or with the review flag set.
    // Otherwise the screen opens over a match that keeps running.
    bool isPauseGame = flow->GameplayMode() == GameMode::Offline || !flow->IsFinishTutorial() ||
                       flow->TutorialSession() >= 0 || RemoteConfig::Current().IsReviewFeature;
    bool paused = false;
    if (isPauseGame) {
        match->PauseGame();
        // Records whether the pause really took hold, since the resume callback must not resume a
        // match this click did not pause.
        paused = match->CurState() == GameState::Pausing;
    }
    ShowInputBtn(false);

    auto data = std::make_shared<PauseGameData>();
    // Leaving clears the match before going home, and the save record is marked and saved last.
    // The manager is looked up when the button is pressed, as it may have changed since the screen
    // opened.
    data->OnHomeClicked = [] {
        GamePlayManager* m = GamePlayManager::Instance();
        if (m && RemoteConfig::Current().EnableInterAdAtPause) m->ShowFullAds(nullptr);
        if (m) m->ClearAll();
        GameService::Instance()->Home();
        if (auto* uds = UserDataService::Instance())
            if (UserData* record = uds->UserData()) {
                record->isFinishEndless = true;
                uds->Save(false);
            }
    };
    // The screen can outlive this HUD, so the callback holds a reference it can test instead of a
    // bare this pointer.
    engine::Ref<UIGamePlay> self(this);
    data->OnResumClicked = [self, paused] {
        GamePlayManager* m = GamePlayManager::Instance();
        // ResumeGame leaves a match that ended meanwhile alone.
        if (paused && m) m->ResumeGame();
        if (GUIManagerBase* g = GUIManagerBase::instance()) g->HideGUI(GUIName::GUI_PauseGameHandler);
        // The controls return only if the match is playing after the resume. If an unpaused match
        // ended while the screen was open, they stay hidden.
        if (self && m && m->CurState() == GameState::Playing) self->ShowInputBtn(true);
    };
    gui->ShowGUI(GUIName::GUI_PauseGameHandler, {data});
}
