#pragma once
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {

// A Transform with a rectangle laid out inside its parent's rectangle. World space of UI objects is
// screen pixels (origin bottom-left): a canvas scales its root so children can use reference units.
class RectTransform : public Transform {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // The same, but leaves the transform untouched when it already stands there.
    void PlaceAnchored(Vector2 v);
    // Stretch to fill the parent (anchors 0..1, no size delta, centred).
    void Stretch();
    // Sets the size along one axis (0 x, 1 y) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in local space (pivot at the origin).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Corners in world space (screen pixels): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners.
    Rect WorldRect() const;
    // True when the screen point falls inside the rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;
    // Screen point into this rectangle's local space (pivot at the origin).
    bool ScreenPointToLocalPointInRectangle(Vector2 screen, Vector2& local) const;

    // Re-places this rectangle and its descendants after a parent size change.
    void ApplyLayout();

    std::unique_ptr<Transform> NewOfSameKind() const override { return std::make_unique<RectTransform>(); }
    void CopyPose(const Transform& from) override;

private:
    Vector2 ParentSize() const;
    Vector2 AnchorReference() const;
    void Place();
    void SyncAnchored() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchored_{};
    mutable Vector3 placedLocal_{};
};

// Creates an object with a RectTransform (a scene root when parent is null).
GameObject* CreateUIObject(const std::string& name, Transform* parent = nullptr, bool active = true);
inline RectTransform* RectOf(Transform* t) { return t ? detail::CastComponent<RectTransform>(t) : nullptr; }
inline RectTransform* RectOf(const Component* c) { return c ? RectOf(c->transform()) : nullptr; }
inline RectTransform* RectOf(const GameObject* g) { return g ? RectOf(g->transform()) : nullptr; }

} // namespace engine::ui
