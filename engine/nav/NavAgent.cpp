/*
 * Couples an object's transform to a PathMover: Update passes outside moves to the mover, ticks it
 * and writes the new x and y back, keeping z.
 */
#include "engine/nav/NavAgent.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

Vector3 NavAgent::destination() const {
    Vector2 d = mover.destination();
    return {d.x, d.y, transform()->position().z};
}

void NavAgent::Teleport(Vector3 position, bool clearPath) {
    transform()->SetPosition(position);
    // Recording the spot here keeps the next Update from taking this jump for an outside move.
    lastPlaced_ = position;
    mover.Teleport(position, clearPath);
}

void NavAgent::Awake() {
    lastPlaced_ = transform()->position();
    mover.SetPosition(lastPlaced_);
}

void NavAgent::Update() {
    Vector3 now = transform()->position();
    if (now != lastPlaced_) mover.SetPosition(now); // something else moved the object
    Vector2 p = mover.Tick(Time::deltaTime());
    Vector3 placed{p.x, p.y, now.z};
    transform()->SetPosition(placed);
    lastPlaced_ = placed;
    Vector2 v = mover.velocity();
    // At speeds up to 0.0001 the old heading stays; velocity (0, 1) gives 90 degrees.
    if (updateRotation && v.sqrMagnitude() > 1e-8f) transform()->SetEulerZ(std::atan2(v.y, v.x) * Mathf::Rad2Deg);
}

} // namespace engine
