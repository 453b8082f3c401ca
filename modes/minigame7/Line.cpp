/*
 * Turns pointer drags into straight ramps between hinge points. While drawing is on, Update passes
 * the pointer's world position to Press, Hold or Release: a press near a point creates a line
 * there, holding stretches it, and releasing near another point keeps it while releasing elsewhere
 * destroys it. OnLineDraw is told of either result, with null for the second. Removal goes through
 * DestroyLine, because two points can hold the same line.
 */
#include "modes/minigame7/Line.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"

namespace MiniGame7 {

void Line::Init(engine::Vector2 at) {
    points = {at};
    if (lineRenderer) lineRenderer->SetPositions({engine::Vector3(at)});
    if (lineCollider) {
        // The points are world points: a collider on its own child sits at the world origin.
        if (lineCollider->gameObject() != gameObject()) lineCollider->transform()->SetPosition({0, 0, 0});
        lineCollider->SetPoints(points.size() >= 2 ? points : std::vector<engine::Vector2>{at, at});
        // Off while the line is dragged, so nothing rests on it and PointNear does not find it in
        // place of a point.
        lineCollider->SetEnabled(false);
    }
    if (lineRigidbody) lineRigidbody->SetBodyType(engine::RigidbodyType2D::Kinematic);
    if (fixedJoint2D) fixedJoint2D->gameObject()->SetActive(false);
}

void Line::SetPosition(engine::Vector2 p) {
    if (points.empty()) return;
    if (lineRenderer && lineRenderer->positionCount() > 0) {
        engine::Vector3 last = lineRenderer->GetPosition(lineRenderer->positionCount() - 1);
        // Measured from the last drawn point: a pointer within 0.25 of it changes nothing.
        if (engine::Vector2::Distance({last.x, last.y}, p) <= RESOLUTION) return;
    }
    const engine::Vector2 s = points.front();
    const float dist = engine::Vector2::Distance(s, p);
    const engine::Vector2 d = dist > 0.00001f ? (p - s) / dist : engine::Vector2{0, 0};
    // Four points per unit, counting the start: a distance of 3 gives 12, the last at 2.75. Two is
    // the minimum, as an edge needs both ends.
    const int n = static_cast<int>(std::nearbyint(4.f * dist)); // halves to even
    const int count = n > 2 ? n : 2;
    points.clear();
    std::vector<engine::Vector3> drawn;
    for (int k = 0; k < count; ++k) {
        points.push_back(s + d * (RESOLUTION * static_cast<float>(k)));
        drawn.emplace_back(points.back());
    }
    if (lineRenderer) lineRenderer->SetPositions(drawn);
    if (lineCollider) lineCollider->SetPoints(points);
}

void Line::ActiveCollider(bool on) {
    if (lineCollider) lineCollider->SetEnabled(on);
}

void Line::ActivePhysics(engine::Rigidbody2D* anchor) {
    if (lineRigidbody) {
        lineRigidbody->SetBodyType(engine::RigidbodyType2D::Dynamic);
        lineRigidbody->SetMass(10);
    }
    if (hingeJoint2D) {
        hingeJoint2D->SetConnectedBody(anchor);
        hingeJoint2D->SetEnabled(true);
    }
    if (fixedJoint2D && !points.empty()) {
        // Moved while its object is still inactive, so the joint comes to life at the ramp's end.
        fixedJoint2D->transform()->SetPosition(engine::Vector3(points.back()));
        fixedJoint2D->gameObject()->SetActive(true);
    }
    engine::Debug::Log("ActivePhysics!");
}

void HingePoint::Init() { DestroyLine(line.get()); }

void DestroyLine(Line* line) {
    // A null or gone line is accepted, so callers pass what a point holds without checking.
    if (!line || !line->alive()) return;
    for (auto* point : engine::FindObjectsOfType<HingePoint>(true))
        if (point->line == line) point->line.Reset();
    engine::Destroy(line->gameObject());
}

} // namespace MiniGame7

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace MiniGame7 {

namespace {
HingePoint* PointNear(engine::Vector2 at) {
    // Looks at a single collider within 1 unit; if that is not a hinge point, the answer is null.
    engine::Collider2D* hit = engine::Physics2D::OverlapCircle(at, 1.f);
    if (!hit || hit->gameObject()->CompareTag("BorderLine")) return nullptr;
    return hit->gameObject()->GetComponent<HingePoint>();
}
} // namespace

void LineDrawer::Update() {
    if (!canDraw_ || !cam) return;
    const engine::Vector3 w = cam->ScreenToWorldPoint(engine::Input::mousePosition());
    const engine::Vector2 at{w.x, w.y};
    if (!currentHingeJoint_ && engine::Input::GetMouseButtonDown(0)) {
        Press(at);
        return;
    }
    if (engine::Input::GetMouseButton(0)) Hold(at);
    else if (currentHingeJoint_) Release(at);
}

void LineDrawer::Press(engine::Vector2 at) {
    HingePoint* start = PointNear(at);
    if (!start || !linePrefab) return;
    const engine::Vector3 p = start->transform()->position();
    Line* line = linePrefab({p.x, p.y});
    if (!line) return;
    // The new line is built before the old one goes, so a failed build leaves the old line in
    // place. DestroyLine clears start->line and therefore has to run before the Reset.
    DestroyLine(start->line.get());
    start->line.Reset(line);
    currentHingeJoint_.Reset(start);
    currentLine_.Reset(line);
    if (onFirstPress) onFirstPress();
}

void LineDrawer::Hold(engine::Vector2 at) {
    if (currentLine_) currentLine_->SetPosition(at);
}

void LineDrawer::Release(engine::Vector2 at) {
    HingePoint* start = currentHingeJoint_.get();
    if (!start) return; // nothing was started
    HingePoint* end = PointNear(at);
    Line* line = currentLine_.get();
    if (end && end != start && line) {
        // An end point that held a line gives it up and holds the new one; an empty one holds none.
        if (end->line) {
            DestroyLine(end->line.get());
            end->line.Reset(line);
        }
        const engine::Vector3 p = end->transform()->position();
        // Aims the ramp at the point's centre, not at where the pointer was let go.
        line->SetPosition({p.x, p.y});
        line->ActiveCollider(true);
    } else {
        DestroyLine(start->line.get());
        line = nullptr;
    }
    // Cleared ahead of the callback, which may turn drawing off, so no drag is left half open.
    currentLine_.Reset();
    currentHingeJoint_.Reset();
    if (OnLineDraw) OnLineDraw(line);
}

} // namespace MiniGame7
