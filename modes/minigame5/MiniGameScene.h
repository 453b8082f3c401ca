#pragma once
#include "modes/minigame5/GameController.h"

namespace MiniGame {

// Builds scene "MiniGame": camera, water, the columns' generator, player, boss, effects and panels.
GameController* BuildMiniGame5Scene();

} // namespace MiniGame
