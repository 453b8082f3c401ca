/*
 * Logs the safe area and screen size at start, then adjusts this object's RectTransform once by
 * the difference between them. Later changes of orientation or safe area are not followed.
 */
#include "framework/Notch/DetectNotchScreen.h"

#include <cstdio>
#include <string>

#include "engine/core/Debug.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"

namespace Korvalkit::Notch {
namespace {
std::string VectorText(float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", x, y);
    return buf;
}
} // namespace

void DetectNotchScreen::Start() {
    engine::Vector2 safe = NotchScreenUtils::GetAreaSafe();
    const float screenW = static_cast<float>(engine::Screen::width());
    const float screenH = static_cast<float>(engine::Screen::height());
    const std::string& objName = gameObject()->name;
    engine::Debug::Log(objName + " ::areaSafe:: " + VectorText(safe.x, safe.y));
    engine::Debug::Log(objName + " ::screenSize:: " + VectorText(screenW, screenH));

    auto* rect = engine::ui::RectOf(this);
    if (!rect) return;
    engine::Vector2 pos = rect->anchoredPosition();
    engine::Vector2 size = rect->sizeDelta();
    if (GameOrientation == NotchScreenOrientaton::Portrait) {
        // With offset.y 0, a 2400 high screen and a 2300 high safe area, s is 25, giving a y
        // position of -9.375 and a height delta of -31.25.
        float s = offset.y + (screenH - safe.y) * 0.25f;
        rect->SetAnchoredPosition({pos.x, -0.375f * s});
        rect->SetSizeDelta({size.x, -1.25f * s});
    } else {
        // Screen width 2400 and safe width 2200 give b = 100, so the width delta is -200, centred
        // by x = 0.
        float b = (screenW - safe.x) * 0.5f;
        rect->SetAnchoredPosition({0, pos.y});
        rect->SetSizeDelta({-2 * b, size.y});
    }
}

} // namespace Korvalkit::Notch
