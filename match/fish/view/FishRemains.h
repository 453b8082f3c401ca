#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteRenderer;
class ParticleSystem;
} // namespace engine

// Both remains return to their pool 2 s after they are shown; the return is a routine of the piece,
// so it dies with that life.
constexpr float RemainsLifetime = 2.f;

// Gives a remains object back: under the pool manager's object, inactive.
void ReturnRemainToPool(engine::GameObject* go);

// A meat piece a dead fish leaves: it drifts out from the fish and fades.
class FishMeat : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    // The colour it shows at rest: procedural art carries its colour in the tint, where a drawn
    // sprite would rest at white.
    engine::Color restColor = engine::Color::white();

    void OnEnable() override;
    // Only while the play area exists: moves over `timeFloat` s to 1..4 units from `centerPos` at an
    // angle in [angleMin, angleMax] degrees.
    void InitWithDriftDelay(engine::Vector2 centerPos, float timeFloat, float angleMin, float angleMax);
};

// The skeleton a dead fish leaves.
class FishBone : public engine::Component {
public:
    void OnEnable() override;
};

// Restarts a particle effect every time its object is shown.
class ParticleSystemResetPerEnable : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> particle;
    void OnEnable() override;
};

// The remains' templates: "fishMeat1".."fishMeat3", "sharkBone", "redBossBone".
void RegisterRemainsTemplates();
