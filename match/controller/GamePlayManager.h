#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "match/controller/GameState.h"
#include "match/controller/RankingTable.h"
#include "match/controller/UIName.h"

class FadingJoystick;
class EffectWowController;
class FishBehavior;
class MapData;
class PlayerController;
class PointFloating;
class UITutorialBase;
class UIGamePlay;
class UIRanking;
class UITimeout;
class UIReviveCharm;

// What the match asks of layers above it (developer switches, the alternative look). The game
// installs these at start; unset ones give the defaults written beside them.
struct GamePlayHooks {
    static inline std::function<float()> AlgaeDistance;                      // 0.015
    static inline std::function<bool()> ShouldUpdateAlgaePositions;          // false
    static inline std::function<std::string(const std::string&)> MapAssetId; // the id unchanged
    static inline std::function<bool()> EnableUI;                            // true
    static inline std::function<bool()> EnableFishBonus;                     // false
    // The endless start hint, when the game has one: opens it if it is due and answers true, then
    // runs `onFinished` once the player is through with it. Unset: no hint.
    static inline std::function<bool(std::function<void()> onFinished)> ShowEndlessGamePlayHint;
    // Told when the player's fish dies in an endless round (the hints count it). Unset: nothing.
    static inline std::function<void()> EndlessPlayerDead;
    static void Reset() {
        EnableFishBonus = nullptr;
        ShowEndlessGamePlayHint = nullptr;
        EndlessPlayerDead = nullptr;
        AlgaeDistance = nullptr;
        ShouldUpdateAlgaePositions = nullptr;
        MapAssetId = nullptr;
        EnableUI = nullptr;
    }
};

/*
 * The match controller: one per "GamePlay" scene, reachable through Instance() while that scene
 * is loaded. It owns the match state machine, the clock, the player's fish and the roster of every
 * fish, the point ranking and the pick-up supply; nothing else starts or ends a match.
 *
 * Calling order: it wakes before the bot manager (which subscribes to OnGameStateChanged), and
 * runs its start routine from the first frame.
 */
class GamePlayManager : public engine::Component {
public:
    static constexpr float REVIVE_CHARM_TIME = 10.0f;
    static constexpr float DefaultAlgaeDistance = 0.015f;

    // The controller of the loaded match scene; null outside a match. Set on wake, cleared on destroy.
    static GamePlayManager* Instance();

    engine::Event<int> PlayerUpdateSkillAction; // the player's kill count
    // Raised by the CurState setter with the new state (subscribers run inside the write).
    engine::Event<GameState> OnGameStateChanged;
    engine::Event<> OnBossSpawn;

    engine::Ref<PlayerController> Player;
    engine::Ref<UITutorialBase> firstGameplayTutorial, goldenFishTutorial, secretJungleTutorial;
    // Templates of the in-match events a map may list in its minigameIds.
    std::vector<std::string> miniGameHandllers_prefab;
    engine::Ref<::UIName> UIName;
    // Steers the player when the HUD has no stick of its own.
    engine::Ref<FadingJoystick> Joystick;
    // The HUD's combo effect, when one is placed.
    engine::Ref<EffectWowController> EffectWow;
    // The HUD and its companions; each may be missing (a bare scene), then its calls are skipped.
    engine::Ref<UIGamePlay> UIGame;
    engine::Ref<::UIRanking> UIRanking;
    engine::Ref<::UITimeout> UITimeout;
    engine::Ref<UIReviveCharm> uiReviveCharm;
    // The "+N" shown over the player's latest kill.
    engine::Ref<PointFloating> PlayerPointWhenKill;

    GameState CurState() const { return curState; }
    // Same value: nothing. Otherwise logs "CurState:: " + previous name, stores, raises the event.
    void SetCurState(GameState value);

