#include "match/bosses/SilentMaryBossController.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "match/bosses/BotBase.h"

void SilentMaryBossController::Init(int appearTime) {
    childFishConfig.reset();
    if (!childFishConfigs.empty())
        childFishConfig = childFishConfigs[std::clamp(appearTime, 0, static_cast<int>(childFishConfigs.size()) - 1)];
    if (spawnFishCoroutine) StopCoroutine(*spawnFishCoroutine);
    spawnFishCoroutine = StartCoroutine(SpawnChildFish());
}

engine::Routine SilentMaryBossController::SpawnChildFish() {
    if (!childFishConfig) co_return;
    ChildFishConfig config = *childFishConfig;
    co_await engine::WaitForSeconds(kReleaseDelay);
    int count = std::max(1, config.amount);
    for (int i = 0; i < count; ++i) {
        // Each release at a frame's end: a wait for the end of the frame that the timed wait resumed
        // in would put two fish into that one frame.
        co_await engine::EndOfFrame();
        engine::Vector3 at = transform()->position();
        engine::GameObject* go = engine::Instantiate(config.prefab, at, 0.f, nullptr);
        BotBase* fish = go ? go->GetComponent<BotBase>() : nullptr;
        if (!fish) {
            engine::Debug::LogWarning("Silent Mary: swarm template without a BotBase: " + config.prefab);
            if (go) engine::Destroy(go);
            co_return;
        }
        fish->Init(engine::Vector2(at), kSwarmSpeed);
    }
}
