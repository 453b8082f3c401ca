#pragma once
#include "engine/anim/Animation.h"

namespace Korvalkit::GUI {

// Screens use the engine's keyframe curves.
using Keyframe = engine::Keyframe;
using AnimationCurve = engine::AnimationCurve;

} // namespace Korvalkit::GUI
