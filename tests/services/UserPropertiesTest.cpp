/*
 * Checks how UserPropertiesTracker stores its counters and sends them to cloud analytics. What was
 * sent is read back from the destination's JSON lines file, what was stored through GetCachedInt
 * and GetCachedFloat. Sending depends on isFirebaseAnalyticInitSuccess, which SetUp and Restart
 * both put back to false, so a test sets it again after a restart.
 */
#include "ServiceTestSupport.h"
#include "engine/core/Debug.h"

namespace {

constexpr const char* kCloud = "analytics.jsonl";

class UserPropertiesTest : public ServiceTest {
protected:
    UserPropertiesTracker* MakeTracker() {
        auto* go = engine::GameObject::Create("Tracker");
        return go->AddComponent<UserPropertiesTracker>();
    }
    // Gives the values in the order they were written, so back() is the latest. They are stored as
    // text, hence "2" and not 2 in the expectations.
    std::vector<std::string> Sent(const std::string& property) {
        std::vector<std::string> out;
        for (auto& l : Named(kCloud, property, "userProperty")) out.push_back(l["value"]);
        return out;
    }
};

TEST_F(UserPropertiesTest, CounterKeepsCountingAcrossARestartAndSendsTheFullCount) {
    MakeTracker()->AddSessionCount(); // cloud analytics not started: stored, not sent
    EXPECT_TRUE(Sent("session").empty());
    EXPECT_EQ(UserPropertiesTracker::GetCachedInt("session"), 1);

    Restart();
    FirebaseManager::isFirebaseAnalyticInitSuccess = true;
    MakeTracker()->AddSessionCount();
    // One entry and not two: the count of 1 made before the restart is not sent afterwards, but it
    // is included in the 2.
    EXPECT_EQ(Sent("session"), (std::vector<std::string>{"2"}));
}

TEST_F(UserPropertiesTest, KeysAreSentUnderTheirMappedNames) {
    FirebaseManager::isFirebaseAnalyticInitSuccess = true;
    auto* tracker = MakeTracker();
    EXPECT_TRUE(tracker->SetProperty("ccol", 3));
    EXPECT_EQ(Sent("song_end"), (std::vector<std::string>{"3"}));
    EXPECT_TRUE(Sent("ccol").empty());

    // "coins" has no mapped name, so the call returns false and logs a message.
    EXPECT_FALSE(tracker->SetProperty("coins", 3));
    EXPECT_TRUE(engine::Debug::HistoryContains("Tracker you are not init for this key, and it not be tracked!"));
}

TEST_F(UserPropertiesTest, ForegroundTimeAddsUpOnPauseAndQuit) {
    FirebaseManager::isFirebaseAnalyticInitSuccess = true;
    auto now = std::chrono::system_clock::now();
    // The tracker reads this local through the lambda, so moving `now` passes 30 s without
    // waiting.
    UserPropertiesTracker::Now = [&] { return now; };
    MakeTracker();
    rt->Step(1.f / 60.f);

    rt->SetPaused(true); // no measurement yet: adds 0 and starts one
    rt->SetPaused(false);
    now += std::chrono::seconds(30);
    rt->SetPaused(true);
    EXPECT_FLOAT_EQ(UserPropertiesTracker::GetCachedFloat("total_time"), 30.f);
    EXPECT_EQ(Sent("total_time").back(), "30");

    now += std::chrono::milliseconds(2500);
    rt->Quit(); // quitting without a resume counts the time since the pause
    // Each pause adds the time since the last measurement and starts a new one: 0, then 30, then
    // 2.5 at quit, which makes 32.5.
    EXPECT_FLOAT_EQ(UserPropertiesTracker::GetCachedFloat("total_time"), 32.5f);
    EXPECT_EQ(Sent("total_time").back(), "32.5");
}

} // namespace
