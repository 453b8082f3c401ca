/*
 * Runs the game's start-up and the ways into a match, the home screen, the shop and the mini
 * games. Start shows the loading screen and launches StartUp, a coroutine that loads
 * configuration, save record and services in a fixed order, since later steps read what earlier
 * ones stored. The routes into a match write their choices to CurrentSession, then go through
 * ShowGamePlayAs, which counts the match, draws the bots, sets gameplayMode_ and loads the scene
 * directly or after the matching screen. Scene changes run through ILoadScene, whose callback does
 * the work that must wait for the new scene.
 */
#include "match/app/GameService.h"
#include "match/app/RandomNationality.h"

#include <exception>
#include <utility>

#include "data/config/Constants.h"
#include "data/config/GameConfigManager.h"
#include "data/screens/LoadingData.h"
#include "data/screens/ShopScreenV2Data.h"
#include "data/screens/UseFishPopupData.h"
#include "data/user/UserDataService.h"
#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "framework/Services/FrameworkServices.h"
#include "framework/Utils/Development.h"
#include "framework/Utils/MessageBus.h"
#include "framework/Utils/Pool.h"
#include "platform/attribution/Attribution.h"
#include "services/ads/AdsMAXHelper.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"
#include "services/audio/AudioController.h"
#include "services/cloud/FirebaseManager.h"
#include "services/consent/UserMessagingPlatformManager.h"
#include "services/leaderboard/LeaderboardManager.h"
#include "services/localization/LocalizedManager.h"
#include "services/location/LocationService.h"

using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;

namespace {
double NowMs() { return engine::Time::realtimeSinceStartupAsDouble() * 1000.0; }
float NowSeconds() { return static_cast<float>(engine::Time::realtimeSinceStartupAsDouble()); }

GUIManagerBase* Gui() { return GUIManagerBase::instance(); }

// One start-up step: a failure is logged under the step's name and start-up goes on.
template <class F>
void Guarded(const char* what, F&& step) {
    engine::Contain(std::string("IServiceProcessing ") + what + ": ", std::forward<F>(step));
}
} // namespace

void GameService::Start() {
    // Stored now, so readers that must not create one (IsInstanceValid) see this one.
    Instance();
    engine::Debug::SetEnabled(IsDebug);
    Development::isEnableDebug = IsDebug;
    engine::Application::SetTargetFrameRate(60);
    CurrentSession = SessionData{};
    RemoteConfig::Reset(); // the defaults until this run's text is parsed
    // Comes after the two debug switches are set from IsDebug, because a shown reporter turns both
    // on again; the other way round IsDebug would undo that.
    CheckAndShowReporter();
    if (auto* gui = Gui()) {
        engine::Ref<GameService> self(this);
        auto data = std::make_shared<LoadingData>();
        // The loading screen asks for the progress through this function. Should the service be
        // gone, it gets 1, a full bar, and does not touch a dead object.
        data->GetProgress = [self] { return self ? self->progress : 1.f; };
        gui->ShowGUI(GUIName::GUI_LoadingHandler, {data});
    }
    StartCoroutine(StartUp());
}

// Progress grows by one per second but stops at progressMax, which lets the bar move smoothly
// without overtaking the start-up steps. With progress 0.19, a frame of 0.05 s and a cap of 0.2,
// the sum 0.24 is cut to 0.2. The last two checks keep the value within 0 to 1 whatever the cap
// is.
void GameService::Update() {
    progress += engine::Time::deltaTime();
    if (progress > progressMax) progress = progressMax;
    if (progress < 0) progress = 0;
    if (progress > 1) progress = 1;
}

// The viewer is shown only when the stored setting is exactly 1; otherwise its object is switched
// off. Without a reporter assigned nothing happens, and the debug switches keep their values.
void GameService::CheckAndShowReporter() {
    auto* viewer = reporter.get();
    if (!viewer) return;
    bool show = engine::PlayerPrefs::GetInt("show_reporter_onstart", 0) == 1;
    viewer->gameObject()->SetActive(show);
    if (show) {
        engine::Debug::SetEnabled(true);
        Development::isEnableDebug = true;
        viewer->Show();
    }
}

