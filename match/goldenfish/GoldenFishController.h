#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class GoldenFish;
class MapData;

/*
 * Keeps golden fish swimming on a golden-fish map. Added to the bot manager's object at
 * ReadyToPlay and set up once with the map: one pool per golden fish of the map. The simple rule
 * spawns one every 3 s while fewer than three live; maps with the newer logic follow a built-in
 * table instead, once a second, whose rows change the kinds, their weights and the cap with the
 * seconds played, and which starts the HUD's golden time once near the end.
 */
class GoldenFishController : public engine::Component {
public:
    static constexpr const char* GoldenTurtle = "GoldenTurtle";
    static constexpr const char* GoldenPufferFish = "GoldenPufferFish";
    static constexpr const char* GoldenStarFish = "GoldenStarFish";
    static constexpr float SpawnInterval = 3;
    static constexpr float FishSpeed = 10;

    struct GoldenFishConfig {
        float playTime = 0; // the row covers play up to this time
        int pufferRate = 0, starRate = 0, turtleRate = 0;
        int maxFish = 0; // live golden fish at which the row stops spawning
        float limitSpawnAfterMCEat = 0;
        bool allowDuplicate = false; // a kind may come while one of it lives
        bool goldenTime = false;     // reaching the row starts the golden-time effect
    };

    std::vector<engine::Ref<GoldenFish>> fishes;
    float goldenFishSpawnInterval = 0;
    int maxGoldenFish = 3;
    std::vector<std::string> activeFishes;
    std::vector<float> fishWeights;
    bool useNewLogicGolden = false;
    float playingTime = 0;
    std::vector<GoldenFishConfig> lstConfig = DefaultTable();
    // Golden fish spawned in this match (both rules).
    int spawnedCount = 0;

    static std::vector<GoldenFishConfig> DefaultTable();

    void Init(const MapData& mapData);
    void OnFishKilled(GoldenFish* fish);
    void SpawnRandomGoldenFish();
    // A fish from the pool `id`, placed outside the view; null without such a pool.
    GoldenFish* CreateFish(const std::string& id);
    engine::Vector2 RandomPosition();
    float GetSpawnGoldenFishInterval() const { return SpawnInterval; }
    // One evaluation of the table (the routine runs it once a second).
    void EvaluateTable();
    bool GoldenTimeStarted() const { return goldenTimeStarted; }
    // Live golden fish.
    int AliveCount();

    void Update() override;

private:
    engine::Routine TableRule();
    void LogSpawn(const std::string& id, const std::vector<std::string>& kinds, const std::vector<float>& weights);

    std::map<const GoldenFish*, int> killHandlers;
    bool goldenTimeStarted = false;
};
