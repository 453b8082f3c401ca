/*
 * Turns window events and injected ones into the keyboard, mouse, touch and text state that game
 * code polls during a frame. PumpSDL and the Inject calls only append to a queue held by
 * InputSystem, a service of the current runtime. Its Frame hook, run in the Input phase, pumps,
 * clears the flags of the last frame, then applies the queue in order. Pointer and scroll entries
 * also go out through pointerEvents as they are applied. The state getters read the result and
 * give a neutral value when no runtime is current. An injected event therefore shows up only after
 * the next Input phase.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <array>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/render/Draw2D.h"

namespace engine {

// While false, pointers with an id other than 0 make no touches, though pointerEvents still
// reports them.
bool Input::multiTouchEnabled = true;

namespace {

// One waiting change. The kind says which fields count: pointer for Pointer and Scroll, key and
// down for Key, text for Text, text and cursor for Composition.
struct Queued {
    enum Kind { Pointer, Scroll, Key, Text, Composition } kind;
    explicit Queued(Kind k) : kind(k) {}
    PointerEvent pointer;
    KeyCode key = KeyCode::None;
    bool down = false;
    std::string text;
    int cursor = 0;
};

constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct InputSystem : RuntimeService {
    InputSystem() {
        hook = Runtime::Current().AddHook(Phase::Input, [this] { Frame(); });
    }
    ~InputSystem() override {
        if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook);
    }

    void Frame() {
        // Pumping first only fills the queue, so this frame's events are applied below, after the
        // reset, and are not lost to it.
        if (RenderDevice::active() && RenderDevice::window()) Input::PumpSDL();
        // These flags last one frame. Held buttons and keys, the mouse position and the
        // composition carry over to the next.
        for (auto& b : buttonDown) b = false;
        for (auto& b : buttonUp) b = false;
        keyDown.fill(false);
        keyUp.fill(false);
        text.clear();
        scroll = {};
        // ended touches leave; the rest read as stationary until they move
        std::erase_if(touches,
                      [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
        for (auto& t : touches) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
        // The queue is taken out before it is walked, because a pointerEvents handler may inject
        // more input while Apply runs. Such entries land in the emptied queue and wait for the
        // next frame; pushing into the vector being walked could invalidate the loop.
        auto q = std::move(queue);
        queue.clear();
        for (auto& e : q) Apply(e);
    }

    Touch* FindTouch(int id) {
        for (auto& t : touches)
            if (t.fingerId == id) return &t;
        return nullptr;
    }

    // Folds one entry into the frame's state. Press and release flags add up over the frame, so a
    // click that goes down and up between two frames sets both buttonDown and buttonUp and leaves
    // buttonHeld false.
    void Apply(const Queued& e) {
        switch (e.kind) {
        case Queued::Pointer: {
            const PointerEvent& p = e.pointer;
            if (p.id == 0) mouse = p.position;
            int b = std::clamp(p.button, 0, 2);
            if (p.action == PointerAction::Down && p.id == 0) {
                buttonDown[b] = true;
                buttonHeld[b] = true;
            } else if ((p.action == PointerAction::Up || p.action == PointerAction::Cancel) && p.id == 0) {
                // A release counts only if the button was held, so a stray Up raises no flag.
                buttonUp[b] = buttonHeld[b];
                buttonHeld[b] = false;
            }
            // The left button doubles as a touch with id 0. Fingers are queued with button 0 and
            // pass here too, while right and middle presses make no touch.
            if (p.button == 0) TouchFrom(p);
            // Handlers run after the state above is updated, so what they read from Input includes
            // this event but not the ones still queued behind it.
            Input::pointerEvents().Invoke(p);
            break;
        }
        case Queued::Scroll:
            scroll += e.pointer.scroll;
            Input::pointerEvents().Invoke(e.pointer);
            break;
        case Queued::Key: {
            int k = static_cast<int>(e.key);
            // None and out-of-range codes are dropped before they can index the arrays.
            if (k <= 0 || k >= kKeys) break;
            // Only a change of held state raises a flag: a second down with no up between them
            // leaves keyDown as it is.
            if (e.down && !keyHeld[k]) keyDown[k] = true;
            if (!e.down && keyHeld[k]) keyUp[k] = true;
            keyHeld[k] = e.down;
            break;
        }
        case Queued::Text:
            text += e.text;
            composition.clear();
            break;
        case Queued::Composition:
            composition = e.text;
            compositionCursor = e.cursor;
            break;
        }
    }

    // Keeps the touch list in step with one pointer change. Only Down adds an entry, so a mouse
    // moving with no button pressed makes no touch.
    void TouchFrom(const PointerEvent& p) {
        if (p.id != 0 && !Input::multiTouchEnabled) return;
        Touch* t = FindTouch(p.id);
        switch (p.action) {
        case PointerAction::Down:
            if (!t) {
                touches.push_back(Touch{p.id, p.position, {}, TouchPhase::Began});
            } else {
                // An id can be pressed again while its entry is still listed, for example when id
                // 0 is lifted and reused by another finger within one frame. The entry is
                // restarted rather than doubled, since FindTouch stops at the first match.
                t->phase = TouchPhase::Began;
                t->position = p.position;
            }
            break;
        case PointerAction::Move:
            if (t && t->phase != TouchPhase::Ended) {
                // Movement adds up over the frame: going from x 10 to 14 and then to 20 gives a
                // delta of 10, not 6.
                t->deltaPosition += p.position - t->position;
                t->position = p.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            break;
        case PointerAction::Up:
        case PointerAction::Cancel:
            if (t) {
                t->deltaPosition += p.position - t->position;
                t->position = p.position;
                // The entry stays listed with this phase until the next Frame removes it, so
                // pollers get one frame to see the end.
                t->phase = p.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            break;
        default: break;
        }
    }

    int hook = -1;
    std::vector<Queued> queue;
    std::array<bool, 3> buttonDown{}, buttonHeld{}, buttonUp{};
    std::array<bool, kKeys> keyDown{}, keyHeld{}, keyUp{};
    Vector2 mouse, scroll;
    std::vector<Touch> touches;
    std::string text, composition;
    int compositionCursor = 0;
    bool textActive = false;
    Event<const PointerEvent&> pointer;
    Event<> quit;
    std::map<SDL_FingerID, int> fingerIds;
    int nextFinger = 1;
};

InputSystem& Sys() { return Runtime::Current().Service<InputSystem>(); }
// For the getters, which may be called with no runtime current. The Inject calls use Sys directly
// and so expect one.
InputSystem* SysIf() { return Runtime::HasCurrent() ? &Sys() : nullptr; }

bool Button(const std::array<bool, 3>& a, int b) { return b >= 0 && b < 3 && a[b]; }
bool Key(const std::array<bool, kKeys>& a, KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && a[i];
}

float ScreenH() { return RenderDevice::active() ? static_cast<float>(RenderDevice::height()) : 0.f; }

} // namespace

bool Input::GetMouseButtonDown(int b) {
    auto* s = SysIf();
    return s && Button(s->buttonDown, b);
}
bool Input::GetMouseButton(int b) {
    auto* s = SysIf();
    return s && Button(s->buttonHeld, b);
}
bool Input::GetMouseButtonUp(int b) {
    auto* s = SysIf();
    return s && Button(s->buttonUp, b);
}
Vector3 Input::mousePosition() {
    auto* s = SysIf();
    return s ? Vector3(s->mouse) : Vector3{};
}
Vector2 Input::mouseScrollDelta() {
    auto* s = SysIf();
    return s ? s->scroll : Vector2{};
}

int Input::touchCount() {
    auto* s = SysIf();
    return s ? static_cast<int>(s->touches.size()) : 0;
}
Touch Input::GetTouch(int i) {
    auto* s = SysIf();
    // A bad index gives a default Touch, whose phase is Began, so callers must stay below
    // touchCount.
    if (!s || i < 0 || i >= static_cast<int>(s->touches.size())) {
        Debug::LogWarning("[Input] GetTouch index out of range: " + std::to_string(i));
        return {};
    }
    return s->touches[i];
}
bool Input::touchSupported() { return SDL_GetNumTouchDevices() > 0; }

bool Input::GetKeyDown(KeyCode k) {
    auto* s = SysIf();
    return s && Key(s->keyDown, k);
}
bool Input::GetKey(KeyCode k) {
    auto* s = SysIf();
    return s && Key(s->keyHeld, k);
}
bool Input::GetKeyUp(KeyCode k) {
    auto* s = SysIf();
    return s && Key(s->keyUp, k);
}
bool Input::anyKey() {
    auto* s = SysIf();
    if (!s) return false;
    for (bool b : s->keyHeld)
        if (b) return true;
    return s->buttonHeld[0] || s->buttonHeld[1] || s->buttonHeld[2];
}
bool Input::anyKeyDown() {
    auto* s = SysIf();
    if (!s) return false;
    for (bool b : s->keyDown)
        if (b) return true;
    return s->buttonDown[0] || s->buttonDown[1] || s->buttonDown[2];
}

std::string Input::inputString() {
    auto* s = SysIf();
    return s ? s->text : std::string();
}
std::string Input::compositionString() {
    auto* s = SysIf();
    return s ? s->composition : std::string();
}
int Input::compositionCursor() {
    auto* s = SysIf();
    return s ? s->compositionCursor : 0;
}
void Input::StartTextInput() {
    // The flag is set even without a window, so an injected Backspace or Return also types in a
    // headless run.
    if (auto* s = SysIf()) s->textActive = true;
    if (RenderDevice::window()) SDL_StartTextInput();
}
void Input::StopTextInput() {
    if (auto* s = SysIf()) {
        s->textActive = false;
        s->composition.clear();
    }
    if (RenderDevice::window()) SDL_StopTextInput();
}
bool Input::textInputActive() {
    auto* s = SysIf();
    return s && s->textActive;
}

void Input::InjectPointer(int id, PointerAction action, Vector2 position, int button) {
    Queued q{Queued::Pointer};
    q.pointer = PointerEvent{id, action, position, button, {}};
    Sys().queue.push_back(q);
}
void Input::InjectScroll(Vector2 delta) {
    Queued q{Queued::Scroll};
    q.pointer = PointerEvent{0, PointerAction::Scroll, Sys().mouse, 0, delta};
    Sys().queue.push_back(q);
}
void Input::InjectKey(KeyCode key, bool down) {
    Queued q{Queued::Key};
    q.key = key;
    q.down = down;
    Sys().queue.push_back(q);
    // As from the window: in a text field the two editing keys also type.
    if (down && Sys().textActive && (key == KeyCode::Backspace || key == KeyCode::Return)) {
        Queued t{Queued::Text};
        t.text = key == KeyCode::Backspace ? "\b" : "\n";
        Sys().queue.push_back(t);
    }
}
void Input::InjectText(const std::string& utf8) {
    Queued q{Queued::Text};
    q.text = utf8;
    Sys().queue.push_back(q);
}
void Input::InjectComposition(const std::string& utf8, int cursor) {
    Queued q{Queued::Composition};
    q.text = utf8;
    q.cursor = cursor;
    Sys().queue.push_back(q);
}

void Input::Install() { Sys(); }
Event<const PointerEvent&>& Input::pointerEvents() { return Sys().pointer; }
Event<>& Input::quitRequested() { return Sys().quit; }

KeyCode Input::FromSdlKey(int k) {
    // The offsets rely on KeyCode listing letters, digits and function keys without gaps in SDL's
    // order: SDLK_c is 2 past SDLK_a and gives A + 2, which is C. Keep each run unbroken when
    // adding codes.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
    }
}

void Input::PumpSDL() {
    auto& s = Sys();
    float h = ScreenH();
    SDL_Event e;
    auto queuePointer = [&](int id, PointerAction a, Vector2 pos, int button) {
        Queued q{Queued::Pointer};
        q.pointer = PointerEvent{id, a, pos, button, {}};
        s.queue.push_back(q);
    };
    auto sdlButton = [](int b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; };
    int winW = 0, winH = 0;
    if (RenderDevice::window()) SDL_GetWindowSize(RenderDevice::window(), &winW, &winH);
    // window points to renderer pixels (high-DPI windows differ)
    float sx = winW > 0 ? RenderDevice::width() / static_cast<float>(winW) : 1.f;
    float sy = winH > 0 ? RenderDevice::height() / static_cast<float>(winH) : 1.f;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            s.quit.Invoke();
            if (Runtime::HasCurrent()) Runtime::Current().Quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RenderDevice::OnResized(e.window.data1, e.window.data2);
            h = ScreenH();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break; // fingers arrive as finger events
            // SDL counts y down from the top, in window points. With a window 600 high and a
            // renderer 1200 high, sy is 2 and y 50 becomes 1200 - 100 = 1100.
            queuePointer(0, e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                         {e.button.x * sx, h - e.button.y * sy}, sdlButton(e.button.button));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            queuePointer(0, PointerAction::Move, {e.motion.x * sx, h - e.motion.y * sy}, 0);
            break;
        case SDL_MOUSEWHEEL: {
            Queued q{Queued::Scroll};
            q.pointer = PointerEvent{
                0, PointerAction::Scroll, s.mouse, 0, {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}};
            s.queue.push_back(q);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = s.fingerIds.find(e.tfinger.fingerId);
            int id;
            if (it == s.fingerIds.end()) {
                // the first finger down plays the mouse's role
                bool mouseFree = true;
                for (auto& [f, i] : s.fingerIds)
                    if (i == 0) mouseFree = false;
                // Id 0 is free again once its finger has lifted, while nextFinger only grows. With
                // finger A at 0 and B at 1, lifting A gives the next finger 0 and the one after it
                // 2.
                id = mouseFree ? 0 : s.nextFinger++;
                s.fingerIds[e.tfinger.fingerId] = id;
            } else {
                id = it->second;
            }
            // SDL gives finger positions as fractions of the window, from 0 to 1, so they scale by
            // the renderer size and need no sx or sy.
            Vector2 pos{e.tfinger.x * RenderDevice::width(), h - e.tfinger.y * RenderDevice::height()};
            PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                              : e.type == SDL_FINGERUP ? PointerAction::Up
                                                       : PointerAction::Move;
            queuePointer(id, a, pos, 0);
            if (e.type == SDL_FINGERUP) s.fingerIds.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) {
                // repeats still type in text fields
                if (s.textActive && e.key.keysym.sym == SDLK_BACKSPACE) {
                    Queued q{Queued::Text};
                    q.text = "\b";
                    s.queue.push_back(q);
                }
                break;
            }
            KeyCode k = FromSdlKey(e.key.keysym.sym);
            if (k != KeyCode::None) {
                Queued q{Queued::Key};
                q.key = k;
                q.down = e.type == SDL_KEYDOWN;
                s.queue.push_back(q);
            }
            // SDL sends no text event for these two keys, so the typed character is queued here,
            // right after the key event.
            if (e.type == SDL_KEYDOWN && s.textActive && (k == KeyCode::Backspace || k == KeyCode::Return)) {
                Queued q{Queued::Text};
                q.text = k == KeyCode::Backspace ? "\b" : "\n";
                s.queue.push_back(q);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            Queued q{Queued::Text};
            q.text = e.text.text;
            s.queue.push_back(q);
            break;
        }
        case SDL_TEXTEDITING: {
            Queued q{Queued::Composition};
            q.text = e.edit.text;
            q.cursor = e.edit.start;
            s.queue.push_back(q);
            break;
        }
        default: break;
        }
    }
}

} // namespace engine
