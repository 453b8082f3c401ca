#pragma once
#include "engine/ui/EventSystem.h"

namespace engine::ui {

enum class StickAxis { Both, Horizontal, Vertical };
enum class StickMode { Fixed, Dynamic };

// On-screen thumb stick. The stick's own rectangle is its touch area; `background` is the ring and
// `handle` the knob inside it. Fixed sticks keep the ring in place; dynamic ones put it under the
// finger at touch-down and drag it along when the finger goes past the ring.
class OnScreenStick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    StickMode mode = StickMode::Fixed;
    StickAxis axisOptions = StickAxis::Both;
    float handleRange = 1.f;   // knob travel in ring radii
    float deadZone = 0.f;      // deflections below this read as zero
    float moveThreshold = 1.f; // dynamic: ring follows beyond this many radii
    bool snapX = false, snapY = false;

    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    float Horizontal() const { return snapX ? Snap(input_.x, true) : input_.x; }
    float Vertical() const { return snapY ? Snap(input_.y, false) : input_.y; }
    // True while a finger is on the stick and has moved it since touching down.
    bool isOnHandle = false;
    bool isHeld() const { return held_; }

    void Start() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;

    // A screen point as an anchored position for `background` inside the stick's area.
    Vector2 ScreenPointToAnchoredPosition(Vector2 screen) const;

protected:
    void Release();
    float Snap(float v, bool horizontalAxis) const;
    Vector2 input_{};
    bool held_ = false;
    Vector2 fixedPosition_{};
};

} // namespace engine::ui
