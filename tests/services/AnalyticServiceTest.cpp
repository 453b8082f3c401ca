/*
 * Logs events through the analytics service and reads back what reached three logs: the engine's
 * own, the cloud one and the attribution one. Named() fetches one event's records from one log, so
 * the checks count records or look inside their JSON. Attribution takes ordinary events once
 * IsInitAppFlyerSuccess(true) has been called, so tests that expect them there make that call
 * first. The revenue tests also work through PlayerPrefs, where a running sum and a time are kept
 * per ad format from one impression to the next.
 */
#include <ctime>

#include "ServiceTestSupport.h"
#include "engine/core/Debug.h"
#include "services/analytics/EngineAnalytics.h"

namespace {

// These two file names are spelled out here and must match what the service writes; the third
// log's name is asked from EngineAnalytics.
constexpr const char* kCloud = "analytics.jsonl";
constexpr const char* kAttribution = "attribution.jsonl";

class AnalyticServiceTest : public ServiceTest {
protected:
    AnalyticService& svc() { return *AnalyticService::Instance(); }
};

TEST_F(AnalyticServiceTest, DestinationSetsRouteByTheTable) {
    // Without this the rows that expect an attribution record would find none, because events
    // logged before the switch are held.
    svc().IsInitAppFlyerSuccess(true);
    // Each row gives a destination number and the logs it must reach. Number 7 reaches none, while
    // -1, 14 and 99 lie outside 0 to 13 and must behave like 0, reaching all three.
    struct Row {
        int set;
        bool engine, cloud, attribution;
    } rows[] = {{0, 1, 1, 1},  {1, 1, 0, 0},  {2, 0, 1, 0},  {3, 0, 0, 1},  {4, 1, 1, 1},  {5, 1, 1, 0},
                {6, 1, 0, 1},  {7, 0, 0, 0},  {8, 1, 1, 1},  {9, 1, 0, 1},  {10, 1, 1, 0}, {11, 1, 1, 0},
                {12, 0, 1, 1}, {13, 0, 1, 1}, {-1, 1, 1, 1}, {14, 1, 1, 1}, {99, 1, 1, 1}};
    for (const auto& r : rows) {
        // The cloud log turns hyphens into underscores, so "route_-1" would be stored there under
        // another name. Writing "minus" keeps one name valid for all three logs.
        std::string name = "route_" + (r.set < 0 ? std::string("minus") : std::to_string(r.set));
        svc().LogEvent(name, static_cast<ANALYTIC_MODULE>(r.set));
        SCOPED_TRACE(name);
        EXPECT_EQ(Named(EngineAnalytics::FileName(), name).size(), r.engine ? 1u : 0u);
        EXPECT_EQ(Named(kCloud, name).size(), r.cloud ? 1u : 0u);
        EXPECT_EQ(Named(kAttribution, name).size(), r.attribution ? 1u : 0u);
        // The debug line is expected for every row, even 7, which reaches no log. The closing " |
        // " keeps route_1 from being satisfied by the line of route_10.
        EXPECT_TRUE(engine::Debug::HistoryContains("EventName: " + name + " | "));
    }
}

TEST_F(AnalyticServiceTest, TypedParametersAndNameRewriting) {
    svc().IsInitAppFlyerSuccess(true);
    svc().LogEvent("shop open-now",
                   {{"count 32", 5},
                    {"count-64", int64_t{5}},
                    {"ratio", 2.5},
                    {"half", 0.5f},
                    {"won", true},
                    {"gone", nullptr},
                    {"who", "fish"}},
                   ANALYTIC_MODULE::ALL);

    auto cloud = Named(kCloud, "shop_open_now");
    ASSERT_EQ(cloud.size(), 1u);
    // An int arrives as the text "5" but an int64_t stays a number, a bool becomes "True", and the
    // null parameter is dropped. Comparing the dumped text also pins the order of the keys to that
    // of the call.
    EXPECT_EQ(cloud[0]["parameters"].dump(),
              R"({"count_32":"5","count_64":5,"ratio":2.5,"half":0.5,"won":"True","who":"fish"})");
    EXPECT_TRUE(engine::Debug::HistoryContains("LogEvent:: Parameter gone is null"));

    auto attribution = Named(kAttribution, "shop open-now"); // attribution keeps the name as given
    ASSERT_EQ(attribution.size(), 1u);
    // Attribution carries these values as text, so the int64_t 5 becomes "5" here, and a null is
    // kept as an empty string instead of being dropped. Parameter names keep their hyphens.
    EXPECT_EQ(attribution[0]["params"]["count-64"], "5");
    EXPECT_EQ(attribution[0]["params"]["won"], "True");
    EXPECT_EQ(attribution[0]["params"]["gone"], "");

    auto engineLine = Named(EngineAnalytics::FileName(), "shop open-now");
    ASSERT_EQ(engineLine.size(), 1u);
    EXPECT_EQ(engineLine[0]["parameters"]["count 32"], 5);

    svc().LogEvent("bare", ANALYTIC_MODULE::ATTRIBUTION);
    auto bare = Named(kAttribution, "bare");
    ASSERT_EQ(bare.size(), 1u);
    // An event without parameters still reaches attribution with this one filler pair.
    EXPECT_EQ(bare[0]["params"].dump(), R"({"test":"test"})");
}

TEST_F(AnalyticServiceTest, AttributionEventsBeforeTheSwitchAreHeldNotSent) {
    svc().LogEvent("early", {{"a", 1}}, ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    EXPECT_TRUE(Named(kAttribution, "early").empty());
    EXPECT_EQ(Named(kCloud, "early").size(), 1u);
    EXPECT_EQ(svc().appFlyerEventQueue().size(), 1u);
    svc().IsInitAppFlyerSuccess(true);
    svc().LogEvent("late", ANALYTIC_MODULE::ATTRIBUTION);
    // Turning the switch on does not release what was queued: "early" stays absent even after
    // "late" has gone through.
    EXPECT_TRUE(Named(kAttribution, "early").empty());
    EXPECT_EQ(Named(kAttribution, "late").size(), 1u);
}

// The format inside the record stays "interstitial" in all tests. The sums are kept by the second
// argument of SendEvent, which is why "aoa" and "video_reward" can reuse this record.
ImpressionData Impression(double revenue) {
    return ImpressionData{"VN", "network_a", "unit_1", "home", revenue, "interstitial", "max"};
}

TEST_F(AnalyticServiceTest, TwoImpressionsCrossTheRevenueThreshold) {
    svc().SendEvent(Impression(0.6), "interstitial");
    EXPECT_TRUE(Named(kCloud, "ad_impression_threshold").empty());
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("revenueAdinterstitial"), 0.6f);
    // No time is stored while the sum is merely growing; the key appears with the first report.
    EXPECT_FALSE(
        engine::PlayerPrefs::HasKey("time_login_check_rev"
                                    "interstitial"));

    svc().SendEvent(Impression(0.6), "interstitial");
    auto threshold = Named(kCloud, "ad_impression_threshold");
    ASSERT_EQ(threshold.size(), 1u);
    // The first 0.6 went through a float in PlayerPrefs, so the sum is only close to 1.2 and needs
    // a tolerance.
    EXPECT_NEAR(threshold[0]["parameters"]["value"].get<double>(), 1.2, 1e-6);
    EXPECT_EQ(threshold[0]["parameters"]["ad_format"], "interstitial");
    // The default of -1 tells a sum that was reset to 0 from a key that is missing.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("revenueAdinterstitial", -1.f), 0.f);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("time_login_check_revinterstitial"));

    EXPECT_EQ(Named(kCloud, "ad_impression").size(), 2u);
    EXPECT_EQ(Named(kCloud, "ad_impression_revenue").size(), 2u);
    EXPECT_EQ(Named(kCloud, "ad_impression")[0]["parameters"]["value"], 0.6);
    // The revenue report reaches attribution even before the switch; its events do not.
    auto reports = Named(kAttribution, "ad_revenue", "kind");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["mediationNetwork"], 3);
    EXPECT_EQ(reports[0]["params"]["ad_unit"], "unit_1");
    EXPECT_TRUE(Named(kAttribution, "ad_impression").empty());

