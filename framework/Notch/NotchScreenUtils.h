#pragma once
#include "engine/core/Math.h"

namespace Korvalkit::Notch {

enum class NotchScreenOrientaton { Landscape = 0, Portrait = 1 };

// Safe-area facts for screens with a cut-out.
class NotchScreenUtils {
public:
    // The safe area's width and height in pixels.
    static engine::Vector2 GetAreaSafe();
    // Portrait: the safe area is shorter than the screen; landscape: narrower.
    static bool IsNotchScreen(NotchScreenOrientaton orientation);
};

} // namespace Korvalkit::Notch
