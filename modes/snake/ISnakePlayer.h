#pragma once
#include "engine/core/GameObject.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
} // namespace engine
class FishBehavior;
class Trail;
class TrailMovement;

// What both snake controllers keep beside their fish: the growth routine and the rush remainder.
struct SnakeFields {
    engine::Ref<::TrailMovement> trailMovement; // set on the snake's template
    engine::RoutineId updateTrailCoroutine = 0;
    bool updatingTrail = false;
    int trailCountChanged = 0; // the target handed to the next growth routine; 0 at rest
    float RushingTime = 0;
    engine::Ref<engine::CircleCollider2D> _checkCollider;
    int mouthLayer = 0; // the mouth's layer before it went on "TrailHead"
};

// A snake: a fish that drags a segment list. Implemented by the snake player and the snake bot.
class ISnakePlayer {
public:
    virtual ~ISnakePlayer() = default;
    // The circle that sizes the blocked-move ray: the cached one, else the body's first circle.
    virtual engine::CircleCollider2D* CheckCollider() = 0;
    virtual FishBehavior* Owner() = 0;
    virtual ::TrailMovement* TrailMovement() = 0;
    virtual float RushingTime() = 0;
    virtual void SetRushingTime(float seconds) = 0;
    // List entries, head included; 0 without a list.
    virtual int TrailCount() = 0;
    virtual void OnMouthCollider2D(engine::Collider2D* collision) = 0;
    // The base move step: position += heading x speed x frame time.
    virtual void BaseIncreasePosition() = 0;
    // A body segment behind the head (SnakeBehaviour::AddTrail for this snake).
    virtual Trail* AddTrail(bool force) = 0;
    virtual SnakeFields& Snake() = 0;
};
