#pragma once

// Builds the match scene "GamePlay": the controller first (it wakes before the bot manager), the
// play camera, the player's fish, the name-tag canvas, the HUD canvas with the steering stick,
// then the match pools.
namespace engine {
class GameObject;
}

namespace GamePlayScene {
// The player's template when the snake variant plays (registered by the mode).
constexpr const char* SnakePlayerTemplate = "PlayerSnake";
void Build();
// The player's view and the detection trigger bots look for, on the player's object.
void AddPlayerParts(engine::GameObject* player);
// Which layers the snake variant's chains and mouths meet: a chain ("Trail") meets mouths
// ("TrailHead") and pick-ups only; a mouth meets everything but another mouth.
void SetSnakeCollisionRows();
} // namespace GamePlayScene
