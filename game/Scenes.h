#pragma once
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/ScriptedInput.h"

namespace game {

struct RunOptions {
    bool headless = false;
    int frames = -1; // stop after this many frames; -1 runs until quit
    std::string screenshot;
    std::vector<ScriptedInput> script; // taps, keys and text on given frames
};

// Registers every scene of the game; the first registered one boots.
void RegisterScenes(engine::Runtime& runtime);
// Boots the first scene and runs the frame loop.
int Run(engine::Runtime& runtime, const RunOptions& options);

} // namespace game
