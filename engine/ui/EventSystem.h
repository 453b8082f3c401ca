#pragma once
#include <map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// What a pointer handler learns about the pointer. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;    // the object that took the press
    Ref<GameObject> rawPointerPress; // the object hit at the press
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerClick; // the click handler chosen at the press
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    bool used = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

enum class PointerPhase { Down, Move, Up };

// Takes pointer events and delivers them to the top-most raycast target: higher canvas sorting order
// first, then later siblings (drawn later) first. Graphics under a canvas group that does not block
// raycasts let the pointer through.
class EventSystem : public RuntimeService {
public:
    EventSystem();
    ~EventSystem() override;
    static EventSystem& Current();

    void ProcessPointer(int pointerId, Vector2 screenPos, PointerPhase phase);
    // Convenience for tests and tools: down then up at the same point.
    void Tap(Vector2 screenPos, int pointerId = 0);
    // Keyboard text (and committed IME text) for the focused input field.
    void ProcessText(const std::string& utf8);
    void ProcessComposition(const std::string& utf8);
    void ProcessBackspace();
    void ProcessSubmit();

    // Graphics under the point, top-most first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPos) const;
    GameObject* Raycast(Vector2 screenPos) const;
    bool IsPointerOverGameObject(int pointerId = 0) const;
    bool IsPointerPressed(int pointerId) const;

    float pixelDragThreshold = 10.f;
    bool sendNavigationEvents = true;

    // First component of type T on the object or its ancestors that is enabled on an active object.
    template <class T>
    static T* GetHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            for (auto& c : t->gameObject()->components())
                if (auto* h = engine::detail::CastComponent<T>(c.get()); h && !c->destroyed() && c->isActiveAndEnabled())
                    return h;
        return nullptr;
    }
    template <class T>
    static GameObject* HandlerObject(GameObject* go) {
        T* h = GetHandler<T>(go);
        return h ? dynamic_cast<Component*>(h)->gameObject() : nullptr;
    }

private:
    void UpdateHover(PointerEventData& e, GameObject* hit);
    void ReadTextInput();
    std::map<int, PointerEventData> pointers_;
    int pointerConnection_ = 0;
    int hook_ = 0;
    bool textInput_ = false;
};

} // namespace engine::ui
