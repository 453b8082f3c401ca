#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

// Input scripted on the command line for headless runs: taps on a named object or a window
// point, the back key, typed text, each on a given frame.
struct ScriptedInput {
    enum class Kind { TapObject, TapPoint, Key, Type, Drag };
    Kind kind = Kind::TapObject;
    std::string text;      // object name, key name or typed text; a drag's start name
    engine::Vector2 point; // window pixels, top-left origin; a drag's start point
    std::string toText;    // a drag's end name (empty: `toPoint`)
    engine::Vector2 toPoint;
    int frame = 0;
};

// Reads the value of --tap, --key, --type ("<what>@<frame>") or --drag ("<from>><to>@<frame>",
// each a name or "x,y"); false with a reason when it does not parse.
bool ParseScriptedInput(const std::string& flag, const std::string& value, ScriptedInput& out, std::string& error);

// Feeds the input queue with what `script` holds for `frame`; call before stepping that frame.
// A tap presses on its frame and releases on the next; a drag presses, moves in a straight line
// over 12 frames, then releases.
void FeedScriptedInput(const std::vector<ScriptedInput>& script, int frame);

// The active object called `name` on the highest canvas (the first found among equals).
engine::GameObject* FindTapTarget(const std::string& name);

// Screen pixels (bottom-left origin) of a named target: a UI object on the highest canvas, else an
// active world object seen through the main camera. False when none is found or it is off screen
// (logged with `what`, "tap" or "drag"; an empty `what` stays quiet).
bool ScreenPointOf(const std::string& name, const std::string& what, engine::Vector2& out);

inline constexpr int kDragFrames = 12;

} // namespace game
