/*
 * Dims and moves the on-screen stick's ring around touches, leaving the steering itself to
 * OnScreenStick. Pointer-down decides how the drags that follow are read, and pointer-up clears
 * that choice. SteerAnywhere passes touches from a larger area to the same three handlers.
 */
#include "match/hud/FadingJoystick.h"

#include "engine/ui/RectTransform.h"

void FadingJoystick::Start() {
    OnScreenStick::Start();
    if (!background) return;
    engine::GameObject* ring = background->gameObject();
    auto* g = ring->GetComponent<engine::ui::CanvasGroup>();
    if (!g) g = ring->AddComponent<engine::ui::CanvasGroup>();
    group.Reset(g);
    g->alpha = PercentFade;
}

void FadingJoystick::OnPointerDown(engine::ui::PointerEventData& e) {
    if (background && followFinger) background->SetAnchoredPosition(ScreenPointToAnchoredPosition(e.position));
    fromTouchPoint = !followFinger && background && !background->WorldRect().Contains(e.position);
    touchOrigin = e.position;
    if (group) group->alpha = 1.f;
    held_ = true;
    // Handled as a drag at once so the heading follows the finger from the first frame.
    OnDrag(e);
}

void FadingJoystick::OnDrag(engine::ui::PointerEventData& e) {
    if (!fromTouchPoint || !background) {
        OnScreenStick::OnDrag(e);
        return;
    }
    // The ring stays where it is; the finger's way from its touch-down point is read on the ring.
    engine::ui::PointerEventData moved = e;
    // With the ring's centre at (290, 330), a touch at (100, 500) dragged to (130, 500) is read as
    // (320, 330), 30 to the right.
    moved.position = background->WorldRect().center() + (e.position - touchOrigin);
    OnScreenStick::OnDrag(moved);
}

void FadingJoystick::OnPointerUp(engine::ui::PointerEventData& e) {
    if (group) group->alpha = PercentFade;
    fromTouchPoint = false;
    OnScreenStick::OnPointerUp(e);
}

void SteerAnywhere::OnPointerDown(engine::ui::PointerEventData& e) {
    FadingJoystick* stick = Target ? Target() : nullptr;
    // Chosen once per touch; a missing or disabled stick leaves it empty, and the drag and release
    // then do nothing.
    active.Reset(stick && stick->isActiveAndEnabled() ? stick : nullptr);
    if (FadingJoystick* s = active.get()) s->OnPointerDown(e);
}

void SteerAnywhere::OnDrag(engine::ui::PointerEventData& e) {
    if (FadingJoystick* s = active.get()) s->OnDrag(e);
}

void SteerAnywhere::OnPointerUp(engine::ui::PointerEventData& e) {
    if (FadingJoystick* s = active.get()) s->OnPointerUp(e);
    active.Reset();
}
