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
    if (group) group->alpha = 1.f;
    held_ = true;
    // Handled as a drag at once so the heading follows the finger from the first frame.
    OnDrag(e);
}

void FadingJoystick::OnPointerUp(engine::ui::PointerEventData& e) {
    if (group) group->alpha = PercentFade;
    OnScreenStick::OnPointerUp(e);
}