    // Another format keeps its own sum.
    svc().SendEvent(Impression(0.3), "video_reward");
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("revenueAdvideo_reward"), 0.3f);
}

TEST_F(AnalyticServiceTest, FirstImpressionOnALaterDayReportsWhateverItsAmount) {
    // Yesterday at 23:50 is the previous date but may be only minutes or hours ago. A run at 09:00
    // stores a time 9 hours 10 minutes old, so the report cannot depend on 24 hours having passed.
    std::time_t yesterday = std::time(nullptr) - 86400;
    std::tm tm{};
    localtime_r(&yesterday, &tm);
    tm.tm_hour = 23;
    tm.tm_min = 50;
    char text[40];
    // The layout has to be one the service can read: an unreadable time reports as well, and would
    // hide the date check.
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &tm);
    engine::PlayerPrefs::SetString("time_login_check_revaoa", text);

    svc().SendEvent(Impression(0.01), "aoa");
    EXPECT_EQ(Named(kCloud, "ad_impression_threshold").size(), 1u);
    EXPECT_NE(engine::PlayerPrefs::GetString("time_login_check_revaoa"), text);

    // A stored time that does not read as one also reports, then stores a fresh time.
    engine::PlayerPrefs::SetString("time_login_check_revaoa", "not a time");
    svc().SendEvent(Impression(0.01), "aoa");
    EXPECT_EQ(Named(kCloud, "ad_impression_threshold").size(), 2u);
    svc().SendEvent(Impression(0.01), "aoa"); // same day, small sum: held
    EXPECT_EQ(Named(kCloud, "ad_impression_threshold").size(), 2u);
}

} // namespace

