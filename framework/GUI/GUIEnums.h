/*
 * Names the states and options of screen transitions. GUIHandlerBase compares GUIStatus by order,
 * so Invalid must stay the lowest value and Hidden the highest.
 */
#pragma once
#include <cstdint>

namespace Korvalkit::GUI {

enum class GUIStatus : int32_t { Invalid = 0, Ready = 1, Showing = 2, Showed = 3, Hiding = 4, Hidden = 5 };
enum class GUIAnimationType { None = 0, AnimationClip = 1, Scripting = 2 };
enum class GUIAnimShowHide {
    Direct = 0,
    MoveHorizontal = 1,
    MoveVertical = 2,
    RotateX = 3,
    RotateY = 4,
    RotateZ = 5,
    Zoom = 6
};
enum class GUIHideAction { Disable = 0, Destroy = 1 };
enum class EScreenType { Portrait = 0, Landscape = 1 };

} // namespace Korvalkit::GUI
