#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "match/bosses/BotBase.h"

namespace engine {
class ParticleSystem;
}

/*
 * A golden fish of the match: a small harmless wanderer that any fish may eat to take the booster
 * it carries. It swims like the swarm fish but always to random points, plays "Idle", "Swim",
 * "SwimFast" and "Flash", trails particles while enabled, keeps a pointer at the screen edge while
 * it is off screen and goes back to its pool when eaten. The cursed fish of the boss-time
 * challenge is one too (booster Minigame2Fish).
 *
 * Lifecycle: pooled (inactive) -> Init (id, position, speed) -> wandering -> Killed (flash, bite,
 * OnKilled, back in its pool) or left in the arena when the match ends.
 */
class GoldenFish : public BotBase {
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

    // What the fish that eats it takes; set in the template.
    GoldenFishBooster booster = GoldenFishBooster::None;
    // The edge pointer shown while the fish is off screen (may be absent).
    engine::Ref<engine::GameObject> SignTran;
    engine::Ref<engine::ParticleSystem> trail;

    // The pool name the fish came from.
    const std::string& id() const { return id_; }

    using BotBase::Init;
    void Init(const std::string& poolId, engine::Vector2 position, float speed);
    // Eaten (or ended with its challenge): flash, bite effect, OnKilled, back in its pool. Once per life.
    void Killed() override;
    // Pooled: back under the pools' container, inactive.
    void ReturnToPool() override;

    void OnEnable() override;
    void LateUpdate() override;

protected:
    // Always a random point of the play area: a golden fish never homes in on the player.
    void RandomMove() override;
    void PlayState(FishState state) override;

private:
    std::string id_;
};