    bool GamePlaySnake() const { return gamePlaySnake; }
    // Pointer steering: the web-host flow on a device that is not a phone.
    bool IsUseMouseControl() const;
    // Farther than this from the fish, the pointer pulls it (pointer steering), world units.
    static constexpr float PointerSteerDeadRadius = 1.5f;
    // The fish swims toward the pointer; with `withRush` the primary button holds a rush.
    void SteerByPointer(bool withRush);
    bool isActiveSnakeTutorial() const;
    int EnergyCount() const { return energyCount; }
    int CollectableBulletCount() const { return collectableBulletCount; }
    const std::map<int, engine::Ref<FishBehavior>>& PlayerList() const { return playerList; }
    int PlayerRanking() const { return playerRanking; }
    float timeGamePlay() const { return timeGamePlay_; }
    void SettimeGamePlay(float seconds) { timeGamePlay_ = seconds; }
    float totalTimeGamePlay = 0;
    float PlayTime() const { return totalTimeGamePlay - timeGamePlay_ + reviveCharmTime; }
    // Coins the player picked up in this match.
    int collectedCoin() const { return _collectedCoin; }
    void SetcollectedCoin(int value);
    // The map of this match (the configuration's own record); null before the start routine.
    MapData* CurrentMap() const { return map; }
    const RankingTable& playerPointList() const { return ranking; }

    std::string tryFishId;
    int totalRevive = 0;
    // Every revive of this match (screen, charm and skill) and the bullet pick-ups placed.
    int revivesThisMatch = 0, bulletsSpawned = 0;
    bool isMouseDown = false;
    bool isActiveBonusEnergy = false;
    bool isActiveCollectableBullet = false;
    float reviveCharmTime = 0;
    // Bonus-energy layout in the unit square, kept for the whole run.
    static inline std::vector<engine::Vector2> randomPoints;
    int randomPointsIndex = 0;
    engine::Vector3 botLeft;
    float envHeight = 0, envWidth = 0;

    // ---- roster and ranking ----
    void AddPlayer(int id, FishBehavior* fish);
    void NotifyPointChanged(int id, float points);
    void RemovePlayer(int id);

    // ---- the player's counters, passed on to the HUD ----
    void UpdatePlayerKill(int kill, int curCombo);
    void UpdatePlayerEnergy(int current, int max);
    void UpdatePlayerBullet(int current);
    // A pick-up left the field; counts never go below 0.
    void EngergyDestroy();
    void DestroyCollectableBullet();
    void EndGameSoon() { timeGamePlay_ = 3; }

    // ---- tutorials, pause and input ----
    void OnFinishTutorial(bool isFinishFinalStep, bool isPauseGame);
    void OnFinishTutorialGoldenFish(bool isFinishFinalStep, bool isPauseGame);
    void OnFinishTutorialSecretJungle(bool isFinishFinalStep, bool isPauseGame);
    // The pause screen: Playing -> Pausing and back; ignored from any other state.
    void PauseGame();
    void ResumeGame();
    void OnRushAction(bool isActive);
    void setRushAction(bool isActive) { OnRushAction(isActive); }
    void PlayerShoot();
    void ToggleUIInput(bool on);
    bool UIInputOn() const { return uiInputOn; }
    engine::Vector2 GetPlayerPos() const;
    void FinishSnakeTut();
    // The HUD's skill button: the HUD's look, the player's skill, energy refilled.
    void PlayerActiveLegendSkill();
    // The player's legendary form took over: the skill button shows.
    void OnPlayerReachLegendFish();
    // An event or tutorial grants a legendary form: `id` unless one is already selected.
    void TryForceToLegendFish(const std::string& id);
    // The stick that steers the player: the HUD's current one, else the scene's.
    FadingJoystick* SteeringStick() const;

    // ---- end of match ----
    // Ends the match: End written directly, ad count stopped, screens closed, the end routine.
    void Lose(bool isDead);
    // Every match object back to its pool.
    void ClearAll();
    // Asks for an interstitial; `onDone` runs once the ad step is over.
    void ShowFullAds(std::function<void()> onDone);
    // Revives the player's fish with a shield; back to Playing.
    void RevivePlayer(float shieldDuration, bool countRevive);
    // The revive-once skill brings the dead player's fish back: no bots pushed, not counted.
    void ReviveFromPassiveSkill();
    // The player's fish goes on as `fishId` (a copy of its data, with the start shield).
    void ContinuePlayerWithNewSkin(const std::string& fishId);
    // The trial-offer schedule of the remote offerInfo by matches played.
    bool IsShowTry() const;
    // Books the heads collected in this match to the progression once more.
    void DoubleFishHeadCollected();
    // The lucky-draw screen with this match's coins and heads; ends once that screen has gone.
    engine::Routine DelayLuckyDraw();
    // One charm revive per match, after the tutorial matches.
    bool CanReviveWithCharm();
    void ShowEndGame(bool isWin);
    // Longest wait for an interstitial's answer, in real seconds; a later answer is ignored.
    static constexpr float AdAnswerTimeout = 60.f;
    // With no end screen registered, how long before the match goes home.
    static constexpr float NoEndScreenHomeDelay = 2.f;
    bool IsShowRevive() const { return true; }
    // Lose has run and no revive has reopened the match since.
    bool IsMatchOver() const { return matchOver; }
    // Heads booked to progression in this match so far.
    size_t HeadsBooked() const { return headsBooked; }
    bool IsShowOffer() const { return !tryFishId.empty(); }

