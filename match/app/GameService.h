#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/config/BotConfig.h"
#include "data/config/FirebaseConfig.h"
#include "data/config/RemoteConfig.h"
#include "data/config/ShopItem.h"
#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/LogViewer.h"
#include "framework/Utils/SingletonMono.h"
#include "match/app/SessionData.h"

// The application flow: start-up with its loading bar, the current match's choices and mode,
// and every scene change.
class GameService : public SingletonMono<GameService> {
public:
    // Services that live on other branches of the game reach the flow through these; unset ones
    // do nothing (the battle pass then follows the remote switch).
    struct Hooks {
        static inline std::function<void()> ProgressionInit;
        static inline std::function<void()> BattlePassInit;
        static inline std::function<bool()> EnableXmas;
        static inline std::function<void(const engine::json::Json&)> UnlockReward;
        static void Reset() {
            ProgressionInit = nullptr;
            BattlePassInit = nullptr;
            EnableXmas = nullptr;
            UnlockReward = nullptr;
        }
    };

    // Bounds of the start-up waits (real seconds).
    static constexpr float AttributionWaitSeconds = 10.f;
    static constexpr float CloudWaitSeconds = 10.f;
    static constexpr float FetchWaitSeconds = 5.f;
    static constexpr float ConsentWaitSeconds = 15.f;
    static constexpr double MinLoadingMs = 6000.0;

    SessionData CurrentSession;
    bool IsDebug = true;
    engine::Ref<engine::LogViewer> reporter; // the in-game log viewer; may be empty
    float progress = 0;
    float progressMax = 0;
    std::optional<bool> isFinishTutorial, isFinishTutorialGoldenFish, isFinishTutorialSecretJungle;

    // The run's parsed remote configuration (kept in RemoteConfig); null until start-up parsed it.
    const FirebaseConfig* FirebaseRemoteConfig() const {
        return RemoteConfig::IsParsed() ? &RemoteConfig::Current() : nullptr;
    }
    // The parsed configuration, or the defaults while none is held.
    const FirebaseConfig& RemoteConfigOrDefault() const { return RemoteConfig::Current(); }
    // Start-up sets it once; tests replace it.
    void SetFirebaseRemoteConfig(const FirebaseConfig& config) { RemoteConfig::Set(config); }
    ::GameMode GameplayMode() const { return gameplayMode_; }
    void SetGameplayMode(::GameMode mode) { gameplayMode_ = mode; }

    // The alternative skin of the iOS variant (remote IosSkin); static so screens can ask without an app flow.
    static bool IosVersion() { return RemoteConfig::Current().IosSkin; }
    bool FishStartLv2() const { return RemoteConfigOrDefault().StartFromLv2; }
    ItemRarity GetRarity(ItemRarity rarity) const {
        return RemoteConfigOrDefault().EnableItemRarity() ? rarity : ItemRarity::Normal;
    }
    ::MapMode GetMapMode(::MapMode mode) const { return mode; }
    // The web-host build's flow; off in this build unless a launch or test turns it on.
    bool IsWebGLFlow() const { return webGLFlow; }
    bool webGLFlow = false;

    // Start-up state, for the loading screen and tests.
    bool startupDone = false;
    int matchingScreensOpened = 0;
    double startupStartMs = 0;

    void Start() override;
    void Update() override;

    void CreatePool();
    void CheckSeletedIds();
    void CheckAndShowReporter();
    // Starts the framework's social-login stub; nothing calls it.
    void OnInitComplete();
    // Developer self-check of the bot names, started by nothing: after 1 s, once per end of frame,
    // draws names for a random country and checks more than 9 distinct come back; logs "fine" each
    // time, or the error "Something wrong" and the country, and then stops.
    engine::Routine delayTest();

    // Tutorial flags and counters
    bool IsFinishTutorial();
    void SetFinishTutorial(bool value);
    bool IsFinishTutorialGoldenFish();
    void SetFinishTutorialGoldenFish(bool value);
    bool IsFinishTutorialSecretJungle();
    void SetFinishTutorialSecretJungle(bool value);
    int TutorialSession();
    static int TotalOpenGameSession();
    static void SetTotalOpenGameSession(int value);

    // Scene flow
    void PlayGame(std::string playerName, const std::string& fishId, std::string mapId, int scalePoint);
    // PlayGame in the snake variant, from the start (scale point 0).
    void PlaySnakeGame(std::string playerName, const std::string& fishId, std::string mapId);
    // The choices of the next match, into the session and the save record, without starting it:
    // a free fish that is not owned yet is unlocked, only an owned fish becomes the selected one.
    void StoreChoices(const std::string& playerName, const std::string& fishId, const std::string& mapId,
                      int scalePoint);
    void Replay();
    void Restart(const std::string& fishId, const std::string& mapId, const std::string& playerName);
    void RestartGamePlayWithNewSkin(bool fromRetry);
    void ShowGamePlay();
    // An endless round: a finished run is closed and reset first.
    void ContinueEndless();
    void ShowGamePlayEndless();
    void StartLoadGamePlay();
    void Home();
    void Shop(bool fishtab);
    void OpenMiniGame5();
    void OpenMiniGame5_Level2();
    void OpenMiniGame6();
    void OpenMiniGame6Lv2();
    void OpenMiniGame7();
    // "minigame7_level2": stores the level (forced save) and opens its scene; false when unknown.
    bool OpenMiniGameByUnlockId(const std::string& unlockId);
    // Set before start-up (--minigame): opened where start-up would show home.
    static inline std::string StartMiniGame;
    // The snake variant for this run's matches (`reefbite --snake`, the developer panel).
    static inline bool PlaySnake = false;
    // The next match is the snake variant: the run's switch or the session's choice.
    bool SnakeMatch() const { return PlaySnake || CurrentSession.snake; }
    // The mode for the log and the match's readers: "Normal", "EndlessOffline", "EndlessOnline" or "Snake".
    std::string MatchModeName() const;
    engine::Routine ILoadScene(std::string sceneName, std::function<void()> callback);

    // The start-up steps, run in order by Start.
    engine::Routine StartUp();

private:
    void RaiseCap(float x) {
        if (progressMax < x) progressMax = x;
        engine::Debug::Log("[GameService] loading step " + std::to_string(x) + " at " +
                           std::to_string(engine::Time::realtimeSinceStartup()));
    }
    bool ReadFlag(std::optional<bool>& cache, const std::string& key);
    void WriteFlag(std::optional<bool>& cache, const std::string& key, bool value);
    void OpenMiniGameScene(const std::string& scene);
    void OpenMatchingScreen(std::vector<NameInfo> names);
    void ShowGamePlayAs(bool endless);
    void PlayGameAs(std::string playerName, const std::string& fishId, std::string mapId, int scalePoint, bool snake);
    bool BattlePassEnabled() const;

    ::GameMode gameplayMode_ = ::GameMode::Offline;
};
