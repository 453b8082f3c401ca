/*
 * Steps routines frame by frame through a Runtime and checks when each one resumes, stops or
 * passes on a failure. The routines of a Host component write to its log or doneAt, which the
 * tests compare after a known number of frames. StartCoroutine ties a routine to its component,
 * while StartRoutine on the Runtime takes one without an owner. A capturing lambda must outlive
 * the routine made from it, because the coroutine reaches its captures through the lambda object.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
struct Host : Component {
    std::vector<std::string> log;
    // Negative until a wait ends, then the real time at which it ended, so a wait in scaled time
    // can be measured from outside.
    float doneAt = -1;

    Routine WaitScaled(float s) {
        co_await WaitForSeconds(s);
        doneAt = Time::realtimeSinceStartup();
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime(s);
        doneAt = Time::realtimeSinceStartup();
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await NextFrame();
        log.push_back("inner-end");
    }
    Routine Outer() {
        log.push_back("outer-start");
        co_await Inner();
        log.push_back("outer-after-inner");
        co_await EndOfFrame();
        log.push_back("outer-end-of-frame");
    }
    Routine Forever() {
        while (true) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
};

struct Case {
    float timeScale;
    bool realtime;
    float wait;
    float expectDoneAt; // real seconds, at 0.1 s frames
};
} // namespace

TEST(Routines, WaitsUnderTimeScale) {
    const Case cases[] = {
        {1.f, false, 1.f, 1.0f}, {0.5f, false, 1.f, 2.0f}, {0.f, false, 1.f, -1.f}, // scaled time stands still
        {0.f, true, 1.f, 1.0f},  {0.5f, true, 1.f, 1.0f},
    };
    for (const auto& c : cases) {
        // A new Runtime for each case, since the expected times count from its start.
        Runtime rt;
        auto* host = GameObject::Create("h")->AddComponent<Host>();
        Time::SetTimeScale(c.timeScale);
        host->StartCoroutine(c.realtime ? host->WaitReal(c.wait) : host->WaitScaled(c.wait));
        // 30 frames of 0.1 s give 3 real seconds, enough for the slowest case: 1 scaled second at
        // scale 0.5 takes 2 real ones.
        rt.StepFrames(30, 0.1f);
        // The tolerance is about half a frame, so a wait that ends one frame early or late fails.
        if (c.expectDoneAt < 0) EXPECT_LT(host->doneAt, 0) << c.timeScale;
        else EXPECT_NEAR(host->doneAt, c.expectDoneAt, 0.051f) << "scale " << c.timeScale << " real " << c.realtime;
    }
}

TEST(Routines, NestedRoutineAndEndOfFrameOrder) {
    Runtime rt;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    host->StartCoroutine(host->Outer());
    // StartCoroutine runs up to the first wait at once, through the nested routine too, before any
    // step.
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-start", "inner-start"}));
    rt.Step(0.016f);
    // One step does the rest: Inner ends, Outer goes on in the same frame, and its end-of-frame
    // wait is met before Step returns.
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-after-inner",
                                                   "outer-end-of-frame"}));
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}

TEST(Routines, StopWhenOwnerDisabledOrDestroyed) {
    Runtime rt;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    host->StartCoroutine(host->Forever());
    rt.Step(0.016f);
    host->gameObject()->SetActive(false);
    rt.StepFrames(3);
    // One tick on starting and one from the step; the three inactive frames add none.
    EXPECT_EQ(host->log.size(), 2u);
    host->gameObject()->SetActive(true);
    auto id = host->StartCoroutine(host->Forever());
    EXPECT_NE(id, 0);
    host->StopCoroutine(id);
    rt.StepFrames(2);
    // Only the new routine's first tick is added. Had the old one woken with the object, the count
    // would be above 3.
    EXPECT_EQ(host->log.size(), 3u);
    host->StartCoroutine(host->Forever());
    DestroyImmediate(host->gameObject());
    rt.StepFrames(3);
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
    // Starting on an inactive object does nothing.
    auto* other = GameObject::Create("o", nullptr, false)->AddComponent<Host>();
    EXPECT_EQ(other->StartCoroutine(other->Forever()), 0);
}

TEST(Routines, InvokeAfterDelayAndWaitUntil) {
    Runtime rt;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.5f);
    bool flag = false;
    bool resumed = false;
    struct W {
        // The pointers are parameters, so the coroutine frame holds its own copies of them.
        static Routine Run(bool* flag, bool* resumed) {
            co_await WaitUntil([flag] { return *flag; });
            *resumed = true;
        }
    };
    rt.StartRoutine(W::Run(&flag, &resumed));
    // 0.4 s is short of the 0.5 s delay; the two later frames reach 0.6 s, leaving a frame to
    // spare for rounding.
    rt.StepFrames(4, 0.1f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(resumed);
    flag = true;
    rt.StepFrames(2, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(resumed);
}

TEST(Routines, NestedRoutineThrowingStopsItsParentAndIsLogged) {
    Runtime rt;
    std::vector<std::string> log;
    auto child = [&](bool wait) -> Routine {
        if (wait) co_await NextFrame();
        throw std::runtime_error("child failed");
    };
    // The child fails once before its first wait and once after resuming in a later frame.
    for (bool wait : {false, true}) {
        log.clear();
        auto parent = [&]() -> Routine {
            log.push_back("start");
            co_await child(wait);
            log.push_back("after");
        };
        rt.StartRoutine(parent());
        EXPECT_NO_THROW(rt.StepFrames(3, 0.1f));
        EXPECT_EQ(log, std::vector<std::string>{"start"}) << wait;
    }
    // A caller that handles the failure goes on.
    log.clear();
    auto careful = [&]() -> Routine {
        try {
            co_await child(true);
        } catch (const std::exception& e) { log.push_back(e.what()); }
        // Placed after the handler because C++ does not allow co_await inside a catch block.
        co_await NextFrame();
        log.push_back("after");
    };
    rt.StartRoutine(careful());
    rt.StepFrames(4, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"child failed", "after"}));
}
