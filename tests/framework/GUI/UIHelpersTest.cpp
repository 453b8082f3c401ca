/*
 * Drives GUI helper components through a real frame loop: a countdown that deactivates its object,
 * a timer that raises an event, an integer counted up in a text, and a button that shrinks while
 * pressed. The tests build their objects, advance the clock in small frames and compare state
 * before and after a deadline. The clock is not rewound inside a test, so a later expectation
 * depends on the time stepped so far.
 */
#include "framework/GUI/GUIAnimation.h"
#include "framework/GUI/UIHelpers.h"
#include "engine/ui/Widgets.h"
#include "tests/framework/GUI/GuiTestUtil.h"

namespace guitest {

using HelperTest = GuiTest;

// Steps whole frames of 0.02 s until the clock reaches `t`.
static void RunTo(Runtime& rt, float t) {
    while (Time::time() < t - 1e-4f) rt.Step(0.02f);
}

TEST_F(HelperTest, AutoDisableWaitsAFullPeriodAfterEveryEnable) {
    GameObject* early = GameObject::Create("early");
    early->AddComponent<AutoDisable>();
    GameObject* toggled = GameObject::Create("toggled");
    toggled->AddComponent<AutoDisable>();

    RunTo(*rt, 3.f);
    toggled->SetActive(false);
    RunTo(*rt, 4.f);
    toggled->SetActive(true);
    // 4.9 s and 5.1 s bracket the end of a 5 s wait that began at 0 s. If disabling did not cancel
    // the old countdown, the toggled object would go off here as well.
    RunTo(*rt, 4.9f);
    EXPECT_TRUE(early->activeSelf());
    RunTo(*rt, 5.1f);
    EXPECT_FALSE(early->activeSelf());
    EXPECT_TRUE(toggled->activeSelf()); // its wait restarted at 4 s
    // Enabled again at 4 s plus a 5 s wait gives 9 s, which 8.9 s and 9.1 s bracket.
    RunTo(*rt, 8.9f);
    EXPECT_TRUE(toggled->activeSelf());
    RunTo(*rt, 9.1f);
    EXPECT_FALSE(toggled->activeSelf());
}

TEST_F(HelperTest, TimeEventTriggerFiresOncePerStart) {
    auto* trigger = GameObject::Create("timer")->AddComponent<TimeEventTrigger>();
    trigger->time = 1.f;
    int fired = 0;
    float firedAt = 0;
    trigger->OnTimeOut.Add([&] {
        ++fired;
        firedAt = Time::time();
    });
    RunTo(*rt, 3.f);
    EXPECT_EQ(fired, 0); // countOnStart is off: nothing until started

    // The argument wins over the time field: 3 s plus 2 s gives 5 s, while the field's 1 s would
    // have fired at 4 s.
    trigger->StartTimer(2.f);
    RunTo(*rt, 4.9f);
    EXPECT_EQ(fired, 0);
    // Runs a further 2 s past the deadline so that a repeating timer would show up as a second
    // call.
    RunTo(*rt, 7.f);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(firedAt, 5.f, 0.03f);

    // Counting from enable, and a disable clears the countdown.
    auto* onStart = GameObject::Create("onStart", nullptr, false)->AddComponent<TimeEventTrigger>();
    // The object was created inactive, so both fields are in place before SetActive(true) begins
    // the count.
    onStart->time = 0.5f;
    onStart->countOnStart = true;
    int startFired = 0;
    onStart->OnTimeOut.Add([&] { ++startFired; });
    onStart->gameObject()->SetActive(true);
    // Uses up 0.2 s of the 0.5 s wait. A countdown that resumed would show 0.3 s left, so reading
    // 0.5 s below proves a restart.
    rt->Step(0.2f);
    onStart->gameObject()->SetActive(false);
    onStart->gameObject()->SetActive(true);
    onStart->SetEnabled(false);
    onStart->SetEnabled(true);
    EXPECT_FLOAT_EQ(onStart->remaining(), 0.5f);
    RunTo(*rt, Time::time() + 1.f);
    EXPECT_EQ(startFired, 1);
}

TEST_F(HelperTest, ScrollIntCountsUpOrDown) {
    GameObject* go = CreateUIObject("counter");
    auto* text = go->AddComponent<Text>();
    auto* anim = go->AddComponent<GUIAnimation>();
    anim->fromInt = 0;
    anim->toInt = 100;
    anim->animCurve = AnimationCurve::Linear(0, 0, 1, 1);
    anim->PlayGUIAnimation(GUIAnimType::ScrollInt, std::any(text), {});
    // 25 frames are 0.5 s, part way through the count; the 40 frames after the check bring the
    // total to 1.3 s, when it has stopped at 100.
    rt->StepFrames(25, 0.02f);
    int mid = std::stoi(text->text());
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 100);
    rt->StepFrames(40, 0.02f);
    EXPECT_EQ(text->text(), "100");
    EXPECT_FALSE(anim->running());

    anim->PlayGUIAnimation(GUIParams{true}); // reversed
    // Ending by force applies the final value without a frame step, and the final value of a
    // reversed count is fromInt.
    anim->ForceEndAnim();
    EXPECT_EQ(text->text(), "0");
    // The wrong target type does not play.
    anim->PlayGUIAnimation(GUIAnimType::ScrollInt, std::any(3.f), {});
    EXPECT_FALSE(anim->running());
}

TEST_F(HelperTest, EffectButtonShrinksOnPressAndRestoresOnClickOrExit) {
    GameObject* canvasGo = CreateUIObject("canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* go = CreateUIObject("button", canvasGo->transform());
    RectOf(go)->SetSizeDelta({200, 200});
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    go->AddComponent<EffectButtonCtrl>();
    Vector2 centre = RectOf(go)->WorldRect().center();

    EventSystem::Current().ProcessPointer(0, centre, PointerPhase::Down);
    rt->StepFrames(15, 0.02f);
    Vector3 pressed = go->transform()->localScale();
    EXPECT_NEAR(pressed.x, 0.9f, 1e-4f);
    EXPECT_NEAR(pressed.z, 1.f, 1e-4f);
    EventSystem::Current().ProcessPointer(0, centre, PointerPhase::Up);
    rt->StepFrames(15, 0.02f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.f, 1e-4f);

    // pressed, then the finger slides off the button: the look comes back without a release
    EventSystem::Current().ProcessPointer(0, centre, PointerPhase::Down);
    rt->StepFrames(15, 0.02f);
    EXPECT_NEAR(go->transform()->localScale().x, 0.9f, 1e-4f);
    // The button reaches 100 units from its centre on each axis, so an offset of 400 is well
    // outside it.
    EventSystem::Current().ProcessPointer(0, centre + Vector2{400, 400}, PointerPhase::Move);
    rt->StepFrames(15, 0.02f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.f, 1e-4f);
}

} // namespace guitest