// Steps that suspend are awaited in the body itself, because a co_await inside a Guarded lambda
// would turn that lambda into a coroutine of its own. The waits for outside services have time
// limits, so being offline or lacking an SDK delays the start but does not stop it there.
engine::Routine GameService::StartUp() {
    // 1. configuration overrides
    Guarded("GameConfigManager", [] {
        if (auto* cm = GameConfigManager::Instance()) {
            cm->LoadGamePlayConfig();
            cm->LoadFishDataConfig();
        }
    });
    // The minimum loading time counts from here, after the configuration overrides have been
    // loaded.
    startupStartMs = NowMs();
    RaiseCap(0.1f);
    float since = NowSeconds();

    // 2. attribution, at most 10 s
    while (!platform::attribution::Attribution::Get().IsReady() && NowSeconds() - since < AttributionWaitSeconds)
        co_await engine::NextFrame();

    // 3. cloud SDK and message bus
    Guarded("FirebaseManager", [] {
        if (auto* fm = FirebaseManager::Instance()) fm->Init();
        if (auto* bus = MessageBus::Instance()) bus->Initialize();
    });

    // 4. cloud start, bounded so a missing SDK does not hold the game
    float cloudSince = NowSeconds();
    while (NowSeconds() - cloudSince < CloudWaitSeconds) {
        // The instance is looked up again on each pass and only if one exists, so polling neither
        // creates a manager nor keeps a stale pointer across a suspension. No manager ends the
        // wait at once.
        auto* fm = FirebaseManager::IsInstanceValid() ? FirebaseManager::Instance() : nullptr;
        if (!fm || fm->IsInitialized()) break;
        co_await engine::EndOfFrame();
    }

    // 5. remote configuration: a fetch that completes within 5 s (none offline), else the cache
    float fetchSince = NowSeconds();
    while (true) {
        auto* fm = FirebaseManager::IsInstanceValid() ? FirebaseManager::Instance() : nullptr;
        // Any one of the four conditions ends the wait: no manager, a completed fetch, the time
        // limit, or no network.
        bool done = !fm || fm->IsRemoteConfigFetchComplete() || NowSeconds() - fetchSince >= FetchWaitSeconds ||
                    engine::Application::internetReachability() == 0;
        if (done) break;
        co_await engine::NextFrame();
    }
    {
        // Assigned only once ParseConfig has returned. Without a manager, or when parsing fails,
        // it keeps its default values, and those are what Set receives.
        FirebaseConfig parsed;
        Guarded("ParseConfig", [&parsed] {
            auto* fm = FirebaseManager::IsInstanceValid() ? FirebaseManager::Instance() : nullptr;
            if (fm) parsed = fm->ParseConfig<FirebaseConfig>();
        });
        RemoteConfig::Set(parsed); // once for the whole run; later fetches count from the next start
    }

    // 6. save record
    RaiseCap(0.2f);
    Guarded("GameConfigManager", [] {
        if (auto* cm = GameConfigManager::Instance()) cm->Init();
    });
    // The record must be ready before the next steps: the locale is read from it, and the upkeep
    // and selection checks work on it.
    if (auto* uds = UserDataService::Instance()) co_await uds->Init();

    // 7. locale
    {
        std::string locale;
        // Stays an empty string when there is no record; the localization manager is initialised
        // either way.
        if (auto* uds = UserDataService::Instance(); uds && uds->UserData()) locale = uds->UserData()->LocaleId;
        if (auto* lm = Korvalkit::Services::LocalizedManager::Instance()) co_await lm->Init(locale);
    }

    // 8. record upkeep, progression, battle pass
    Guarded("UserDataService", [] {
        if (auto* uds = UserDataService::Instance()) {
            uds->DayUserPlayed();
            uds->CheckAndConvertOldData();
        }
    });
    // Needs the fish configuration, the remote tutorial list and the save record, so it cannot
    // move ahead of the steps that load them.
    Guarded("CheckSeletedIds", [this] { CheckSeletedIds(); });
    Guarded("ProgressionManager", [] {
        if (Hooks::ProgressionInit) Hooks::ProgressionInit();
    });
    Guarded("XmasBattlePassManager", [] {
        if (Hooks::BattlePassInit) Hooks::BattlePassInit();
    });

    // 9. consent, when asked for; both waits bounded so start-up always goes on
    if (Korvalkit::Services::UserMessagingPlatformManager::IsEnable()) {
        Guarded("UserMessagingPlatformManager", [] { Korvalkit::Services::UserMessagingPlatformManager::Init(); });
        float consentSince = NowSeconds();
        while (!Korvalkit::Services::UserMessagingPlatformManager::IsInited() &&
               NowSeconds() - consentSince < ConsentWaitSeconds)
            co_await engine::NextFrame();
        // Shared with the callback because the answer may come after the wait has timed out and
        // this block has been left; a reference to a local would then dangle. A late answer still
        // reaches AdsMAXHelper.
        auto answered = std::make_shared<bool>(false);
        Guarded("UserMessagingPlatformManager", [answered] {
            Korvalkit::Services::UserMessagingPlatformManager::Show([answered](bool canRequestAds) {
                engine::Debug::Log(std::string("[UserMessagingPlatformManager] SetHasUserConsent: ") +
                                   (canRequestAds ? "True" : "False"));
                AdsMAXHelper::SetHasUserConsent(canRequestAds);
                *answered = true;
            });
        });
        // The clock starts again for the answer, so each of the two waits gets the full
        // ConsentWaitSeconds and together they can take twice that.
        consentSince = NowSeconds();
        while (!*answered && NowSeconds() - consentSince < ConsentWaitSeconds) co_await engine::NextFrame();
        if (!*answered) engine::Debug::LogWarning("[GameService] no consent answer in time; going on");
        co_await engine::EndOfFrame();
    } else {
        co_await engine::EndOfFrame();
    }

    // 10. services; each guarded on its own so one failing service does not skip the others
    RaiseCap(0.3f);
    Guarded("ATTService", [] {
        if (auto* att = Korvalkit::Services::ATTService::Instance()) att->Init();
    });
    Guarded("AnalyticService", [] {
        if (auto* an = AnalyticService::Instance()) an->IsInitAppFlyerSuccess(true);
    });
    Guarded("LeaderboardManager", [] {
        if (auto* lb = LeaderboardManager::Instance()) lb->Init();
    });
    // Follows the consent step, so an answer given in time has been passed to AdsMAXHelper before
    // the ads are initialised.
    Guarded("AdsMAXManager", [] {
        if (auto* ads = AdsMAXManager::Instance()) ads->Init();
    });
    Guarded("AudioController", [] {
        if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->InitHaptic();
    });

    // 11. first open
    RaiseCap(0.4f);
    Guarded("FirstOpen", [] {
        // The flag is committed before the event goes out, under the store's lock: a launch killed
        // right after, or a second game on the same folder, never logs it again.
        bool first = false;
        engine::PlayerPrefs::UpdateInt("isFirstOpen", [&first](std::optional<int> stored) {
            // An absent value counts as 0: the first launch sees 0, sets first and stores 1. The
            // next launch reads 1, so first stays false and no event is sent.
            first = stored.value_or(0) == 0;
            return 1;
        });
        if (first) FirebaseManager::LogEvent("d0_first_open");
    });

    // 12. body pools
    RaiseCap(0.9f);
    // Needs the fish and boss assets of the game configuration and a pool manager; without either,
    // CreatePool logs a warning and the start continues.
    Guarded("CreatePool", [this] { CreatePool(); });

    // 13. minimum loading time on the monotonic clock
    while (NowMs() - startupStartMs < MinLoadingMs) co_await engine::NextFrame();
    RaiseCap(1.f);

    // 15. home or a tutorial match; the loading screen goes whatever happens
    bool leftLoading = false;
    // Chooses between three ways out of loading. With the tutorial flag set and no sessions left,
    // StartMiniGame opens if it is not empty, otherwise home does; in other cases a tutorial match
    // starts. With two tutorial fish and one match played, TutorialSession gives 2 - 1 = 1, so the
    // match is chosen. Each branch sets leftLoading last, so a failure part-way leaves it false
    // and the check after this step hides the loading screen.
    Guarded("LoadScene", [this, &leftLoading] {
        if (IsFinishTutorial() && TutorialSession() <= 0 && !StartMiniGame.empty()) {
            // An id that cannot be opened falls back to the home screen, so the player is not left
            // without a screen.
            if (!OpenMiniGameByUnlockId(StartMiniGame))
                if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_ChoseFishHandler, {});
            if (auto* gui = Gui()) gui->HideGUI(GUIName::GUI_LoadingHandler, {});
            leftLoading = true;
        } else if (IsFinishTutorial() && TutorialSession() <= 0) {
            if (auto* gui = Gui()) {
                gui->ShowGUI(GUIName::GUI_ChoseFishHandler, {});
                gui->HideGUI(GUIName::GUI_LoadingHandler, {});
            }
            leftLoading = true;
        } else {
            RestartGamePlayWithNewSkin(false);
            leftLoading = true;
        }
    });
    if (!leftLoading)
        if (auto* gui = Gui()) gui->HideGUI(GUIName::GUI_LoadingHandler, {});
    startupDone = true;
    engine::Debug::Log("[GameService] start-up complete");
}

