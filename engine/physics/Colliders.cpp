/*
 * Turns collider settings and transforms into world-space shapes, and tells the physics world when
 * they need another look. Setters and transform moves only queue the collider; the world later
 * asks BuildShapes for circles, polygons or chains. The trigger flag is the exception, written
 * straight to the live fixtures.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Debug.h"

namespace engine {

// ---------------- colliders ----------------

Collider2D::~Collider2D() {
    if (registered_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(this);
}
void Collider2D::OnEnable() { PhysicsWorld::Get().Register(this); }
void Collider2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->Unregister(this);
}
void Collider2D::OnDestroy() { OnDisable(); }
void Collider2D::MarkDirty() {
    dirty_ = true;
    if (world_) world_->Queue(this);
}
void Collider2D::OnWatchedTransformMoved() {
    // Leaves dirty_ alone, unlike MarkDirty: a move need not change the shape in the body's frame,
    // so it only asks for a check.
    if (world_) world_->Queue(this);
}
void Collider2D::SetIsTrigger(bool v) {
    if (isTrigger_ == v) return;
    isTrigger_ = v;
    for (auto* f : fixtures_) f->SetSensor(v);
    // A body at rest that now blocks can be woken by Box2D: the step looks at it again.
    if (world_ && body_) world_->Stir(body_);
}
void Collider2D::SetOffset(Vector2 v) {
    offset_ = v;
    MarkDirty();
}
bool Collider2D::OverlapPoint(Vector2 point) const {
    // Pending moves are synced first, or the test would use old poses. With autoSyncTransforms
    // off, the caller has to sync.
    if (auto* w = PhysicsWorld::Find(); w && Physics2D::autoSyncTransforms) w->Sync();
    // Box2D chains have no inside, so an edge collider never contains a point.
    for (auto* f : fixtures_)
        if (f->TestPoint(B(point))) return true;
    return false;
}

// Reuses the slot at count if an earlier build left one, and clear() keeps the capacity of its
// points. The returned reference holds only until the next Add, which may move the items.
Collider2D::WorldShape& Collider2D::ShapeList::Add(WorldShape::Kind kind) {
    if (count == items.size()) items.emplace_back();
    WorldShape& w = items[count++];
    w.kind = kind;
    w.points.clear();
    w.radius = 0;
    return w;
}

void CircleCollider2D::SetRadius(float r) {
    // Written as a negated test so that NaN is caught as well as negative values; both become 0.
    if (!(r >= 0)) {
        Debug::LogWarning("[Physics2D] bad circle radius on " + name);
        r = 0;
    }
    radius_ = r;
    MarkDirty();
}
void CircleCollider2D::BuildShapes(ShapeList& out) const {
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    WorldShape& w = out.Add(WorldShape::Circle);
    w.points.push_back(Vector2(t->TransformPoint(Vector3(offset()))));
    // A circle can't become an ellipse, so the larger axis scale wins: radius 0.5 under scale (2,
    // -3) gives 1.5.
    w.radius = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}
void BoxCollider2D::SetSize(Vector2 s) {
    size_ = s;
    MarkDirty();
}
void BoxCollider2D::BuildShapes(ShapeList& out) const {
    Transform* t = transform();
    Vector2 h = size_ * 0.5f, o = offset();
    WorldShape& w = out.Add(WorldShape::Polygon);
    // Corners run counterclockwise from the lower left: size (2, 1) with offset (1, 0) spans (0,
    // -0.5) to (2, 0.5) before the transform adds rotation and scale.
    for (Vector2 c : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
        w.points.push_back(Vector2(t->TransformPoint(Vector3(o + c))));
}
void PolygonCollider2D::SetPoints(std::vector<Vector2> pts) {
    points_ = std::move(pts);
    MarkDirty();
}
void PolygonCollider2D::BuildShapes(ShapeList& out) const {
    Transform* t = transform();
    WorldShape& w = out.Add(WorldShape::Polygon);
    for (auto& p : points_) w.points.push_back(Vector2(t->TransformPoint(Vector3(p + offset()))));
}
void EdgeCollider2D::SetPoints(std::vector<Vector2> pts) {
    // Only a warning: the short list is still stored and queued.
    if (pts.size() < 2) Debug::LogWarning("[Physics2D] edge collider " + name + " needs two points");
    points_ = std::move(pts);
    MarkDirty();
}
void EdgeCollider2D::BuildShapes(ShapeList& out) const {
    Transform* t = transform();
    WorldShape& w = out.Add(WorldShape::Chain);
    for (auto& p : points_) w.points.push_back(Vector2(t->TransformPoint(Vector3(p + offset()))));
}

} // namespace engine
