#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

/*
 * On Silent Mary's body: each entry releases a swarm of small wanderers, half a second after the
 * boss comes, one per frame. The first entry takes the first swarm, the second the next, and every
 * later one the last. The swarm fish live at the scene root and are not pooled.
 */
class SilentMaryBossController : public engine::Component {
public:
    struct ChildFishConfig {
        int amount = 0;
        std::string prefab; // a template carrying a BotBase
    };
    static constexpr float kSwarmSpeed = 12;
    static constexpr float kReleaseDelay = 0.5f;

    std::vector<ChildFishConfig> childFishConfigs;
    std::optional<ChildFishConfig> childFishConfig;
    std::optional<engine::RoutineId> spawnFishCoroutine;

    // `appearTime`: the number of bosses that entered before this one.
    void Init(int appearTime);

private:
    engine::Routine SpawnChildFish();
};
