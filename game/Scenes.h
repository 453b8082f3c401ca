#pragma once
#include <string>

#include "engine/core/Runtime.h"

namespace game {

struct RunOptions {
    bool headless = false;
    int frames = -1;  // stop after this many frames; -1 runs until quit
    std::string screenshot;
};

// Registers every scene of the game; the first registered one boots.
void RegisterScenes(engine::Runtime& runtime);
// Boots the first scene and runs the frame loop.
int Run(engine::Runtime& runtime, const RunOptions& options);

} // namespace game
