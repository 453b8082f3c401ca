// Endless rounds: the round's clock, its mini fish, its start and its end.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "data/config/Constants.h"
#include "data/config/GameConfigManager.h"
#include "data/screens/BonusMiniFishPopupData.h"
#include "data/screens/EndGameEndlessData.h"
#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/GUI/GUIName.h"
#include "match/controller/EndOfMatchKit.h"
#include "match/controller/GamePlayManager.h"
#include "match/hud/UIGamePlay.h"
#include "match/player/PlayerController.h"

using Korvalkit::GUI::GUIName;
using namespace endofmatch;

namespace {
constexpr const char* kFirstStartKey = "FirstTimeEndlessStart";
constexpr const char* kFirstEndKey = "FirstTimeEndlessEnd";
constexpr const char* kDevMiniFishKey = "GetMiniFishIDByDev";
constexpr float kRoundLengths[] = {20, 40, 60, 90, 120, 150};
constexpr int kTableRounds = static_cast<int>(std::size(kRoundLengths));

const GamePlayConfig& Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }

bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A once-per-installation event: logged while its preference holds 0, then the preference is set.
void LogOnce(const char* key, const std::string& event) {
    if (engine::PlayerPrefs::GetInt(key, 0) != 0) return;
    Analytics(event);
    engine::PlayerPrefs::SetInt(key, 1);
    engine::PlayerPrefs::Save();
}
} // namespace

float GamePlayManager::EndlessRoundLength(int levelEndless) {
    if (levelEndless < 0) {
        engine::Debug::LogError("[GamePlayManager] endless level " + std::to_string(levelEndless) +
                                " is below 0; playing round 1");
        levelEndless = 0;
    }
    if (levelEndless < kTableRounds) return kRoundLengths[levelEndless];
    engine::Debug::LogError("Out of EndlessData , this should not happen");
    return 60.f * static_cast<float>(levelEndless) - 150.f;
}

bool GamePlayManager::IsEndless() const {
    GameMode mode = GameService::Instance()->GameplayMode();
    return mode == GameMode::EndlessOnline || mode == GameMode::EndlessOffline;
}

bool GamePlayManager::IsWaitForMiniFish() const {
    UserData* record = Record();
    return IsEndless() && record && record->levelEndless < Tuning().EndlessCapLevel;
}

bool GamePlayManager::IsWaitForMiniFishFirstBonus() const {
    UserData* record = Record();
    return IsEndless() && record && record->levelEndless == 0 && !record->listEndlessMiniFish.empty();
}

void GamePlayManager::AddRandomMiniFish() {
    auto* uds = UserDataService::Instance();
    if (!uds || !uds->UserData()) return;
    FishDataConfig& fishes = GameConfigManager::Instance()->FishDataConfig;
    std::string chosen = engine::PlayerPrefs::GetString(kDevMiniFishKey, "");
    std::string id;
    if (Blank(chosen)) {
        if (MiniFishData* mini = fishes.GetMiniFishRandom()) id = mini->Id;
    } else if (fishes.GetMiniFishById(chosen)) {
        id = chosen;
    } else {
        engine::Debug::LogWarning("[GamePlayManager] " + std::string(kDevMiniFishKey) + " \"" + chosen +
                                  "\" is no mini fish; none added");
    }
    if (!Blank(id)) uds->AddEndlessMiniFish(id);
}

// The round's clock by the rounds behind it, and the run's first start counted once per installation.
void GamePlayManager::StartEndlessClock() {
    UserData* record = Record();
    int level = record ? record->levelEndless : 0;
    timeGamePlay_ = totalTimeGamePlay = EndlessRoundLength(level);
    if (level == 0) LogOnce(kFirstStartKey, TrackingName::endless_first_start);
}

// Before play: the start hint, the first mini fish's popup, then the round counts as begun (a quit
// from here on ends the run at the next start).
engine::Routine GamePlayManager::EndlessRoundBegin() {
    co_await WaitForEndlessHint();
    if (IsWaitForMiniFishFirstBonus()) co_await ShowBonusMiniFish(false);
    if (UserData* record = Record()) {
        record->isFinishEndless = true;
        record->isPlayingEndless = false;
        UserDataService::Instance()->Save(true);
    }
    if (UIGame) UIGame->StarEndlessEffect();
}