void GameService::OnInitComplete() {
    if (auto* fb = Korvalkit::Services::FacebookManager::Instance()) fb->Init();
}

// After one second, draws a new set of bot names once a frame for the country of a randomly picked
// list entry. It goes on until a draw leaves 9 or fewer distinct names, which is logged as an
// error with the country, or until there is no name list.
engine::Routine GameService::delayTest() {
    co_await engine::WaitForSeconds(1.f);
    while (true) {
        auto* cm = GameConfigManager::Instance();
        if (!cm || cm->BotNameConfig.BotNameList.empty()) co_return;
        auto& names = cm->BotNameConfig;
        const auto& entry =
            names
                .BotNameList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.BotNameList.size())))];
        names.RandomNewBotName(entry.Country);
        if (names.GetDistinctBotName().size() <= 9) {
            engine::Debug::LogError("Something wrong " + entry.Country);
            co_return;
        }
        engine::Debug::Log("fine");
        co_await engine::EndOfFrame();
    }
}

// Drops stored selections that the current shop data no longer allows: an item whose unlock type
// is Lock, or one the player has not unlocked. An id the shop lookup does not find is left as it
// is. The changes are made in the record in memory; this method does not save.
void GameService::CheckSeletedIds() {
    auto* uds = UserDataService::Instance();
    auto* cm = GameConfigManager::Instance();
    if (!uds || !uds->UserData() || !cm) return;
    ::UserData& u = *uds->UserData();
    auto& cfg = cm->FishDataConfig;
    const auto& tutorialIds = RemoteConfigOrDefault().sessionTutorial.FishId;
    // The replacement for a fish that is no longer allowed. An empty tutorial list makes it an
    // empty string, since front on an empty list is undefined.
    std::string firstTutorialFish = tutorialIds.empty() ? std::string() : tutorialIds.front();

    if (FishData* fish = cfg.GetFishShopById(u.FishIdSelected)) {
        if (fish->ShopData.UnlockType == ShopUnlockType::Lock || !uds->IsFishUnlocked(u.FishIdSelected)) {
            engine::Debug::Log("[GameService] selected fish " + u.FishIdSelected + " no longer allowed");
            u.FishIdSelected = firstTutorialFish;
        }
    }
    if (HatData* hat = cfg.GetHatShopById(u.HatIdSelected)) {
        if (hat->ShopData.UnlockType == ShopUnlockType::Lock || !uds->IsHatUnlocked(u.HatIdSelected))
            u.HatIdSelected.clear();
    }
    if (TrailData* trail = cfg.GetTrailShopById(u.TrailIdSelected)) {
        if (trail->ShopData.UnlockType == ShopUnlockType::Lock || !uds->IsTrailUnlocked(u.TrailIdSelected))
            u.TrailIdSelected.clear();
    }
}

