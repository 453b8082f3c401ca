#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Korvalkit::GUI {

// Local rotation angles (x, y, z) in degrees; x and y are the transform's flat tilt.
inline engine::Vector3 GetLocalEulerAngles(const engine::Transform* t) {
    if (!t) return {};
    engine::Vector2 tilt = t->localTilt();
    return {tilt.x, tilt.y, t->localEulerZ()};
}
inline void SetLocalEulerAngles(engine::Transform* t, engine::Vector3 e) {
    if (!t) return;
    if (e.x != t->localTilt().x || e.y != t->localTilt().y) t->SetLocalTilt({e.x, e.y});
    t->SetLocalEulerZ(e.z);
}

} // namespace Korvalkit::GUI