engine::Routine GamePlayManager::WaitForEndlessHint() {
    if (!GamePlayHooks::ShowEndlessGamePlayHint) co_return;
    auto finished = std::make_shared<bool>(false);
    if (!GamePlayHooks::ShowEndlessGamePlayHint([finished] { *finished = true; })) co_return;
    auto hintDone = WaitForScreen(GUIName::GUI_EndlessTutorialHandler, [finished] { return *finished; });
    co_await hintDone;
}

// The newest mini fish of the run; closed, or gone without an answer, ends the wait.
engine::Routine GamePlayManager::ShowBonusMiniFish(bool logClose) {
    UserData* record = Record();
    if (!record || record->listEndlessMiniFish.empty()) co_return;
    if (!Registered(GUIName::GUI_BonusMiniFishHandler)) {
        engine::Debug::Log("[GamePlayManager] no mini-fish popup; counted as closed");
        co_return;
    }
    auto closed = std::make_shared<bool>(false);
    auto data = std::make_shared<BonusMiniFishPopupData>();
    data->FishId = record->listEndlessMiniFish.back();
    data->IsFirstMiniFish = record->listEndlessMiniFish.size() == 1;
    data->OnClose = [closed, logClose] {
        if (logClose) engine::Debug::LogError("call Close Here");
        *closed = true;
    };
    Gui()->ShowGUI(GUIName::GUI_BonusMiniFishHandler, {data});
    auto popupDone = WaitForScreen(GUIName::GUI_BonusMiniFishHandler, [closed] { return *closed; });
    co_await popupDone;
}

// After the death wait, heads, revives and coins: the round is won by surviving its clock, whatever
// the ranking; a death ends the run.
engine::Routine GamePlayManager::EndlessRoundEnd(bool isDead) {
    RemovePlayer(0);
    if (!isDead) co_await PlayWin(true);
    const bool miniFish = !isDead && IsWaitForMiniFish();
    auto* uds = UserDataService::Instance();
    {
        // The round's result and the mini fish it earns reach storage in one save, before the popup.
        UserDataService::GrantSave grant(uds);
        RecordEndlessRound(isDead);
        if (miniFish) AddRandomMiniFish();
        if (uds) uds->Save(true);
    }
    if (miniFish) co_await ShowBonusMiniFish(true);
    co_await WaitForAd(false);
    ShowEndgameEndless(isDead);
    SetCurState(GameState::Pausing);
    if (uds) uds->Save(true);
    co_await engine::WaitForSeconds(0.5f);
    ClearAll();
}

void GamePlayManager::RecordEndlessRound(bool isDead) {
    auto* uds = UserDataService::Instance();
    if (UserData* record = Record()) {
        record->pointEndless = Player ? Player->Data.Point : 0.f;
        ++record->levelEndless;
        if (isDead) {
            record->isFinishEndless = true;
            record->isPlayingEndless = true;
            if (GamePlayHooks::EndlessPlayerDead) GamePlayHooks::EndlessPlayerDead();
            uds->FireEndEndlessEvent();
            LogOnce(kFirstEndKey, TrackingName::endless_first_end);
        } else {
            record->isFinishEndless = false;
        }
    }
}

void GamePlayManager::ShowEndgameEndless(bool isDead) {
    auto data = std::make_shared<EndGameEndlessData>();
    data->IsDead = isDead;
    data->OnHome = LeaveMatch([](GameService& flow) { flow.Home(); });
    // The next round of the run (a finished run starts anew), not a normal match.
    data->OnContinueEndless = LeaveMatch([](GameService& flow) { flow.ContinueEndless(); });
    data->OnShop = LeaveMatch([](GameService& flow) { flow.Shop(false); });
    if (!Registered(GUIName::GUI_EndGameEndlessHandler)) {
        engine::Debug::Log("[GamePlayManager] no endless end screen; going home in 2 s");
        StartCoroutine(HomeWithoutEndScreen(data->OnHome));
        return;
    }
    Gui()->ShowGUI(GUIName::GUI_EndGameEndlessHandler, {data});
}
