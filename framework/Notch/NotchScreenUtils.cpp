/*
 * Compares the engine's safe area with the full screen size in pixels. Only the area's size is
 * used, so callers can't tell which edge the cut-out is on.
 */
#include "framework/Notch/NotchScreenUtils.h"

#include "engine/device/Device.h"

namespace Korvalkit::Notch {

engine::Vector2 NotchScreenUtils::GetAreaSafe() {
    engine::Rect safe = engine::Screen::safeArea();
    return {safe.width, safe.height};
}

bool NotchScreenUtils::IsNotchScreen(NotchScreenOrientaton orientation) {
    engine::Vector2 safe = GetAreaSafe();
    if (orientation == NotchScreenOrientaton::Portrait) return safe.y < static_cast<float>(engine::Screen::height());
    return safe.x < static_cast<float>(engine::Screen::width());
}

} // namespace Korvalkit::Notch
