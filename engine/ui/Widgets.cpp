/*
 * Implements the interactive widgets on a shared base that turns pointer flags and interactability
 * into a visual state. Pointer events set the flags and call ApplyState, which also runs on
 * updates, so a change in a canvas group shows without an event. Toggle, Slider and InputField
 * each funnel changes through one setter that stores the value, refreshes the visuals and then
 * tells listeners, who therefore read the new value. Toggles in a group call each other through
 * it, and all input fields share a single focus reference.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Debug.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

// ---- Selectable ----
bool Selectable::IsInteractable() const {
    return interactable_ && gameObject() && CanvasGroup::EffectiveInteractable(gameObject());
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats highlighted. A
// held pointer that slides off still counts as pressed, because leaving clears only
// pointerInside_.
Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
    ApplyState();
}

void Selectable::OnDisable() {
    // A disabled widget may miss the matching up or exit event, so both flags are dropped to keep
    // it from coming back pressed or highlighted.
    pointerDown_ = false;
    pointerInside_ = false;
    ApplyState();
}

void Selectable::ApplyState() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    State s = CurrentState();
    if (transition == Transition::ColorTint) {
        // Only the tint is written, so the graphic's own colour survives state changes.
        g->tint = s == State::Disabled      ? colors.disabledColor
                  : s == State::Pressed     ? colors.pressedColor
                  : s == State::Highlighted ? colors.highlightedColor
                                            : colors.normalColor;
    } else if (transition == Transition::SpriteSwap) {
        auto* img = dynamic_cast<Image*>(g);
        if (!img) return;
        // The sprite is remembered on the first pass, before a state sprite can replace it. Later
        // passes restore it for Normal and for states that have no sprite of their own.
        if (!baseSpriteKnown_) {
            baseSprite_ = img->sprite;
            baseSpriteKnown_ = true;
        }
        SpritePtr want = s == State::Disabled      ? spriteState.disabledSprite
                         : s == State::Pressed     ? spriteState.pressedSprite
                         : s == State::Highlighted ? spriteState.highlightedSprite
                                                   : nullptr;
        img->sprite = want ? want : baseSprite_;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
    ApplyState();
}
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState();
}

// ---- Button ----
void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}
void Button::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) onPress.Invoke();
}
void Button::OnPointerUp(PointerEventData& e) {
    // Read before the base call clears the flag; otherwise onRelease would never fire. A release
    // without a press on this button is ignored.
    bool wasDown = pointerDown_;
    Selectable::OnPointerUp(e);
    if (wasDown && IsInteractable()) onRelease.Invoke();
}
void Button::OnPointerExit(PointerEventData& e) {
    Selectable::OnPointerExit(e);
    onExit.Invoke();
}

// ---- ToggleGroup ----
void ToggleGroup::Register(Toggle* t) {
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}
void ToggleGroup::Unregister(Toggle* t) {
    // Dead references are swept out along with the toggle that leaves.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}
std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r) out.push_back(r.get());
    return out;
}
bool ToggleGroup::AnyTogglesOn() const {
    for (auto* t : Toggles())
        if (t->isOn()) return true;
    return false;
}
void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    // Toggles() returns a fresh vector, so listeners that register or unregister toggles do not
    // disturb this loop. Toggles that are already off get no callback.
    for (auto* t : Toggles())
        if (t != on) t->Set(false, sendCallback && t->isOn());
}

// ---- Toggle ----
void Toggle::SetGroup(ToggleGroup* g) {
    if (group_) group_->Unregister(this);
    group_.Reset(g);
    if (g) {
        g->Register(this);
        // A toggle that joins while on switches the others off without callbacks.
        if (isOn_) g->NotifyToggleOn(this, false);
    }
}

void Toggle::Set(bool v, bool notify) {
    if (isOn_ == v) {
        UpdateGraphic();
        return;
    }
    // The last toggle of a group that may not be empty stays on.
    if (!v && group_ && !group_->allowSwitchOff && notify) {
        bool otherOn = false;
        for (auto* t : group_->Toggles())
            if (t != this && t->isOn()) otherOn = true;
        if (!otherOn) return;
    }
    // Must be set before the group is told. When B goes on while A is on, A's own check has to
    // find B on, or A would refuse to go off. A's callback then comes before B's.
    isOn_ = v;
    UpdateGraphic();
    if (v && group_) group_->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::Start() { UpdateGraphic(); }
void Toggle::Update() {
    Selectable::Update();
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnDestroy() {
    if (group_) group_->Unregister(this);
}

// ---- Slider ----
void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no position to compute, so it counts as the start.
    if (maxValue == minValue) return 0.f;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::Set(float v, bool notify) {
    // The limits are sorted for the clamp, so a slider may run from a larger minValue down to a
    // smaller maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

// Places fill and handle by anchors along the slider's axis and leaves the other axis alone. A
// value of 2.5 in 0 to 10 gives n = 0.25: the fill spans 0 to 0.25, or 0.75 to 1 when reversed. A
// Filled image takes n as its fill amount instead.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    auto set = [&](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (auto* fill = fillRect.get()) {
        if (auto* img = fill->gameObject()->GetComponent<Image>(); img && img->type == ImageType::Filled) {
            img->fillAmount = n;
        } else {
            Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
            if (reversed) {
                set(mn, 1 - n);
                set(mx, 1);
            } else {
                set(mn, 0);
                set(mx, n);
            }
            fill->SetAnchors(mn, mx);
        }
    }
    if (auto* h = handleRect.get()) {
        Vector2 mn = h->anchorMin(), mx = h->anchorMax();
        float f = reversed ? 1 - n : n;
        set(mn, f);
        set(mx, f);
        h->SetAnchors(mn, mx);
    }
}

void Slider::FromPointer(Vector2 screen) {
    auto* rt = RectOf(this);
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPointInRectangle(screen, local)) return;
    Rect r = rt->rect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Measured from the rect's low edge, since local coordinates need not start at 0: 50 units
    // into a width of 200 gives 0.25, or 0.75 when reversed. SetNormalizedValue clamps the result,
    // so dragging past an end stays at that end.
    float n = vertical ? (r.height > 0 ? (local.y - r.yMin()) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.xMin()) / r.width : 0);
    if (reversed) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}
void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

// ---- InputField ----
namespace {
Ref<InputField>& focusedField() {
    static Ref<InputField> f;
    return f;
}
} // namespace

InputField* InputField::Focused() { return focusedField().get(); }

std::string InputField::Limit(const std::string& t) const {
    // Length and cut both count code points, so a multi-byte character is not split.
    if (characterLimit > 0 && Utf8Length(t) > static_cast<size_t>(characterLimit))
        return Utf8Prefix(t, static_cast<size_t>(characterLimit));
    return t;
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    text_ = Limit(t);
    UpdateLabel();
}
void InputField::SetText(const std::string& t) {
    std::string next = Limit(t);
    bool changed = next != text_;
    text_ = next;
    // Refreshed even when the text is unchanged: input typed at the character limit adds nothing,
    // but its cleared composition must still leave the label.
    UpdateLabel();
    if (changed) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    // The old field ends its edit first, so its onEndEdit runs before this field holds the focus.
    if (InputField* other = Focused(); other && other != this) other->DeactivateInputField();
    focusedField().Reset(this);
}

void InputField::DeactivateInputField() {
    if (Focused() != this) return;
    // Focus is released before onEndEdit, so a listener that deactivates the field again returns
    // early. Unfinished composition is dropped and does not reach the text.
    focusedField().Reset();
    composition_.clear();
    UpdateLabel();
    onEndEdit.Invoke(text_);
}

void InputField::ProcessTextInput(const std::string& utf8) {
    if (!isFocused()) return;
    // Committed text takes the place of the composition; keeping both would show it twice.
    composition_.clear();
    std::string clean;
    for (char c : utf8)
        if (c != '\n' && c != '\r') clean += c; // one line: a newline is not text
    SetText(text_ + clean);
}

void InputField::SetComposition(const std::string& utf8) {
    if (!isFocused()) return;
    composition_ = utf8;
    UpdateLabel();
}

void InputField::ProcessBackspace() {
    if (!isFocused() || text_.empty()) return;
    size_t n = Utf8Length(text_);
    SetText(Utf8Prefix(text_, n - 1));
}

void InputField::UpdateLabel() {
    if (textComponent) {
        std::string shown = text_ + composition_;
        if (contentType == ContentType::Password) {
            std::string dots;
            for (size_t n = Utf8Length(shown); n > 0; --n) dots += "\xE2\x80\xA2";
            shown = dots;
        }
        textComponent->SetText(shown);
    }
    if (placeholder) placeholder->SetEnabled(text_.empty() && composition_.empty());
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}
void InputField::OnDestroy() {
    // Clears the focus without sending onEndEdit.
    if (Focused() == this) focusedField().Reset();
}

} // namespace engine::ui

namespace engine::ui {

Component* Button::CloneTo(GameObject* target) const {
    auto* to = target->AddComponent<Button>();
    to->transition = transition;
    to->colors = colors;
    to->spriteState = spriteState;
    // This still points at the source's graphic; RemapClone redirects it through the clone map.
    // Pointer flags and the remembered base sprite are not copied.
    to->targetGraphic = targetGraphic;
    to->interactable_ = interactable_;
    to->onClick.CopyHandlersFrom(onClick);
    return to;
}

} // namespace engine::ui
