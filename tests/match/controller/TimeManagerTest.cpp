/*
 * Checks that a slow-down sets the time scale and the fixed step together and gives both back. The
 * fixture resets the global time state around a fresh runtime for each test. A slow-down then ends
 * either by stepping frames or by destroying the manager.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "match/controller/TimeManager.h"

using engine::Time;

class SlowMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        rt = std::make_unique<engine::Runtime>();
        tm = engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    }
    // The time values are static, so the reset comes last and no scale set by a test reaches the
    // next one.
    void TearDown() override {
        rt.reset();
        Time::Reset();
    }
    std::unique_ptr<engine::Runtime> rt;
    TimeManager* tm = nullptr;
};

TEST_F(SlowMotionTest, BackAfterNinetyFivePercentOfRealTime) {
    tm->StartSlowdownWorld(2, 0.05f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.001f, 1e-6);
    // The slow-down ends at 95% of 2 s, which is 1.9 s: 111 frames stay below it and 117 pass it.
    rt->StepFrames(111, 1.f / 60); // 1.85 s
    EXPECT_LT(Time::timeScale(), 1.f);
    EXPECT_TRUE(tm->isSlowdown);
    rt->StepFrames(6, 1.f / 60); // 1.95 s
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(tm->isSlowdown);
}

TEST_F(SlowMotionTest, SecondCallKeepsTheFirstScaleAndDestroyRestores) {
    Time::SetTimeScale(0.5f);
    tm->StartSlowdownWorld(1, 0.05f);
    engine::Debug::ClearHistory();
    tm->StartSlowdownWorld(1, 0.1f);
    EXPECT_TRUE(engine::Debug::HistoryContains("Is on Slowdown"));
    rt->StepFrames(120, 1.f / 60);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f); // the scale remembered by the first call

    tm->StartSlowdownWorld(3, 0.05f);
    engine::DestroyImmediate(tm->gameObject()); // a scene change mid-slow-down
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}
