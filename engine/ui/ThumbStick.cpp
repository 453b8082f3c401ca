/*
 * Turns a touch inside the stick's area into a direction and draws it by moving the knob and, in
 * dynamic mode, the ring. OnPointerDown places a dynamic ring and passes the event to OnDrag,
 * which computes input_ for the readers in the header. Release clears that input and returns the
 * ring to the position saved by Start, so Start has to run first.
 */
#include "engine/ui/ThumbStick.h"

#include <cmath>

namespace engine::ui {

void OnScreenStick::Start() {
    if (background) fixedPosition_ = background->anchoredPosition();
    if (handle) {
        handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        handle->SetAnchoredPosition({0, 0});
    }
}

Vector2 OnScreenStick::ScreenPointToAnchoredPosition(Vector2 screen) const {
    auto* area = RectOf(this);
    if (!area || !background) return {};
    Vector2 local;
    if (!area->ScreenPointToLocalPointInRectangle(screen, local)) return {};
    // Anchored positions are measured from the background's anchor reference in the area.
    Rect r = area->rect();
    Vector2 amin = background->anchorMin(), amax = background->anchorMax(), piv = background->pivot();
    // Stretched anchors are reduced to one point by the pivot: anchors 0 and 1 with pivot 0.5 give
    // the middle of the area.
    Vector2 ref{r.xMin() + r.width * (amin.x + (amax.x - amin.x) * piv.x),
                r.yMin() + r.height * (amin.y + (amax.y - amin.y) * piv.y)};
    return local - ref;
}

void OnScreenStick::OnPointerDown(PointerEventData& e) {
    held_ = true;
    if (mode == StickMode::Dynamic && background)
        background->SetAnchoredPosition(ScreenPointToAnchoredPosition(e.position));
    OnDrag(e);
}

void OnScreenStick::OnDrag(PointerEventData& e) {
    if (!background) return;
    held_ = true;
    isOnHandle = true;
    Rect ring = background->WorldRect();
    Vector2 centre = ring.center();
    Vector2 radius{ring.width / 2, ring.height / 2};
    if (radius.x <= 0 || radius.y <= 0) return;
    // In ring radii per axis, so 1 is the rim.
    Vector2 in{(e.position.x - centre.x) / radius.x, (e.position.y - centre.y) / radius.y};
    if (axisOptions == StickAxis::Horizontal) in.y = 0;
    if (axisOptions == StickAxis::Vertical) in.x = 0;
    float m = in.magnitude();
    if (mode == StickMode::Dynamic && m > moveThreshold) {
        // Drag the ring so the finger stays on its edge.
        Vector2 over = in.normalized() * (m - moveThreshold);
        Vector3 s = background->lossyScale();
        // Radii to pixels to local units: 0.5 too far with radius 100 and scale 2 shifts the ring
        // by 25.
        Vector2 shift{over.x * radius.x / (s.x != 0 ? s.x : 1), over.y * radius.y / (s.y != 0 ? s.y : 1)};
        background->SetAnchoredPosition(background->anchoredPosition() + shift);
    }
    if (m > deadZone) {
        if (m > 1) in = in.normalized();
    } else {
        in = {};
    }
    input_ = in;
    if (handle) {
        Vector2 size = background->size();
        handle->SetAnchoredPosition({in.x * size.x / 2 * handleRange, in.y * size.y / 2 * handleRange});
    }
}

void OnScreenStick::Release() {
    held_ = false;
    isOnHandle = false;
    input_ = {};
    if (handle) handle->SetAnchoredPosition({0, 0});
    if (mode == StickMode::Dynamic && background) background->SetAnchoredPosition(fixedPosition_);
}

void OnScreenStick::OnPointerUp(PointerEventData&) { Release(); }
void OnScreenStick::OnDisable() { Release(); }

float OnScreenStick::Snap(float v, bool horizontalAxis) const {
    if (v == 0) return 0;
    if (axisOptions == StickAxis::Both) {
        // Measured from the other axis: 10 degrees off vertical reads as x 0, while 45 degrees
        // keeps both, giving eight directions.
        float angle = Vector2::Angle(input_, horizontalAxis ? Vector2::up() : Vector2::right());
        if (angle < 22.5f || angle > 157.5f) return 0;
    }
    return v > 0 ? 1.f : -1.f;
}

} // namespace engine::ui