namespace {

TEST_F(AnalyticServiceTest, DedicatedEventsFollowTheMatchAndTheDay) {
    int mode = 2; // an endless round
    double day = 5.7;
    // The hooks capture by reference, so assigning mode or day later changes what the service sees
    // without installing them again.
    AnalyticsHooks::GameplayMode = [&] { return mode; };
    AnalyticsHooks::DayUserPlayed = [&] { return day; };
    svc().OnReviveClick();
    mode = 1;
    svc().OnReviveClick();
    EXPECT_EQ(Named(kCloud, "revive_videoads_endless").size(), 1u);
    EXPECT_EQ(Named(kCloud, "revive_videoads_base").size(), 1u);

    svc().UnlockMapEvent("xmas");
    ASSERT_EQ(Named(kCloud, "Unlock_map2").size(), 1u);
    // The day is cut to a whole number, 5.7 to 5. Day 5 sends no event with a day suffix, while
    // 0.2 becomes day 0 and does send unlock_map2_d0.
    EXPECT_EQ(Named(kCloud, "Unlock_map2")[0]["parameters"]["day"], 5.0);
    EXPECT_TRUE(Named(kCloud, "unlock_map2_d5").empty());
    day = 0.2;
    svc().UnlockMapEvent("xmas");
    EXPECT_EQ(Named(kCloud, "unlock_map2_d0").size(), 1u);
    svc().UnlockMapEvent("lostship");
    // Both "xmas" calls are counted here; "lostship" adds nothing under this name.
    EXPECT_EQ(Named(kCloud, "Unlock_map2").size(), 2u);

    svc().EndlessEndEvent(3, true);
    // The round number becomes part of the event name, so 3 gives endless_end_round3.
    ASSERT_EQ(Named(kCloud, "endless_end_round3").size(), 1u);
    EXPECT_EQ(Named(kCloud, "endless_end_round3")[0]["parameters"]["isPlayed"], "True");
}

} // namespace
