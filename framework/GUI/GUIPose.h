#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Korvalkit::GUI {

// The 2D transform turns about z only; the x and y angles that screen motions tilt by are kept here.
class LocalTilt : public engine::Component {
public:
    float x = 0, y = 0;
    bool WantsUpdates() const override { return false; }
};

// Local rotation angles (x, y, z) in degrees.
inline engine::Vector3 GetLocalEulerAngles(const engine::Transform* t) {
    if (!t) return {};
    const LocalTilt* tilt = t->gameObject()->GetComponent<LocalTilt>();
    return {tilt ? tilt->x : 0.f, tilt ? tilt->y : 0.f, t->localEulerZ()};
}
inline void SetLocalEulerAngles(engine::Transform* t, engine::Vector3 e) {
    if (!t) return;
    LocalTilt* tilt = t->gameObject()->GetComponent<LocalTilt>();
    if (!tilt && (e.x != 0.f || e.y != 0.f)) tilt = t->gameObject()->AddComponent<LocalTilt>();
    if (tilt) {
        tilt->x = e.x;
        tilt->y = e.y;
    }
    t->SetLocalEulerZ(e.z);
}

} // namespace Korvalkit::GUI
