#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

// Listener list of a widget: listeners can be added, removed and cleared.
template <class... Args>
class UIEvent : public Event<Args...> {
public:
    int AddListener(typename Event<Args...>::Handler h) { return this->Add(std::move(h)); }
    void RemoveListener(int connection) { this->Remove(connection); }
    void RemoveAllListeners() { this->Clear(); }
};

enum class Transition { None, ColorTint, SpriteSwap };

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};
struct SpriteState {
    SpritePtr highlightedSprite, pressedSprite, disabledSprite;
};

// Base of interactive widgets: interactable flag (gated by canvas groups) and a look per state.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) {
        interactable_ = v;
        ApplyState();
    }
    bool IsInteractable() const;
    bool IsPressed() const { return pointerDown_ && IsInteractable(); }
    State CurrentState() const;

    void Awake() override;
    void OnDisable() override;
    void Update() override { ApplyState(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void ApplyState();

protected:
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    SpritePtr baseSprite_;
    bool baseSpriteKnown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    // Press and release of a pointer on the button (interactable only).
    UIEvent<> onPress;
    UIEvent<> onRelease;
    // The pointer left the button (pressed or not).
    UIEvent<> onExit;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    // A copy keeps the click's listeners; press feedback belongs to the copy's own components.
    Component* CloneTo(GameObject* target) const override;
    void RemapClone(const CloneMap& map) override { map.Remap(targetGraphic); }
};

class Toggle;
// Keeps at most one toggle on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    bool WantsUpdates() const override { return false; }
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> Toggles() const;

private:
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic; // shown while on

    bool isOn() const { return isOn_; }
    void SetIsOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    void SetGroup(ToggleGroup* g);
    ToggleGroup* group() const { return group_.get(); }
    void OnPointerClick(PointerEventData& e) override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void Set(bool v, bool notify);

private:
    void UpdateGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value bar: fillRect stretches with the value, handleRect sits at it; dragging sets it.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    UIEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n)); }

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override {}
    void OnDrag(PointerEventData& e) override;
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    void FromPointer(Vector2 screen);
    float value_ = 0.f;
};

// A one-line text entry: focus by tap, typed and IME text, character limit, end-edit on submit or
// when the focus leaves.
class InputField : public Selectable, public IPointerClickHandler {
public:
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0; // code points; 0 unlimited
    enum class ContentType { Standard, Password };
    ContentType contentType = ContentType::Standard; // Password draws one "•" per code point

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    bool isFocused() const { return Focused() == this; }
    const std::string& composition() const { return composition_; }

    void ActivateInputField();
    void DeactivateInputField();
    void ProcessTextInput(const std::string& utf8);
    void SetComposition(const std::string& utf8);
    void ProcessBackspace();
    static InputField* Focused();

    void Start() override { UpdateLabel(); }
    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string Limit(const std::string& t) const;
    void UpdateLabel();
    std::string text_;
    std::string composition_;
};

} // namespace engine::ui
