/*
 * Injects pointer, key and text events and checks what the game sees of them after each frame.
 * Injected events take effect at the next Step, where components read them in Update and
 * registered handlers receive them one by one. "Down" and "up" answers hold for one frame and stay
 * readable after Step returns, until the next one. Held state lasts until the release is injected.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {
// Reads input the way game components do: in Update.
struct TapReader : Component {
    int downs = 0, ups = 0, escapes = 0;
    std::string typed;
    Vector3 lastDown;
    void Update() override {
        if (Input::GetMouseButtonDown(0)) {
            ++downs;
            lastDown = Input::mousePosition();
        }
        if (Input::GetMouseButtonUp(0)) ++ups;
        if (Input::GetKeyDown(KeyCode::Escape)) ++escapes;
        // inputString holds only the current frame's text, so appending it every frame repeats
        // nothing.
        typed += Input::inputString();
    }
};
} // namespace

TEST(Input, InjectedPointerReachesHandlersAndComponents) {
    Runtime rt;
    auto* go = GameObject::Create("reader");
    auto* reader = go->AddComponent<TapReader>();
    std::vector<PointerAction> seen;
    Input::pointerEvents().Add([&](const PointerEvent& e) { seen.push_back(e.action); });

    Input::InjectPointer(0, PointerAction::Down, {100, 200});
    rt.Step(1.f / 60);
    EXPECT_EQ(reader->downs, 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(reader->lastDown, Vector3(100, 200, 0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    rt.Step(1.f / 60); // held: no second "down"
    EXPECT_EQ(reader->downs, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Both events fall in one frame: the touch is already Ended, yet its delta still carries the
    // move, (110 - 100, 190 - 200) = (10, -10).
    Input::InjectPointer(0, PointerAction::Move, {110, 190});
    Input::InjectPointer(0, PointerAction::Up, {110, 190});
    rt.Step(1.f / 60);
    EXPECT_EQ(reader->ups, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    // An ended touch is reported for one frame and is gone in the next.
    rt.Step(1.f / 60);
    EXPECT_EQ(Input::touchCount(), 0);
    // Handlers get every injected event in order, even the move that polling shows only as a
    // delta; the held frame adds none.
    EXPECT_EQ(seen, (std::vector<PointerAction>{PointerAction::Down, PointerAction::Move, PointerAction::Up}));
}

TEST(Input, TwoFingersForPinch) {
    Runtime rt;
    Input::InjectPointer(0, PointerAction::Down, {100, 100});
    Input::InjectPointer(1, PointerAction::Down, {200, 100});
    rt.Step(1.f / 60);
    ASSERT_EQ(Input::touchCount(), 2);
    Input::InjectPointer(1, PointerAction::Move, {250, 100});
    rt.Step(1.f / 60);
    // Each finger keeps its own phase, so moving one leaves the other stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(250, 100));
    EXPECT_FALSE(Input::GetMouseButtonDown(0)); // a second finger is not a mouse click
}

TEST(Input, KeysDownHeldUpAndText) {
    Runtime rt;
    auto* reader = GameObject::Create("r")->AddComponent<TapReader>();
    Input::InjectKey(KeyCode::A, true);
    Input::InjectKey(KeyCode::Escape, true);
    // The two escapes are the UTF-8 bytes of one character. The second ends at 'o' only because
    // 'o' is not a hex digit; a letter from a to f there would be read into it.
    Input::InjectText("xin ch\xC3\xA0o");
    rt.Step(1.f / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(reader->escapes, 1);
    EXPECT_EQ(reader->typed, "xin ch\xC3\xA0o");
    // With nothing injected, the key stays held, but its "down" and the typed text are gone.
    rt.Step(1.f / 60);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::inputString(), "");
    Input::InjectKey(KeyCode::A, false);
    Input::InjectComposition("\xE3\x81\x8B", 1);
    rt.Step(1.f / 60);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::compositionString(), "\xE3\x81\x8B");
    Input::InjectText("\xE6\xB5\xB7"); // committing clears the composition
    rt.Step(1.f / 60);
    EXPECT_EQ(Input::compositionString(), "");
    // Committed text arrives as ordinary input in the same frame that clears the composition.
    EXPECT_EQ(Input::inputString(), "\xE6\xB5\xB7");
}