// Makes one pool for each usable body name among the fish and boss assets, with the body name
// serving as both pool name and template name. Two objects per pool are asked for, with growth
// allowed, as a match may need more of one body.
void GameService::CreatePool() {
    auto* cm = GameConfigManager::Instance();
    PoolManager* pm = PoolManager::instance.get();
    if (!pm) pm = engine::FindObjectOfType<PoolManager>();
    if (!cm || !pm) {
        engine::Debug::LogWarning("[GameService] CreatePool: no configuration or pool manager");
        return;
    }
    std::vector<Pool> pools;
    int missing = 0;
    // Empty names are skipped silently, while unregistered templates are counted so that one
    // warning covers them all. Three bodies with one unregistered give two pools and a count of 1.
    auto add = [&pools, &missing](const std::string& body) {
        if (body.empty()) return;
        if (!engine::HasTemplate(body)) {
            ++missing;
            return;
        }
        Pool p;
        p.name = body;
        p.objectToPool = body;
        p.poolType = PoolType::Single;
        p.poolSize = 2;
        p.willGrow = true;
        pools.push_back(std::move(p));
    };
    for (const auto& a : cm->FishAssetsConfig.FishAssets) add(a.Body);
    for (const auto& a : cm->FishAssetsConfig.BossAssets) add(a.Body);
    if (missing > 0)
        engine::Debug::LogWarning("[GameService] CreatePool: " + std::to_string(missing) +
                                  " body templates are not registered; their pools are left out");
    // The pools are handed over first, so they are already in the manager when Init runs.
    pm->AddPools(pools);
    pm->Init();
}

// The empty optional means "not read yet": the first call reads the store and later ones answer
// from the cache. Only a stored 1 reads as true, and a missing key reads as false.
bool GameService::ReadFlag(std::optional<bool>& cache, const std::string& key) {
    if (!cache) cache = engine::PlayerPrefs::GetInt(key, 0) == 1;
    return *cache;
}

void GameService::WriteFlag(std::optional<bool>& cache, const std::string& key, bool value) {
    cache = value;
    engine::PlayerPrefs::SetInt(key, 1);
    engine::PlayerPrefs::Save();
}

bool GameService::IsFinishTutorial() { return ReadFlag(isFinishTutorial, "IsFinishTutorial"); }
void GameService::SetFinishTutorial(bool v) { WriteFlag(isFinishTutorial, "IsFinishTutorial", v); }
bool GameService::IsFinishTutorialGoldenFish() {
    return ReadFlag(isFinishTutorialGoldenFish, "IsFinishTutorialGoldenFish");
}
void GameService::SetFinishTutorialGoldenFish(bool v) {
    WriteFlag(isFinishTutorialGoldenFish, "IsFinishTutorialGoldenFish", v);
}
bool GameService::IsFinishTutorialSecretJungle() {
    return ReadFlag(isFinishTutorialSecretJungle, "IsFinishTutorialSecretJungle");
}
void GameService::SetFinishTutorialSecretJungle(bool v) {
    WriteFlag(isFinishTutorialSecretJungle, "IsFinishTutorialSecretJungle", v);
}

