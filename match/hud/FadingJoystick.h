#pragma once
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
    void OnPointerUp(engine::ui::PointerEventData& e) override;

    float Opacity() const { return group ? group->alpha : 1.f; }

private:
    engine::Ref<engine::ui::CanvasGroup> group;
};
