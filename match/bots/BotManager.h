#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/config/BotConfig.h"
#include "data/config/GamePlayConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "match/bots/BotSight.h"
#include "match/bots/MiniGameMode.h"
#include "match/controller/GameState.h"
#include "match/pickups/Collectable.h"

class BossController;
class BotController;
class FishBehavior;
class GoldenFish;
class MapData;

/*
 * Fills the arena with opponents: at ReadyToPlay the first bots of every spawn rule of the
 * player's difficulty level, then refills as they die; brings a boss at intervals; gives every bot
 * a kind, a behaviour level, a name and flag, a size relative to the player and maybe a hat or a
 * trail; keeps the live bots by id. One per "GamePlay" scene, woken after the match controller
 * (enabling subscribes to it).
 *
 * CurBot counts the live bots made by the rules: bosses, clones, unknown ids and repeated reports
 * never move it.
 */
class BotManager : public engine::Component {
public:
    static BotManager* Instance();

    int CurBot = 0;
    bool isBotCreating = false;
    int botIndex = 100;
    std::map<int, engine::Ref<BotController>> botList;
    std::vector<NameInfo> botNameList;
    std::vector<std::string> bossNameList;
    int playerKillCount = 0;
    int bossNameIndex = 0;
    std::map<int, std::vector<engine::Ref<BotController>>> botRules;
    MapData* CurrentMapData = nullptr;
    int bossSpawnTime = 0;
    float bossSpawnInterval = 0;
    engine::Ref<BotController> currentBoss;
    // The one look a frame that every bot's scans share.
    BotSight sight;

    // The sum of `number` over the spawn rules of the current difficulty level.
    int maxBot() const;
    // Rule bots alive now (the same as CurBot while the count is sound).
    int RuleBotsAlive() const { return static_cast<int>(ruleBots.size()); }

    void OnGameStateChanged(GameState state);
    void PlayerUpdateSkillAction(int kills) { playerKillCount = kills; }
    // A bot's, clone's or boss's death or departure.
    void BotDead(int botID);
    // A boss left the arena: the next one is scheduled.
    void OnBossDisappear(BotController* boss);
    // A small clone of a boss for the rush-clone skill; null when `bossData` is no boss.
    BotController* CreateCloneBoss(FishBehavior* bossData);
    // After a revive: bots near the player are moved out of view.
    void MoveBotAwayfromPlayer();

    void InitBotWithRandomStar();
    BotController* SpawnBotWithRule(const BotSpawnConfig::BotSpawnRule& rule, bool fromStart);
    BotController* CreateBot(int id, int scalePoint, bool shouldWearHat);
    BotController* InstanceBot(const FishBase& fishBase, const BotLevelBase& botLevel, int scalePoint);
    BossController* InstanceBoss(const FishBase& fishBase, const BotLevelBase& botLevel, int scalePoint, int bossIndex);
    // The boss's entry at the end of its routine; null when the map, the configuration or the pool
    // cannot bring one.
    BossController* SpawnBossNow(MapData* map);
    // Bosses that came into and went out of the arena in this match.
    int bossesEntered = 0, bossesLeft = 0;
    BotController* CloneSmallBot(const FishBase& fishBase, const BotLevelBase& botLevel, engine::Vector2 position);
    // A drawn name ("Bot <id>" without a flag when none is configured).
    NameInfo GetBotName(int id = 0);
    std::string GetBossName();
    std::string GetBotPool() const;
    engine::Vector2 RandomPosition();
    engine::Vector2 RandomFromCenter();
    float GetSpawnBossInterval();
    void LogBotRules();
    // The behaviour level a new bot gets for the player's kills and level.
    const BotLevelBase& DrawBotLevel();

    // ---- boss-time challenges (BotManagerMinigame.cpp) ----
    static constexpr int kMinigameSeconds = 10;
    MiniGameMode currentMiniGame = MiniGameMode::None;
    int minigameQuestAmount = 1;
    int currentMinigame1Point = 0;
    engine::Ref<GoldenFish> minigame2GoldenFish;
    int currentMinigame3Point = 0;
    bool minigame4_collectItem1 = false;
    bool minigame4_collectItem2 = false;
    std::vector<engine::Ref<engine::GameObject>> minigameCollectItem;
    bool inMinigame = false;
    engine::RoutineId routineMinigame = 0;
    // Challenges laid out in this match.
    int minigamesLaidOut = 0;

    // The roll for the next boss: a challenge on maps with enableMinigame, else None.
    void RollMinigame(const MapData* map);
    // Lays the rolled challenge out around the player and starts its countdown.
    void CheckSpawnMinigame();
    // Every pick-up of every fish; only the player's count, and only during a challenge.
    void OnCollectItem(Collectable* collectable, Collectable::TypeCollect collectedItem, bool isPlayer);
    void EndMinigame();
    engine::GameObject* CreateItem(const std::string& poolName, engine::Vector3 position);
    engine::Vector3 randomArrowPoint(engine::Vector3 center);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    BotController* TakePooledBot(const FishBase& fishBase);
    engine::Routine ICheckSpawnBots();
    engine::Routine ISpawnBoss();
    engine::Routine MiniGameUpdate(int generation);
    engine::Routine NotifyBossGone();
    // Ends the running challenge; `penalty` false ends it without the time-out's death.
    void FinishMinigame(bool penalty);
    void AddGoldenFishController(const MapData& map);
    // Counts challenges so that a countdown outlived by a newer one stops.
    int minigameGeneration = 0;
    void LogOnce(const std::string& key, const std::string& line);

    static engine::Ref<BotManager> instance_;
    std::set<int> ruleBots;
    // The manager's departure handler on each pooled boss object.
    std::map<const BossController*, int> bossHandlers;
    int stateHandler = 0, killHandler = 0;
    std::set<std::string> logged;
    bool namesConfigured = false;
    BotLevelBase fallbackLevel;
};
