#pragma once
#include "modes/minigame6/MiniGame6Controller.h"

namespace MiniGame {

// Scene "MiniGame6": the touch camera, the controller (also the nodes' host), the generator with the
// maps "mg6_map_1" and "mg6_map_2", the player on its path-finding agent, the boss, hints and panels.
// Nodes are named "Node_<generateId>".
MiniGame6Controller* BuildMiniGame6Scene();

} // namespace MiniGame
