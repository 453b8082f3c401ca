#pragma once

// Builds the match scene "GamePlay": the controller first (it wakes before the bot manager), the
// play camera, the player's fish, the name-tag canvas, the HUD canvas with the steering stick,
// then the match pools.
namespace GamePlayScene {
void Build();
} // namespace GamePlayScene
