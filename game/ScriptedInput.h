#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

// Input scripted on the command line for headless runs: taps on a named object or a window
// point, the back key, typed text, each on a given frame.
struct ScriptedInput {
    enum class Kind { TapObject, TapPoint, Key, Type };
    Kind kind = Kind::TapObject;
    std::string text;       // object name, key name or typed text
    engine::Vector2 point;  // window pixels, top-left origin
    int frame = 0;
};

// Reads the value of --tap, --key or --type ("<what>@<frame>"); false with a reason when it
// does not parse.
bool ParseScriptedInput(const std::string& flag, const std::string& value, ScriptedInput& out, std::string& error);

// Feeds the input queue with what `script` holds for `frame`; call before stepping that frame.
// A tap presses on its frame and releases on the next.
void FeedScriptedInput(const std::vector<ScriptedInput>& script, int frame);

// The active object called `name` on the highest canvas (the first found among equals).
engine::GameObject* FindTapTarget(const std::string& name);

} // namespace game