// Tutorial matches left, which goes below zero once more matches than tutorial fish have been
// played: with 3 fish, 1 played gives 2, 3 give 0 and 4 give -1. The size is cast to int before
// the subtraction, since an unsigned result would wrap instead of turning negative. Without a user
// data service, played counts as 0.
int GameService::TutorialSession() {
    int played = 0;
    if (auto* uds = UserDataService::Instance()) played = uds->UserPlayedCount();
    return static_cast<int>(RemoteConfigOrDefault().sessionTutorial.FishId.size()) - played;
}

int GameService::TotalOpenGameSession() { return engine::PlayerPrefs::GetInt("TotalOpenGameSession", 0); }
void GameService::SetTotalOpenGameSession(int value) {
    engine::PlayerPrefs::SetInt("TotalOpenGameSession", value);
    engine::PlayerPrefs::Save();
}

// A set hook decides alone, even when it answers false; the remote setting counts only without
// one.
bool GameService::BattlePassEnabled() const {
    if (Hooks::EnableXmas) return Hooks::EnableXmas();
    return RemoteConfigOrDefault().EnableXmasBattlePass;
}

void GameService::PlayGame(std::string playerName, const std::string& fishId, std::string mapId, int scalePoint) {
    PlayGameAs(std::move(playerName), fishId, std::move(mapId), scalePoint, false);
}

// Takes no start scale point, so 0 is passed on.
void GameService::PlaySnakeGame(std::string playerName, const std::string& fishId, std::string mapId) {
    PlayGameAs(std::move(playerName), fishId, std::move(mapId), 0, true);
}

void GameService::PlayGameAs(std::string playerName, const std::string& fishId, std::string mapId, int scalePoint,
                             bool snake) {
    // Replaced before the events and the storing, so "default" is also what the event name and the
    // save record get.
    if (mapId == "xmas" && !BattlePassEnabled()) mapId = "default";
    FirebaseManager::LogEvent("play_game");
    FirebaseManager::LogEvent("play_game_" + mapId);
    StoreChoices(playerName, fishId, mapId, scalePoint);
    // Must be set before ShowGamePlay starts the match. StoreChoices does not touch this field, so
    // without this line the value of the previous match would carry over.
    CurrentSession.snake = snake;
    ShowGamePlay();
}

// The session takes the choices as given, whereas the record's selected fish changes only if the
// player owns the fish or can have it for free. Without a record only the session is filled, and
// the match can still start.
void GameService::StoreChoices(const std::string& playerName, const std::string& fishId, const std::string& mapId,
                               int scalePoint) {
    CurrentSession.PlayerName = playerName;
    CurrentSession.FishId = fishId;
    CurrentSession.MapId = mapId;
    CurrentSession.startScalePoint = scalePoint;
    CurrentSession.reviveCharm = 1;
    auto* uds = UserDataService::Instance();
    auto* cm = GameConfigManager::Instance();
    if (uds && uds->UserData()) {
        ::UserData& u = *uds->UserData();
        FishData* fish = cm ? cm->FishDataConfig.GetFishShopById(fishId) : nullptr;
        // A free fish not yet owned is unlocked and selected. One that is neither free nor owned
        // matches neither branch: it is played in this match through the session, but the stored
        // selection stays.
        if (fish && !uds->IsFishUnlocked(fishId) && fish->ShopData.UnlockType == ShopUnlockType::Free) {
            uds->UnlockFish(fishId);
            u.FishIdSelected = fishId;
        } else if (uds->IsFishUnlocked(fishId)) {
            u.FishIdSelected = fishId;
        }
        u.MapIdSelected = mapId;
        u.AddFishIdPlayed(fishId);
        u.PlayerName = playerName;
        uds->Save(true);
    }
}

// Takes fish and map from the save record, not from the last session, so a fish that was played
// without being selected is not repeated. The snake setting and player name stay as the last match
// left them. The revive charm is restored and the start scale point cleared.
void GameService::Replay() {
    if (auto* uds = UserDataService::Instance(); uds && uds->UserData()) {
        CurrentSession.FishId = uds->UserData()->FishIdSelected;
        CurrentSession.MapId = uds->UserData()->MapIdSelected;
    }
    CurrentSession.reviveCharm = 1;
    CurrentSession.startScalePoint = 0;
    ShowGamePlay();
}

