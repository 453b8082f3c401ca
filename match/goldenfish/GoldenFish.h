#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"

/*
 * A golden fish of the match: eaten by a fish, it hands that fish its booster. Only what the fish
 * entity reads lives here; the swimming and spawning build on it.
 */
class GoldenFish : public engine::Component {
public:
    enum class GoldenFishBooster : int32_t {
        None = 0,
        Immortal10s = 1,
        Suriken = 2,
        x3Point = 3,
        ActiveGun = 4,
        LegendaryDemon = 5,
        LegendaryAngel = 6,
        Minigame2Fish = 7,
    };

    GoldenFishBooster booster = GoldenFishBooster::None;
    bool isDead = false;

    // Eaten: marks the golden fish dead so a second eater in the same frame gets nothing.
    virtual void Killed() { isDead = true; }
};
