/*
 * Turns pointer events from Input and the text typed each frame into calls on UI components. A
 * pointer event is raycast against the canvases, then delivered to the nearest enabled handler on
 * the hit object or its ancestors. What a press began (press target, drag target, click target) is
 * held per pointer id in pointers_, so a later Move or Up acts on the objects chosen at Down
 * rather than on whatever is under the pointer by then. Text takes a separate path: a PreUpdate
 * hook reads it and passes it to the focused InputField.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

// Both registrations capture this, so the destructor has to undo them. Down, Up and Cancel count
// for button 0 alone, while Move passes unfiltered because hover needs it with no button held.
EventSystem::EventSystem() {
    pointerConnection_ = Input::pointerEvents().Add([this](const PointerEvent& p) {
        switch (p.action) {
        case PointerAction::Down:
            if (p.button == 0) ProcessPointer(p.id, p.position, PointerPhase::Down);
            break;
        case PointerAction::Move: ProcessPointer(p.id, p.position, PointerPhase::Move); break;
        case PointerAction::Up:
        case PointerAction::Cancel:
            if (p.button == 0) ProcessPointer(p.id, p.position, PointerPhase::Up);
            break;
        case PointerAction::Scroll: break;
        }
    });
    hook_ = Runtime::Current().AddHook(Phase::PreUpdate, [this] { ReadTextInput(); });
}

EventSystem::~EventSystem() {
    Input::pointerEvents().Remove(pointerConnection_);
    // The runtime may already be gone when the service is destroyed, and then there is no hook
    // list to remove from.
    if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook_);
}

EventSystem& EventSystem::Current() { return Runtime::Current().Service<EventSystem>(); }

// Typed text of the frame goes to the focused field; the keyboard is up while one is focused.
void EventSystem::ReadTextInput() {
    InputField* f = InputField::Focused();
    // textInput_ remembers last frame's state, so the keyboard is started or stopped on a change
    // of focus and not again every frame.
    if (f && !textInput_) Input::StartTextInput();
    if (!f && textInput_) Input::StopTextInput();
    textInput_ = f != nullptr;
    if (!f) return;
    std::string typed = Input::inputString();
    std::string chunk;
    // Control characters split the text so edits keep their typed order: "ab", backspace, "c"
    // becomes ProcessText("ab"), ProcessBackspace(), ProcessText("c").
    for (char c : typed) {
        if (c == '\b' || c == '\n' || c == '\r') {
            if (!chunk.empty()) ProcessText(chunk);
            chunk.clear();
            if (c == '\b') ProcessBackspace();
            else ProcessSubmit();
            // A submit drops the focus, and what was typed after it in the same frame is discarded
            // instead of reaching another field.
            if (!InputField::Focused()) return;
        } else {
            chunk += c;
        }
    }
    if (!chunk.empty()) ProcessText(chunk);
    if (InputField::Focused()) ProcessComposition(Input::compositionString());
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 p) const {
    // Canvases are sized first, so the hit test runs against rectangles that match the current
    // screen.
    Canvas::ForceUpdateCanvases();
    std::vector<Graphic*> hits;
    auto canvases = Canvas::SortedCanvases();
    // Both lists come in draw order, lowest first; walking them backwards puts the top-most
    // graphic at the front of hits, which Raycast relies on.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        if (!c->isActiveAndEnabled()) continue;
        auto graphics = c->GraphicsInDrawOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic* gr = *g;
            if (!gr->raycastTarget || !gr->isActiveAndEnabled()) continue;
            if (!CanvasGroup::EffectiveBlocksRaycasts(gr->gameObject())) continue;
            if (gr->IsRaycastLocationValid(p)) hits.push_back(gr);
        }
    }
    return hits;
}

GameObject* EventSystem::Raycast(Vector2 p) const {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter;
}

bool EventSystem::IsPointerPressed(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pressed;
}

// Compares handler objects as well as hit objects: moving from a button's icon to its label
// changes the hit, but both resolve to the button, so it gets neither exit nor enter. The old
// handlers are looked up before pointerEnter is replaced, and the callbacks already see the new
// pointerEnter.
void EventSystem::UpdateHover(PointerEventData& e, GameObject* hit) {
    GameObject* oldExit = HandlerObject<IPointerExitHandler>(e.pointerEnter.get());
    GameObject* newEnter = HandlerObject<IPointerEnterHandler>(hit);
    GameObject* old = e.pointerEnter.get();
    e.pointerEnter.Reset(hit);
    if (old == hit) return;
    if (oldExit && oldExit != HandlerObject<IPointerExitHandler>(hit))
        if (auto* h = GetHandler<IPointerExitHandler>(oldExit)) h->OnPointerExit(e);
    if (newEnter && newEnter != HandlerObject<IPointerEnterHandler>(old))
        if (auto* h = GetHandler<IPointerEnterHandler>(newEnter)) h->OnPointerEnter(e);
}

void EventSystem::ProcessPointer(int pointerId, Vector2 pos, PointerPhase phase) {
    PointerEventData& e = pointers_[pointerId];
    e.pointerId = pointerId;
    // The delta must be taken before position is overwritten. A Down starts from zero, since the
    // last known position may belong to an earlier touch elsewhere.
    e.delta = phase == PointerPhase::Down ? Vector2{} : pos - e.position;
    e.position = pos;
    e.used = false;
    GameObject* hit = Raycast(pos);

    if (phase == PointerPhase::Down) {
        UpdateHover(e, hit);
        // A press elsewhere ends editing of the focused field.
        if (InputField* f = InputField::Focused())
            if (!hit || !hit->transform()->IsChildOf(f->transform())) f->DeactivateInputField();
        e.pressed = true;
        e.dragging = false;
        e.eligibleForClick = true;
        e.pressPosition = pos;
        e.rawPointerPress.Reset(hit);
        e.pointerClick.Reset(HandlerObject<IPointerClickHandler>(hit));
        GameObject* press = HandlerObject<IPointerDownHandler>(hit);
        // Without a down handler the click handler stands in as the press target, so it still
        // receives OnPointerUp if it handles that.
        e.pointerPress.Reset(press ? press : e.pointerClick.get());
        if (auto* h = GetHandler<IPointerDownHandler>(press)) h->OnPointerDown(e);
        e.pointerDrag.Reset(HandlerObject<IDragHandler>(hit));
        return;
    }

    if (phase == PointerPhase::Move) {
        UpdateHover(e, hit);
        if (!e.pressed) return;
        // With the default threshold of 10, a move of (6, 8) from the press point has length 10
        // and starts the drag. The same Move then goes on to send OnDrag too.
        if (!e.dragging && e.pointerDrag && (pos - e.pressPosition).magnitude() >= pixelDragThreshold) {
            e.dragging = true;
            if (auto* h = GetHandler<IBeginDragHandler>(e.pointerDrag.get())) h->OnBeginDrag(e);
            // A drag taken by something else (a scroll view under a button) cancels the press.
            if (e.pointerPress && e.pointerPress.get() != e.pointerDrag.get()) {
                if (auto* h = GetHandler<IPointerUpHandler>(e.pointerPress.get())) h->OnPointerUp(e);
                e.pointerPress.Reset();
                e.pointerClick.Reset();
            }
            // Once a drag has begun, the release is no longer a click, even when the dragged
            // object is also the click target.
            e.eligibleForClick = false;
        }
        if (e.dragging && e.pointerDrag)
            if (auto* h = GetHandler<IDragHandler>(e.pointerDrag.get())) h->OnDrag(e);
        return;
    }

    // Up.
    if (!e.pressed) return;
    // Cleared before the callbacks, so IsPointerPressed() already answers false inside them. The
    // callbacks run in the order up, click, end drag.
    e.pressed = false;
    if (e.pointerPress)
        if (auto* h = GetHandler<IPointerUpHandler>(e.pointerPress.get())) h->OnPointerUp(e);
    GameObject* clickTarget = HandlerObject<IPointerClickHandler>(hit);
    // The release may hit another child than the press did; it clicks as long as both resolve to
    // the same click handler.
    if (e.eligibleForClick && e.pointerClick && clickTarget == e.pointerClick.get()) {
        ++e.clickCount;
        if (auto* h = GetHandler<IPointerClickHandler>(clickTarget)) h->OnPointerClick(e);
    }
    if (e.dragging && e.pointerDrag)
        if (auto* h = GetHandler<IEndDragHandler>(e.pointerDrag.get())) h->OnEndDrag(e);
    e.dragging = false;
    e.pointerPress.Reset();
    e.pointerDrag.Reset();
    e.pointerClick.Reset();
    e.rawPointerPress.Reset();
    e.eligibleForClick = false;
}

// With no Move between the two phases a tap cannot start a drag.
void EventSystem::Tap(Vector2 p, int id) {
    ProcessPointer(id, p, PointerPhase::Down);
    ProcessPointer(id, p, PointerPhase::Up);
}

void EventSystem::ProcessText(const std::string& utf8) {
    if (auto* f = InputField::Focused()) f->ProcessTextInput(utf8);
}
void EventSystem::ProcessComposition(const std::string& utf8) {
    if (auto* f = InputField::Focused()) f->SetComposition(utf8);
}
void EventSystem::ProcessBackspace() {
    if (auto* f = InputField::Focused()) f->ProcessBackspace();
}
void EventSystem::ProcessSubmit() {
    if (auto* f = InputField::Focused()) f->DeactivateInputField();
}

} // namespace engine::ui
