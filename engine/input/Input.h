#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Escape,
    Return,
    Backspace,
    Delete,
    Tab,
    Space,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position; // screen pixels, origin bottom-left
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class PointerAction { Down, Move, Up, Cancel, Scroll };

// One pointer change. Id 0 is the mouse (and the first finger); other fingers carry their own ids.
struct PointerEvent {
    int id = 0;
    PointerAction action = PointerAction::Down;
    Vector2 position; // screen pixels, origin bottom-left
    int button = 0;   // mouse button: 0 left, 1 right, 2 middle
    Vector2 scroll;
};

// Keyboard, mouse and touch state for the current frame. Every source (SDL events, tests) goes
// through one queue that the Input phase drains at the start of each frame.
class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();

    static int touchCount();
    static Touch GetTouch(int index);
    static bool touchSupported();
    static bool multiTouchEnabled;

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Text typed this frame ('\b' for backspace, '\n' for return), and the IME composition.
    static std::string inputString();
    static std::string compositionString();
    static int compositionCursor();
    static void StartTextInput();
    static void StopTextInput();
    static bool textInputActive();

    // Tests and other sources feed the same queue the window does. Positions are y-up pixels.
    static void InjectPointer(int id, PointerAction action, Vector2 position, int button = 0);
    static void InjectScroll(Vector2 delta);
    static void InjectKey(KeyCode key, bool down);
    static void InjectText(const std::string& utf8);
    static void InjectComposition(const std::string& utf8, int cursor);

    // Raised for every pointer change, in queue order, during the Input phase.
    static Event<const PointerEvent&>& pointerEvents();
    // Raised when the window asks to close.
    static Event<>& quitRequested();

    // Makes sure the current runtime pumps input every frame (the game loop calls it at boot).
    static void Install();
    // Reads pending SDL events into the queue (the Input phase calls it when a device is active).
    static void PumpSDL();
    static KeyCode FromSdlKey(int sdlKeycode);
};

} // namespace engine
