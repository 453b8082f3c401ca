#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"

namespace MiniGame7 {

// A drawn ramp: a straight run of points 0.25 apart, drawn and collided along the same list.
class Line : public engine::Component {
public:
    static constexpr float RESOLUTION = 0.25f;

    engine::LineRenderer* lineRenderer = nullptr;
    engine::EdgeCollider2D* lineCollider = nullptr;
    engine::Rigidbody2D* lineRigidbody = nullptr;
    engine::HingeJoint2D* hingeJoint2D = nullptr; // at the start; off until the line turns physical
    engine::FixedJoint2D* fixedJoint2D = nullptr; // on a child put at the end
    std::vector<engine::Vector2> points;

    void Init(engine::Vector2 at);
    void SetPosition(engine::Vector2 p);
    void ActiveCollider(bool on);
    // The ramp turns into a heavy body hung on `anchor` at its start and held at its end.
    void ActivePhysics(engine::Rigidbody2D* anchor);
};

// A point a line can start or end at. It holds at most one line; the line belongs to the drawer's object.
class HingePoint : public engine::Component {
public:
    engine::Collider2D* pointCollider = nullptr;
    engine::Rigidbody2D* pointRigidbody = nullptr;
    engine::Ref<Line> line;

    // A step begins: the line this point holds goes, from every point holding it.
    void Init();
};

// Destroys a line once and clears every point that holds it, so no point keeps a gone line.
void DestroyLine(Line* line);

} // namespace MiniGame7

namespace engine {
class Camera;
}

namespace MiniGame7 {

// Draws lines between hinge points with the pointer: press near a point, drag, release near another.
class LineDrawer : public engine::Component {
public:
    std::function<void(Line*)> OnLineDraw;
    engine::Camera* cam = nullptr;
    std::function<Line*(engine::Vector2)> linePrefab; // builds a line under the drawer at a world point
    std::function<void()> onFirstPress;               // hides the hint

    void SetActiveDraw(bool on) { canDraw_ = on; }
    bool canDraw() const { return canDraw_; }
    void Update() override;

    void Press(engine::Vector2 at);
    void Hold(engine::Vector2 at);
    void Release(engine::Vector2 at);

private:
    engine::Ref<Line> currentLine_;
    engine::Ref<HingePoint> currentHingeJoint_;
    bool canDraw_ = true;
};

} // namespace MiniGame7