// Starts a usual match with exactly the given fish and map, so the snake setting is cleared. The
// ids go into the session; FishIdSelected and MapIdSelected are not assigned here, unlike in
// StoreChoices.
void GameService::Restart(const std::string& fishId, const std::string& mapId, const std::string& playerName) {
    CurrentSession.FishId = fishId;
    CurrentSession.MapId = mapId;
    CurrentSession.PlayerName = playerName;
    CurrentSession.startScalePoint = 0;
    CurrentSession.reviveCharm = 1;
    CurrentSession.snake = false;
    if (auto* uds = UserDataService::Instance(); uds && uds->UserData()) {
        uds->AddFishOffer(fishId);
        uds->UserData()->AddFishIdPlayed(fishId);
        uds->Save(true);
    }
    ShowGamePlay();
}

// Picks the fish by the number of matches played. While that number is a valid index into the
// tutorial list, the fish at that index is used; after that it is the first configured fish,
// always with the first configured map. With 3 tutorial fish, 1 match played gives the entry at
// index 1, and 3 played gives the first configured fish.
void GameService::RestartGamePlayWithNewSkin(bool fromRetry) {
    auto* cm = GameConfigManager::Instance();
    auto* uds = UserDataService::Instance();
    std::string fish, map, playerName;
    if (cm && !cm->FishDataConfig.FishDatas.empty()) fish = cm->FishDataConfig.FishDatas.front().Id;
    if (cm && !cm->FishDataConfig.MapDatas.empty()) map = cm->FishDataConfig.MapDatas.front().Id;
    if (uds && uds->UserData()) playerName = uds->UserData()->PlayerName;

    const auto& tutorial = RemoteConfigOrDefault().sessionTutorial.FishId;
    int played = uds ? uds->UserPlayedCount() : 0;
    if (played >= 0 && played < static_cast<int>(tutorial.size())) {
        std::string tutorialFish = tutorial[static_cast<size_t>(played)];
        // The rewards are unlocked on each pass through the tutorial part, before it is known
        // which fish will be played.
        if (cm)
            for (const auto& reward : cm->FishDataConfig.tutorailRewards)
                if (Hooks::UnlockReward) Hooks::UnlockReward(reward);
        if (cm && cm->FishDataConfig.GetFishShopById(tutorialFish)) {
            // An offer is made only on a retry and only when the tutorial fish differs from the
            // first configured one; otherwise there would be nothing to choose between.
            if (fromRetry && tutorialFish != fish) {
                // Set ahead of the check for the offer screen, so trail and hat also apply when
                // that screen is absent and the tutorial fish is played directly.
                CurrentSession.trailIdSession = cm->FishDataConfig.TutorialTrail;
                CurrentSession.hatIdSession = cm->FishDataConfig.TutorialHat;
                auto* gui = Gui();
                if (gui && gui->HandlerAt(GUIName::GUI_UseFishPopupHandler)) {
                    auto offer = std::make_shared<UseFishPopupData>();
                    offer->UnlockId = tutorialFish;
                    offer->UnlockType = "Fish";
                    auto* loc = Korvalkit::Services::LocalizedManager::Instance();
                    offer->Title = loc ? loc->GetLocalizedString("TRY_NEW_FISH") : "TRY_NEW_FISH";
                    engine::Ref<GameService> self(this);
                    // The callbacks run after this method has returned, so the strings are
                    // captured by value. The return below leaves the start of the match to them:
                    // using the offer plays the tutorial fish, closing it plays the first
                    // configured one.
                    offer->OnUse = [self, tutorialFish, map, playerName] {
                        if (self) self->Restart(tutorialFish, map, playerName);
                    };
                    offer->OnClose = [self, fish, map, playerName] {
                        if (self) self->Restart(fish, map, playerName);
                    };
                    gui->ShowGUI(GUIName::GUI_UseFishPopupHandler, {offer});
                    return;
                }
                // no offer screen in this build: play the tutorial fish
            }
            Restart(tutorialFish, map, playerName);
        } else {
            // A tutorial id that the shop data does not know is replaced by the first configured
            // fish.
            Restart(fish, map, playerName);
        }
        return;
    }
    Restart(fish, map, playerName);
}

void GameService::ShowGamePlay() { ShowGamePlayAs(false); }

void GameService::ContinueEndless() {
    // A run's rounds are played with the usual fish, whatever the last match was.
    CurrentSession.snake = false;
    // A finished or capped run sends its end event once and starts anew.
    if (auto* uds = UserDataService::Instance()) uds->CheckEndlessData();
    ShowGamePlayEndless();
}

void GameService::ShowGamePlayEndless() { ShowGamePlayAs(true); }

