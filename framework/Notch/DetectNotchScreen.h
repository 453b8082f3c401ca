#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "framework/Notch/NotchScreenUtils.h"

namespace Korvalkit::Notch {

// Keeps an interface element (with stretching anchors) clear of a display cut-out when it starts:
// portrait moves it down and shortens it; landscape insets it by half the missing width on each side.
class DetectNotchScreen : public engine::Component {
public:
    NotchScreenOrientaton GameOrientation = NotchScreenOrientaton::Portrait;
    engine::Vector3 offset{}; // only y is used

    void Start() override;
};

} // namespace Korvalkit::Notch
