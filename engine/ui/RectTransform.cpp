/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a local position.
 * Sizes are computed on demand from the parent's rectangle, while positions are stored in the
 * transform and must be placed again when the parent's rectangle changes; ApplyLayout does that
 * down the tree. The local position can also be changed from outside, so placedLocal_ remembers
 * the last one written here and SyncAnchored compares against it before the anchored position is
 * used.
 */
#include "engine/ui/RectTransform.h"

#include <memory>

namespace engine::ui {

// Climbs through the RectTransform ancestors on every call, as nothing is cached. Under a parent
// without a rectangle the anchors add nothing and the size is just the size delta.
Vector2 RectTransform::ParentSize() const {
    if (auto* p = RectOf(parent())) return p->rect().size();
    return {0, 0};
}

// The point, in the parent's local space, that the anchored position is measured from. For a 400 x
// 200 parent with a centred pivot, its minimum is (-200, -100), so anchors at (0, 1) give (-200,
// 100), the top-left corner.
Vector2 RectTransform::AnchorReference() const {
    Vector2 ps = ParentSize();
    Vector2 pmin{0, 0};
    if (auto* p = RectOf(parent())) pmin = p->rect().min();
    Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pmin.x + ps.x * a.x, pmin.y + ps.y * a.y};
}

// Someone may have moved the transform directly (tweens do): take the anchored position from it.
void RectTransform::SyncAnchored() const {
    Vector3 lp = localPosition();
    // Only x and y are compared, since layout leaves z alone.
    if (lp.x != placedLocal_.x || lp.y != placedLocal_.y) {
        Vector2 ref = AnchorReference();
        anchored_ = {lp.x - ref.x, lp.y - ref.y};
        placedLocal_ = lp;
    }
}

void RectTransform::CopyPose(const Transform& from) {
    Transform::CopyPose(from);
    auto* rect = dynamic_cast<const RectTransform*>(&from);
    if (!rect) return;
    SetAnchors(rect->anchorMin(), rect->anchorMax());
    SetPivot(rect->pivot());
    SetSizeDelta(rect->sizeDelta());
    // Comes last because the setters above may have derived an anchored position from the pose the
    // base class copied.
    SetAnchoredPosition(rect->anchoredPosition());
}

Vector2 RectTransform::anchoredPosition() const {
    SyncAnchored();
    return anchored_;
}

void RectTransform::Place() {
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    lp.x = ref.x + anchored_.x;
    lp.y = ref.y + anchored_.y;
    // Recorded so that the next SyncAnchored doesn't take this move for one made from outside.
    placedLocal_ = lp;
    SetLocalPosition(lp);
}

void RectTransform::ApplyLayout() {
    SyncAnchored();
    Place();
    // A child without a RectTransform ends the descent; rectangles below it don't depend on this
    // one's size.
    for (auto* c : children())
        if (auto* rt = RectOf(c)) rt->ApplyLayout();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // An outside move has to be read against the old anchors. Once they change, the reference
    // point differs and the same local position would give another offset. The other anchor, pivot
    // and size setters sync first too.
    SyncAnchored();
    anchorMin_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SyncAnchored();
    anchorMax_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
    SyncAnchored();
    anchorMin_ = mn;
    anchorMax_ = mx;
    ApplyLayout();
}
void RectTransform::SetPivot(Vector2 v) {
    SyncAnchored();
    pivot_ = v;
    ApplyLayout();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    SyncAnchored();
    sizeDelta_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Needs no sync, as the old value is overwritten, and no descent, as children are placed
    // relative to this transform.
    anchored_ = v;
    Place();
}
void RectTransform::PlaceAnchored(Vector2 v) {
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    // Comparing the anchored position alone isn't enough: the transform may have been moved
    // directly, or the parent may have changed the reference point.
    if (anchored_.x == v.x && anchored_.y == v.y && lp.x == placedLocal_.x && lp.y == placedLocal_.y &&
        lp.x == ref.x + v.x && lp.y == ref.y + v.y)
        return;
    SetAnchoredPosition(v);
}
void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchored_ = {0, 0};
    ApplyLayout();
}
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 ps = ParentSize();
    Vector2 sd = sizeDelta_;
    // Subtracts what the anchors already contribute. In a parent 400 wide, anchors 0.25 to 0.75
    // span 200, so a size of 300 needs a delta of 100.
    if (axis == 0) sd.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
    else sd.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

// With anchors 0 to 1 in a parent 400 wide and a delta of -20, the width is 380 and a centred
// pivot puts the left edge at -190.
Rect RectTransform::rect() const {
    Vector2 ps = ParentSize();
    float w = ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    return {TransformPoint({r.xMin(), r.yMin(), 0}), TransformPoint({r.xMin(), r.yMax(), 0}),
            TransformPoint({r.xMax(), r.yMax(), 0}), TransformPoint({r.xMax(), r.yMin(), 0})};
}

Rect RectTransform::WorldRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // All four corners are needed because a turned rectangle can have its extremes at any of them;
    // a 100 x 100 square turned 45 degrees is about 141 wide.
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool RectTransform::ScreenPointToLocalPointInRectangle(Vector2 screen, Vector2& local) const {
    Vector3 s = lossyScale();
    // A scale near zero can't be inverted; `local` is then left unchanged.
    if (std::fabs(s.x) < 1e-8f || std::fabs(s.y) < 1e-8f) return false;
    Vector3 p = InverseTransformPoint({screen.x, screen.y, 0});
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(screen, local)) return false;
    Rect r = rect();
    // Tested in local space, so turned rectangles work too. Edges count as inside, so a point on a
    // shared edge hits both neighbours.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

GameObject* CreateUIObject(const std::string& name, Transform* parent, bool active) {
    auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent, active);
    // Puts the new object at its anchors at once: with default anchors in a parent 400 wide whose
    // pivot is at the left edge, its x becomes 200.
    if (auto* rt = RectOf(go)) rt->ApplyLayout();
    return go;
}

} // namespace engine::ui
