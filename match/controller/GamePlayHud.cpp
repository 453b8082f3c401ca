// The controller's hand-offs to the HUD: what it pushes in and which inputs it takes out.
#include <algorithm>
#include <string>

#include "data/user/UserDataService.h"

#include "engine/core/Debug.h"
#include "match/controller/GamePlayManager.h"
#include "match/hud/FadingJoystick.h"
#include "match/hud/HudPanels.h"
#include "match/hud/UIControllerManager.h"
#include "match/hud/UIGamePlay.h"
#include "match/hud/UIRanking.h"
#include "match/player/PlayerController.h"
#include "services/analytics/AnalyticService.h"

namespace {
constexpr size_t kBoardRows = 5;
}

// Sets the charm panel up and then hides it; EndRoutine shows it for the length of a charm revive.
void GamePlayManager::InitHud() {
    if (UIReviveCharm* charm = uiReviveCharm.get()) {
        charm->Init();
        charm->gameObject()->SetActive(false);
    }
}

void GamePlayManager::SubscribeHudInputs() {
    UIGamePlay* hud = UIGame.get();
    if (!hud) return;
    // Removed first, so a second start of play never doubles them.
    hud->OnRushAction.Remove(rushConnection);
    hud->shoot.Remove(shootConnection);
    // The connections are kept in members because the next call needs them to remove these same
    // handlers.
    rushConnection = hud->OnRushAction.Add([this](bool on) { OnRushAction(on); });
    shootConnection = hud->shoot.Add([this] { PlayerShoot(); });
}

// Rank calls this after each new ordering. The board is cut to the first five rows, while the
// player's own points go to the HUD separately and so show in sixth place too.
void GamePlayManager::RefreshHudRanking() {
    if (UIRanking) {
        std::vector<FishPoint> rows = ranking.Sorted();
        if (rows.size() > kBoardRows) rows.resize(kBoardRows);
        UIRanking->UpdateRanking(rows);
    }
    if (UIGame)
        if (PlayerController* p = Player.get()) UIGame->UpdatePoint(p->Data.Point);
}

void GamePlayManager::SetcollectedCoin(int value) {
    _collectedCoin = value;
    if (UIGame) UIGame->UpdateCoin(value);
}

// Here the switch changes the buttons' opacity and the stored flag; ShowInputBtn is what shows or
// hides them.
void GamePlayManager::ToggleUIInput(bool on) {
    uiInputOn = on;
    if (UIGame) UIGame->SetAlphaInputBtn(on ? 1.f : 0.f);
}

// The slider takes a share: 30 of 120 gives 0.25. A max of 0 or less is dropped before the
// division.
void GamePlayManager::UpdatePlayerEnergy(int current, int max) {
    if (!UIGame || !UIGame->EnergySlider || max <= 0) return;
    UIGame->EnergySlider->SetValue(static_cast<float>(current) / static_cast<float>(max));
}

void GamePlayManager::UpdatePlayerBullet(int current) {
    if (UIGame) UIGame->UpdateBullet(current);
}

void GamePlayManager::PlayerActiveLegendSkill() {
    if (UIGame) UIGame->OnLegendSkillActiveSuccess();
    PlayerController* p = Player.get();
    if (!p) return;
    p->ActiveLegendSkill();
    // The skill starts first and the energy is then set to the fish's full MaxEnergy.
    p->UpdateEnergy(static_cast<float>(p->Data.FishData.MaxEnergy));
}

void GamePlayManager::OnPlayerReachLegendFish() {
    if (UIGame && UIGame->btnLegendFishSkill) UIGame->btnLegendFishSkill->SetActive(true);
    auto* uds = UserDataService::Instance();
    // Without a user record the id is empty and the event's name ends in the bare prefix.
    std::string id = uds && uds->UserData() ? uds->UserData()->LegendaryIdSelected : std::string();
    if (auto* analytics = AnalyticService::Instance())
        analytics->LogEvent("user_become_le_" + id, ANALYTIC_MODULE::CLOUD);
}

// The HUD's stick has priority; the scene's own one steers when the HUD has none.
FadingJoystick* GamePlayManager::SteeringStick() const {
    if (UIGame && UIGame->controllerManager)
        if (FadingJoystick* stick = UIGame->controllerManager->JoystickInfo()) return stick;
    return Joystick.get();
}
