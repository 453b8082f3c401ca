/*
 * Spawns golden fish from pools by one of two rules, which Init picks from the map. The simple
 * rule counts down in Update; the table rule is a coroutine that calls EvaluateTable. Both draw an
 * id by weight, get the fish from CreateFish and keep it in fishes, whose pruned size is held
 * against a cap. A killed fish reports through OnKilled to OnFishKilled, which takes it off the
 * list. Init has to come first, since it builds the pools.
 */
#include "match/goldenfish/GoldenFishController.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/RandomHelper.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/hud/UIGamePlay.h"

namespace {
template <class T>
std::string Joined(const std::vector<T>& list) {
    std::string out;
    for (const auto& v : list) {
        if (!out.empty()) out += ", ";
        if constexpr (std::is_arithmetic_v<T>) {
            std::string n = std::to_string(v);
            // A float prints with six decimals: 33 becomes "33.000000", is cut to "33." and ends
            // as "33". The trim counts on that decimal part, so it suits floating-point types
            // only.
            n.erase(n.find_last_not_of('0') + 1);
            if (!n.empty() && n.back() == '.') n.pop_back();
            out += n;
        } else {
            out += v;
        }
    }
    return out;
}
} // namespace

// Columns follow the field order of GoldenFishConfig: the first row covers play up to 10 s with
// puffer 0, star 33, turtle 33 and a cap of 1. Rows must stay sorted by time, because
// EvaluateTable starts at the first one not yet over. A cap of 0, as in the 20 s row, spawns
// nothing.
std::vector<GoldenFishController::GoldenFishConfig> GoldenFishController::DefaultTable() {
    return {
        {10, 0, 33, 33, 1, 4, false, false},  {20, 0, 33, 33, 0, 4, false, false},
        {40, 0, 20, 80, 5, 0, false, false},  {50, 20, 50, 30, 0, 0, false, false},
        {60, 33, 33, 33, 2, 4, false, false}, {70, 20, 20, 60, 0, 0, false, false},
        {80, 33, 33, 33, 4, 0, true, true},   {999, 40, 20, 40, 8, 0, true, false},
    };
}

void GoldenFishController::Init(const MapData& mapData) {
    useNewLogicGolden = mapData.newGoldenFishLogic;
    std::vector<Pool> pools;
    if (!mapData.goldenFishList.empty() && GameConfigManager::IsInstanceValid()) {
        const auto& listed = mapData.goldenFishList;
        for (const auto& asset : GameConfigManager::Instance()->FishAssetsConfig.GoldenFishAssets) {
            // The map lists asset ids, while pools, templates and activeFishes go by the FishBody
            // name.
            if (std::find(listed.begin(), listed.end(), asset.Id) == listed.end()) continue;
            if (asset.FishBody.empty() || !engine::HasTemplate(asset.FishBody)) {
                engine::Debug::LogWarning("[GoldenFish] no template \"" + asset.FishBody + "\" for " + asset.Id);
                continue;
            }
            Pool p;
            p.name = asset.FishBody;
            p.objectToPool = asset.FishBody;
            p.poolType = PoolType::Single;
            p.poolSize = 1;
            p.willGrow = true;
            pools.push_back(std::move(p));
            // Entry k here belongs to entry k of fishWeights, so the two lists have to grow
            // together.
            activeFishes.push_back(asset.FishBody);
            fishWeights.push_back(asset.weight);
        }
    }
    if (PoolManager* pm = PoolManager::instance.get()) pm->AddPools(pools);
    goldenFishSpawnInterval = SpawnInterval;
    if (useNewLogicGolden) StartCoroutine(TableRule());
}

int GoldenFishController::AliveCount() {
    // Prunes while counting, so right after a call the entries left are non-null and alive;
    // EvaluateTable relies on this when it reads their ids.
    std::erase_if(fishes, [](const engine::Ref<GoldenFish>& f) { return !f || f->isDead; });
    return static_cast<int>(fishes.size());
}

void GoldenFishController::Update() {
    GamePlayManager* gp = GamePlayManager::Instance();
    if (!gp || (gp->CurState() != GameState::Playing && gp->CurState() != GameState::End)) return;
    float dt = engine::Time::deltaTime();
    playingTime += dt;
    if (useNewLogicGolden) return;
    // The countdown stands still at the cap: with three alive it waits at 3 s, so a replacement
    // comes about 3 s after one dies.
    if (AliveCount() < maxGoldenFish && goldenFishSpawnInterval > 0) {
        goldenFishSpawnInterval -= dt;
        if (goldenFishSpawnInterval <= 0) {
            SpawnRandomGoldenFish();
            goldenFishSpawnInterval = SpawnInterval;
        }
    }
}

