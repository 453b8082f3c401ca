#pragma once
#include "engine/core/GameObject.h"

class ISnakePlayer;
class TrailMovement;

// Building blocks of the snake variant's templates and their registration.
namespace SnakeParts {
constexpr const char* SEGMENT_TEMPLATE = "SnakeTrail";
// The segment list on a snake object, with its head segment as a child (added after the fish's own
// components, so the job is scheduled after the fish has moved).
TrailMovement* AddTrailMovement(engine::GameObject* snakeObject);
// The fish's own body goes back to a pool that ordinary fish share: its mouth gets its layer back.
void RestoreMouthLayer(ISnakePlayer& snake);
// "PlayerSnake", "botSnake", "SnakeTrail", "Sushi" and the match pools of the last three.
void Register();
} // namespace SnakeParts