// Counts the match, draws the bots and loads the match scene, after the matching screen when due.
void GameService::ShowGamePlayAs(bool endless) {
    // From a finished match (Retry, continue) the way is the one home's PLAY takes: the home
    // scene first, so the matching screen is not built in a scene that is about to go.
    if (engine::SceneManager::GetActiveScene().name == SceneName::GamePlay) {
        engine::Ref<GameService> self(this);
        // The callback enters this method again once the home scene is in, and then the code below
        // runs. Counting and bot drawing sit after the return, so a retried match is counted once,
        // not twice.
        StartCoroutine(ILoadScene(SceneName::Main, [self, endless] {
            if (self) self->ShowGamePlayAs(endless);
        }));
        return;
    }
    auto* uds = UserDataService::Instance();
    int played = 0;
    if (uds) {
        // Raised before anything below uses it, so the bot draw and TutorialSession already
        // include the match about to start.
        uds->SetUserPlayedCount(uds->UserPlayedCount() + 1);
        played = uds->UserPlayedCount();
    }
    std::string country;
    if (auto* loc = Korvalkit::Services::LocationService::Instance()) country = loc->GetCountryCode();
    auto* cm = GameConfigManager::Instance();
    if (cm) {
        cm->BotLevelConfig.RandomBotAppear(played);
        cm->BotNameConfig.RandomNewBotName(country);
    }
    if (endless && uds) uds->CheckEndlessData();
    // Offline is the starting value; it becomes online further down only when the matching screen
    // is due and there is a network.
    gameplayMode_ = endless ? ::GameMode::EndlessOffline : ::GameMode::Offline;
    // Because the count is already raised, TutorialSession falls below zero at the first match
    // after the tutorial: with 3 tutorial fish and 3 played before, it gives 3 - 4 = -1. The
    // AB_Matching setting drops this condition, but the tutorial flag is still needed.
    if (IsFinishTutorial() && (RemoteConfigOrDefault().AB_Matching || TutorialSession() < 0)) {
        // Counted before the network test, so offline matches count as well.
        if (uds && uds->UserData()) uds->UserData()->GameCountBetweenLevelProgress += 1;
        if (engine::Application::internetReachability() != 0) {
            gameplayMode_ = endless ? ::GameMode::EndlessOnline : ::GameMode::Online;
            if (auto* loc = Korvalkit::Services::LocationService::Instance()) loc->RefeshLocation();
            // Returns without loading the match; the screen's OnCompleted does that. Without a
            // configuration the name list is empty.
            OpenMatchingScreen(cm ? cm->BotNameConfig.GetDistinctBotName() : std::vector<NameInfo>{});
            return;
        }
    }
    StartLoadGamePlay();
}

// Hands the drawn names to the matching screen and leaves the scene load to its OnCompleted. Open
// screens are closed first, and if no handler is found the match is loaded directly.
void GameService::OpenMatchingScreen(std::vector<NameInfo> names) {
    engine::Ref<GameService> self(this);
    auto data = std::make_shared<RandomNationality::Data>();
    data->botNames = std::move(names);
    data->OnCompleted = [self] {
        if (self) self->StartLoadGamePlay();
    };
    ++matchingScreensOpened;
    auto* gui = Gui();
    if (gui) gui->CloseAll();
    if (gui && gui->HandlerAt(GUIName::GUI_RandomNationalityHandler)) {
        gui->ShowGUI(GUIName::GUI_RandomNationalityHandler, {data});
        return;
    }
    // without a matching screen in this build the match must still start
    engine::Debug::LogWarning("[GameService] no matching screen; loading the match directly");
    StartLoadGamePlay();
}

// Snake is tested first, so it hides whatever gameplayMode_ holds. Online and Offline share the
// name "Normal", while the two endless modes keep names of their own.
std::string GameService::MatchModeName() const {
    if (SnakeMatch()) return "Snake";
    switch (gameplayMode_) {
    case ::GameMode::EndlessOffline: return "EndlessOffline";
    case ::GameMode::EndlessOnline: return "EndlessOnline";
    case ::GameMode::Online:
    case ::GameMode::Offline: break;
    }
    return "Normal";
}

void GameService::StartLoadGamePlay() { StartCoroutine(ILoadScene(SceneName::GamePlay, nullptr)); }

// The screens are changed in the callback, after the load, so the home screen opens in the main
// scene and not in the one being left.
void GameService::Home() {
    StartCoroutine(ILoadScene(SceneName::Main, [] {
        if (auto* gui = Gui()) {
            gui->CloseAll();
            gui->ShowGUI(GUIName::GUI_ChoseFishHandler, {});
        }
    }));
}

// Goes through the main scene as Home does. The shop gets a data object only when the fish tab is
// asked for; otherwise the argument list is empty.
void GameService::Shop(bool fishtab) {
    StartCoroutine(ILoadScene(SceneName::Main, [fishtab] {
        if (auto* gui = Gui()) {
            gui->CloseAll();
            if (fishtab) {
                auto data = std::make_shared<ShopScreenV2Data>();
                gui->ShowGUI(GUIName::GUI_ShopScreenV2Handler, {data});
            } else {
                gui->ShowGUI(GUIName::GUI_ShopScreenV2Handler, {});
            }
        }
    }));
}

