#pragma once
#include <functional>

#include "engine/ui/Canvas.h"
#include "engine/ui/ThumbStick.h"

// The steering stick: dim while untouched, its ring jumps under the finger at touch-down and
// shows fully while held.
class FadingJoystick : public engine::ui::OnScreenStick {
public:
    float PercentFade = 0.4f; // the ring's opacity while untouched
    bool followFinger = true; // off: the ring stays put (the fixed stick)

    void Start() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;

    float Opacity() const { return group ? group->alpha : 1.f; }

private:
    engine::Ref<engine::ui::CanvasGroup> group;
    // A fixed stick touched away from its ring steers from where the finger came down.
    bool fromTouchPoint = false;
    engine::Vector2 touchOrigin;
};

// A full-screen catch area behind the controls: a press and drag anywhere that no button takes
// goes to the stick `Target` names, so steering starts wherever the finger lands.
class SteerAnywhere : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IPointerUpHandler {
public:
    std::function<FadingJoystick*()> Target;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    bool WantsUpdates() const override { return false; }

private:
    // The stick that took this touch: a switch of sticks mid-drag leaves the first one to finish.
    engine::Ref<FadingJoystick> active;
};
