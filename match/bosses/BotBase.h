#pragma once
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "match/fish/FishState.h"

namespace engine {
class Animator;
}

/*
 * A light fish that only swims about: it drifts from goal to goal inside the play area and turns
 * smoothly. The body of Silent Mary's swarm; the golden fish wanders by the same rule. It is not a
 * fish entity: it never enters the roster or the ranking.
 *
 * Lifecycle: instantiated -> Init (inited) -> swimming -> destroyed by a zombie burst, by Killed,
 * or with the match scene. While not inited or dead it does nothing.
 */
class BotBase : public engine::Component {
public:
    // ---- virtual operations, in slot order ----
    virtual void Init(engine::Vector2 position, float speed);
    void Update() override;
    virtual void Killed();
    // Heading: the direction scaled up then normalised (zero when negligible); an angle sets the goal angle.
    virtual void Move(engine::Vector2 direction, std::optional<float> angle = std::nullopt);
    // Swarm fish are not pooled: the object is destroyed.
    virtual void ReturnToPool();

    bool IsDead() const { return isDead; }
    // Stores the state and shows it (PlayState).
    void SetState(FishState state);
    // A uniform float in [5, 10].
    static float NextTimeInterval();

    engine::Event<BotBase*> OnKilled;
    engine::Ref<engine::Transform> root;
    engine::Ref<engine::Transform> fishRenderer;
    engine::Ref<engine::Animator> animator;
    engine::Vector2 nextPosition;
    bool isInited = false;
    bool isDead = false;
    float timeIntervalUpdate = 0;
    engine::Vector2 curDirection;
    float currentAngles = 0;
    engine::Vector3 rootAngles;
    engine::Vector3 rendererAngles;
    engine::Vector2 curPosition;
    float currentSpeed = 0;
    FishState fishState = FishState::Idle;

protected:
    // A new goal: the player's fish with a 20 % chance while it lives, otherwise a random point.
    virtual void RandomMove();
    // The animation of a state; a death also leaves a bite effect (SpawnBiteEffect).
    virtual void PlayState(FishState state);
    void SpawnBiteEffect();
    // One step along the heading, held inside the play area.
    void UpdatePosition(float dt);
    // Turns the root towards the goal angle by at most the tuning's rotate speed; mirrors the view.
    void UpdateRotation(float dt);
    void Place();
};