void GoldenFishController::SpawnRandomGoldenFish() {
    if (activeFishes.empty()) return;
    std::string id = RandomHelper::WeightedChoice(activeFishes, fishWeights);
    if (GoldenFish* fish = CreateFish(id)) fishes.emplace_back(fish);
    LogSpawn(id, activeFishes, fishWeights);
}

// Leaves adding the fish to the list to the caller, which is why both rules do so themselves.
GoldenFish* GoldenFishController::CreateFish(const std::string& id) {
    Pool* pool = PoolManager::GetPoolByName(id);
    if (!pool) {
        engine::Debug::LogError("Pool null" + id);
        return nullptr;
    }
    engine::GameObject* go = pool->GetPooledObject(false);
    GoldenFish* fish = go ? go->GetComponent<GoldenFish>() : nullptr;
    if (!fish) {
        engine::Debug::LogError("[GoldenFish] the pool \"" + id + "\" gives no golden fish");
        return nullptr;
    }
    go->SetActive(true);
    go->transform()->SetParent(transform(), true);
    fish->Init(id, RandomPosition(), FishSpeed);
    // A reused fish may still carry the handler of an earlier life, and keeping it would report
    // one kill twice. The new handler holds a Ref and does nothing once that gives no controller.
    if (auto it = killHandlers.find(fish); it != killHandlers.end()) fish->OnKilled.Remove(it->second);
    engine::Ref<GoldenFishController> self(this);
    killHandlers[fish] = fish->OnKilled.Add([self](BotBase* killed) {
        if (GoldenFishController* c = self.get()) c->OnFishKilled(static_cast<GoldenFish*>(killed));
    });
    ++spawnedCount;
    return fish;
}

// Runs inside GoldenFish::Killed, before the fish goes back to its pool.
void GoldenFishController::OnFishKilled(GoldenFish* fish) {
    if (!fish) return;
    if (auto it = killHandlers.find(fish); it != killHandlers.end()) {
        fish->OnKilled.Remove(it->second);
        killHandlers.erase(it);
    }
    std::erase_if(fishes, [fish](const engine::Ref<GoldenFish>& f) { return f.get() == fish; });
}

engine::Vector2 GoldenFishController::RandomPosition() {
    EnvironmentManager* env = EnvironmentManager::Instance();
    return env ? env->RandomPointNotInCamera() : engine::Vector2{};
}

engine::Routine GoldenFishController::TableRule() {
    while (true) {
        co_await engine::WaitForSeconds(1);
        EvaluateTable();
    }
}

void GoldenFishController::EvaluateTable() {
    for (const GoldenFishConfig& row : lstConfig) {
        if (row.playTime < playingTime) continue;
        if (row.goldenTime && !goldenTimeStarted) {
            goldenTimeStarted = true;
            GamePlayManager* gp = GamePlayManager::Instance();
            if (UIGamePlay* hud = gp ? gp->UIGame.get() : nullptr) hud->StartGoldenTimeEffect();
        }
        // A spawn does not end the pass, but a row at its cap does. At 25 s with none alive the 40
        // s row adds one and the 50 s row, with cap 0, stops the loop; at 75 s the 80 s and 999 s
        // rows can add one each.
        if (AliveCount() >= row.maxFish) break;
        std::vector<std::string> kinds = {GoldenTurtle, GoldenPufferFish, GoldenStarFish};
        std::vector<float> weights = {static_cast<float>(row.turtleRate), static_cast<float>(row.pufferRate),
                                      static_cast<float>(row.starRate)};
        // Takes living kinds out of the draw. At 25 s with only a turtle alive, the turtle goes
        // with its weight of 80, leaving puffer at 0 and star at 20.
        if (!row.allowDuplicate) {
            std::vector<bool> alive(kinds.size(), false);
            for (const auto& f : fishes)
                for (size_t k = 0; k < kinds.size(); ++k)
                    if (f->id() == kinds[k]) alive[k] = true;
            // With every kind alive the draw is over all three again.
            if (std::count(alive.begin(), alive.end(), true) < static_cast<long>(kinds.size()))
                for (size_t k = kinds.size(); k-- > 0;)
                    if (alive[k]) {
                        // Walking k downwards keeps the lower indices valid after each erase.
                        kinds.erase(kinds.begin() + static_cast<long>(k));
                        weights.erase(weights.begin() + static_cast<long>(k));
                    }
        }
        std::string id = RandomHelper::WeightedChoice(kinds, weights);
        if (GoldenFish* fish = CreateFish(id)) {
            fishes.emplace_back(fish);
            LogSpawn(id, kinds, weights);
        }
    }
}

void GoldenFishController::LogSpawn(const std::string& id, const std::vector<std::string>& kinds,
                                    const std::vector<float>& weights) {
    engine::Debug::Log("SpawnRandomGoldenFish: " + id + " in: " + Joined(kinds) + " weights: " + Joined(weights));
}