// Covers the scene change with the loading screen, opened here without the data object and
// progress function that Start gives it. The callback is empty because the level was stored in the
// record before this call.
void GameService::OpenMiniGameScene(const std::string& scene) {
    if (auto* gui = Gui()) {
        gui->CloseAll();
        gui->ShowGUI(GUIName::GUI_LoadingHandler, {});
    }
    StartCoroutine(ILoadScene(scene, [] {}));
}

void GameService::OpenMiniGame5() { OpenMiniGameScene(SceneName::MiniGame); }

void GameService::OpenMiniGame5_Level2() {
    // The level goes into the record before the load starts, so it is in place when the new scene
    // comes up.
    if (auto* uds = UserDataService::Instance(); uds && uds->UserData())
        uds->UserData()->MiniGame5LevelSelected = "level2";
    OpenMiniGameScene(SceneName::MiniGame);
}

void GameService::OpenMiniGame6() {
    // A stored level is kept (a "level2" reward plays level 2, and so does its replay).
    if (auto* uds = UserDataService::Instance(); uds && uds->UserData())
        if (uds->UserData()->MiniGame6LevelSelected.empty()) uds->UserData()->MiniGame6LevelSelected = "level1";
    OpenMiniGameScene(SceneName::MiniGame6);
}

void GameService::OpenMiniGame6Lv2() {
    if (auto* uds = UserDataService::Instance(); uds && uds->UserData())
        uds->UserData()->MiniGame6LevelSelected = "level2";
    OpenMiniGameScene(SceneName::MiniGame6);
}

// Splits the id into game and level, stores the level in the field of that game and opens it. It
// returns false, with a warning and nothing changed, if a part is missing, there is no record, or
// the game is not one of the three handled here. True means that the load was started, not that it
// has finished.
bool GameService::OpenMiniGameByUnlockId(const std::string& unlockId) {
    auto [game, level] = MiniGameLeveConfig::ParseMiniGameId(unlockId);
    auto* uds = UserDataService::Instance();
    // The order matters: the two optionals are tested before the comparisons read them.
    if (!game || !level || !uds || !uds->UserData() ||
        (*game != MiniGameLeveConfig::MiniGame5 && *game != MiniGameLeveConfig::MiniGame6 &&
         *game != MiniGameLeveConfig::MiniGame7)) {
        engine::Debug::LogWarning("[Game] minigame: cannot open " + unlockId);
        return false;
    }
    // The conditional yields a reference to one of the three fields, so the level is written
    // straight into the record. This comes before the open calls: OpenMiniGame6 and OpenMiniGame7
    // put in "level1" only when the field is empty, and so keep the level set here.
    auto& record = *uds->UserData();
    (*game == MiniGameLeveConfig::MiniGame5   ? record.MiniGame5LevelSelected
     : *game == MiniGameLeveConfig::MiniGame6 ? record.MiniGame6LevelSelected
                                              : record.MiniGame7LevelSelected) = *level;
    uds->Save(true);
    engine::Debug::Log("[Game] minigame " + *game + " " + *level);
    if (*game == MiniGameLeveConfig::MiniGame5) OpenMiniGame5();
    else if (*game == MiniGameLeveConfig::MiniGame6) OpenMiniGame6();
    else OpenMiniGame7();
    return true;
}

// A level already stored is kept; only an empty field becomes "level1".
void GameService::OpenMiniGame7() {
    if (auto* uds = UserDataService::Instance(); uds && uds->UserData())
        if (uds->UserData()->MiniGame7LevelSelected.empty()) uds->UserData()->MiniGame7LevelSelected = "level1";
    OpenMiniGameScene(SceneName::MiniGame7);
}

// Name and callback are taken by value, so the coroutine owns them while it is suspended and after
// the caller has returned. The wait ends after 600 frames, about 10 s at the 60 frames per second
// set in Start. The callback then runs even if the load has not finished, so it must not assume
// that the new scene is active. A null callback is allowed, as StartLoadGamePlay passes one.
engine::Routine GameService::ILoadScene(std::string sceneName, std::function<void()> callback) {
    auto op = engine::SceneManager::LoadSceneAsync(sceneName);
    // Bounded, so a load that never completes cannot hold the caller forever.
    for (int frames = 0; !op->isDone && frames < 600; ++frames) co_await engine::NextFrame();
    if (!op->isDone)
        engine::Debug::LogWarning("[GameService] loading scene " + sceneName + " did not finish; going on");
    co_await engine::EndOfFrame();
    if (callback) callback();
}