    // ---- endless rounds ----
    // Seconds of a round by the rounds completed before it; past the table a minute more each.
    static float EndlessRoundLength(int levelEndless);
    bool IsEndless() const;
    // A survived round still brings a mini fish (the run is below its cap).
    bool IsWaitForMiniFish() const;
    // The run's first round starts with the mini fish it was given.
    bool IsWaitForMiniFishFirstBonus() const;
    // One mini fish more for the run: the developer's choice when set, else a random one.
    void AddRandomMiniFish();
    void ShowEndgameEndless(bool isDead);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // Written directly (no event) where the match ends: End and Win.
    GameState curState = GameState::Ready;
    int _collectedCoin = 0;

private:
    engine::Routine StartRoutine();
    engine::Routine TutorialAndReady();
    // One frame after play starts: a copy of every event template the map lists.
    engine::Routine StartMiniGameHandlers();
    engine::Routine BonusEnergyLayout();
    engine::Routine CoinRoutine();
    engine::Routine CoinChestRoutine();
    engine::Routine EndRoutine(bool isDead);
    void BookHeads();
    engine::Routine AskForRevive(std::shared_ptr<int> answer);
    engine::Routine WaitForAd(bool withOffer);
    engine::Routine OfferTrialFish();
    engine::Routine PlayWin(bool endlessRound);
    engine::Routine HomeWithoutEndScreen(std::function<void()> onHome);
    void StartEndlessClock();
    engine::Routine EndlessRoundBegin();
    engine::Routine EndlessRoundEnd(bool isDead);
    // The round in the record: its points and level, and on a death the end of the run.
    void RecordEndlessRound(bool isDead);
    engine::Routine ShowBonusMiniFish(bool logClose);
    engine::Routine WaitForEndlessHint();
    void BuildEnvironment();
    void CreatePlayer();
    void ShowPlayerSwimming();
    void ChooseTutorial();
    void ShowUIWithState(GameState s);
    void SteerPlayer(FadingJoystick* stick);
    // Tells the camera which strips of the screen the HUD (and the banner, when shown) cover.
    void KeepFishUncovered(bool banner);

    void SupplyPickups();
    void CountClock();
    void TimeOut();
    // A pick-up from `poolName`, named after it, under this object at `at` (z 0); null when the
    // pool is missing (logged once) or gives nothing.
    engine::GameObject* TakePickup(const std::string& poolName, engine::Vector2 at);
    void SpawnEnergy(engine::Vector2 at, const std::string& poolName);
    void Rank();
    // ---- HUD hand-offs ----
    void InitHud();
    void SubscribeHudInputs();
    void RefreshHudRanking();
    int rushConnection = 0, shootConnection = 0;

    static engine::Ref<GamePlayManager> instance_;
    bool gamePlaySnake = false;
    MapData* map = nullptr;
    engine::Ref<UITutorialBase> currentTutorial;
    std::map<int, engine::Ref<FishBehavior>> playerList;
    RankingTable ranking;
    int playerRanking = 0;
    float timeGamePlay_ = 0;
    int energyCount = 0;
    int collectableBulletCount = 0;
    bool uiInputOn = true;
    // Set by Lose: from then on tutorial callbacks and the pause screen leave the state alone
    // (the end routine's own Pausing included). A revive clears it.
    bool matchOver = false;
    // Set while the end routine runs; Lose does nothing then.
    bool endRoutineRunning = false;
    // Across revives: heads already booked, the doubled-heads credit and the bonus target spent once.
    size_t headsBooked = 0;
    bool fishBoneCreditSpent = false, fishBonusBooked = false;
    std::set<std::string> missingPools;
};
