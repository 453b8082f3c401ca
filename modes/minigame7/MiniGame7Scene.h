#pragma once
#include <string>

#include "modes/minigame7/GameController.h"

namespace MiniGame7 {

// Scene "MiniGame7": the stored level's steps stacked downwards, each a pocket closed by a gate over a
// spike floor with a hole, hinge points to draw ramps between, and the reward under the last hole.
// Hinge points are named "HingePoint_<step>_<k>a" / "…b" for a step's intended line k (both from 1).
GameController* BuildMiniGame7Scene();

// The level laid out when a scene is built for `level` (unknown ids lay out level 1).
GameController* BuildMiniGame7Level(const std::string& level);

} // namespace MiniGame7
