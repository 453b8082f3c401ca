/*
 * Exercises four platform pieces through a shared fixture: attribution logging, the review flow,
 * the web host bridge and the settings file. Attribution, web host and settings tests check what
 * reaches disk or storage, and several call Restart() to prove that a value is read back instead
 * of held in memory. Slow answers arrive as simulated time is stepped, and the hub's script can
 * replace a call's normal outcome, so it is pushed before the call it should affect.
 */
#include <fstream>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/attribution/Attribution.h"
#include "platform/review/Review.h"
#include "platform/webhost/WebHost.h"

using namespace platform;
using Json = engine::json::Json;

namespace {
class AttributionTest : public PlatformTest {
protected:
    // The log holds one JSON document per line, so each line is parsed by itself and the vector
    // index is the order of the calls. If the file can't be opened, the loop body never runs and
    // the result is empty.
    std::vector<Json> Lines() {
        std::vector<Json> out;
        std::ifstream in(dir / attribution::Attribution::LogFileName());
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
};
} // namespace

TEST_F(AttributionTest, EventLineCarriesACopyOfItsParameters) {
    auto& a = attribution::Attribution::Get();
    std::map<std::string, std::string> reused{{"level", "3"}, {"mode", "snake"}};
    a.SendEvent("level up", reused);
    // Changing the map between the two sends shows that the first line was built from the values
    // at call time. If the map were merely referenced, lines[0] could show "other" in place of
    // "level" and "mode".
    reused.clear(); // the caller reuses its map at once
    reused["other"] = "x";
    a.SendEvent("ad_impression", reused);
    attribution::AdRevenueData rev{"LocalNetwork", attribution::MediationNetwork::Network3, "USD", 0.0015};
    a.LogAdRevenue(rev, {{"country", "US"}, {"ad_type", "interstitial"}});

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "level up");
    EXPECT_EQ(lines[0]["params"], Json({{"level", "3"}, {"mode", "snake"}}));
    EXPECT_EQ(lines[1]["params"], Json({{"other", "x"}}));
    EXPECT_EQ(lines[2]["kind"], "ad_revenue");
    // The network is written as a number, not as its enumerator's name, so renumbering the enum
    // would change the log format.
    EXPECT_EQ(lines[2]["mediationNetwork"], 3);
    EXPECT_DOUBLE_EQ(lines[2]["revenue"].get<double>(), 0.0015);
    EXPECT_EQ(lines[2]["params"]["ad_type"], "interstitial");
}

TEST_F(AttributionTest, ReadinessFollowsStartAndCanBeScriptedNever) {
    auto& a = attribution::Attribution::Get();
    EXPECT_FALSE(a.IsReady());
    a.StartSdk();
    Seconds(1.2f);
    EXPECT_TRUE(a.IsReady());

    // The reference taken above belongs to the run before the restart, so the code below calls
    // Get() afresh.
    Restart();
    hub().script.Push("attribution.StartSdk", Outcome::Never());
    attribution::Attribution::Get().StartSdk();
    // Thirty seconds is far beyond the 1.2 that sufficed above, so a merely slow start would be
    // noticed.
    Seconds(30.f);
    EXPECT_FALSE(attribution::Attribution::Get().IsReady());
}

TEST_F(AttributionTest, DeviceIdIsKeptAcrossRuns) {
    std::string id = attribution::Attribution::Get().GetDeviceId();
    EXPECT_GT(id.size(), 20u);
    Restart();
    // The id is compared with a string copied before the restart, so generating a new one on each
    // run would fail here.
    EXPECT_EQ(attribution::Attribution::Get().GetDeviceId(), id);
}

using ReviewTest = PlatformTest;

TEST_F(ReviewTest, RequestThenLaunchShowsTheRateCard) {
    review::ReviewManager manager;
    auto request = manager.RequestReviewFlow();
    EXPECT_FALSE(request->IsDone());
    // Stepping stops as soon as the request is done, with 2 seconds as the limit. The assert ends
    // the test on a timeout, before the result of an unfinished request is used.
    ASSERT_TRUE(rt->StepUntil([&] { return request->IsDone(); }, 2.f));
    EXPECT_EQ(request->Error(), review::ReviewErrorCode::NoError);

    auto launch = manager.LaunchReviewFlow(request->GetResult());
    // No time is stepped between the launch and this lookup: the card must be up when
    // LaunchReviewFlow returns.
    auto* card = hub().Top<RateCard>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(review::ReviewManager::LaunchCount(), 1);
    Seconds(0.5f);
    EXPECT_FALSE(launch->IsDone());
    // Closing the card completes the launch within the same call, so IsDone() is checked without
    // another step.
    card->Close();
    EXPECT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), review::ReviewErrorCode::NoError);
}

TEST_F(ReviewTest, RequestErrorAndAnEmptyInfoShowNothing) {
    hub().script.Push("review.RequestReviewFlow", Outcome::Fail("StoreNotFound"));
    review::ReviewManager manager;
    auto request = manager.RequestReviewFlow();
    ASSERT_TRUE(rt->StepUntil([&] { return request->IsDone(); }, 2.f));
    EXPECT_EQ(request->Error(), review::ReviewErrorCode::StoreNotFound);
    // The failed request's result is passed on as a caller that ignores the error would do. The
    // launch then ends with its own code, InvalidRequest, and doesn't repeat StoreNotFound.
    auto launch = manager.LaunchReviewFlow(request->GetResult());
    Seconds(0.1f);
    EXPECT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), review::ReviewErrorCode::InvalidRequest);
    EXPECT_EQ(hub().Top<RateCard>(), nullptr);
}

using WebHostTest = PlatformTest;

TEST_F(WebHostTest, LocalAnswersGoBackThroughTheReceiver) {
    using webhost::WebHost;
    std::vector<std::pair<std::string, std::string>> got;
    // The receiver writes to a local vector by reference, so it must not be called after this test
    // has returned.
    WebHost::SetReceiver([&](const std::string& m, const std::string& a) { got.emplace_back(m, a); });
    WebHost::JSLibWriteStringCache("{\"a\":\"1\"}");
    WebHost::JSLibWriteUserData("{\"Coin\":5}");
    WebHost::JSLibRequestDataFromFacebook();
    WebHost::JSCreateShortcut();
    WebHost::JSFacebookInstantInviteFriend("data:image/png;base64,");
    using P = std::pair<std::string, std::string>;
    // The comparison covers order as well as content, and no time is stepped first: each answer
    // arrives during its call. Both JSON strings come back exactly as written.
    EXPECT_EQ(got, (std::vector<P>{P{"OnStringCacheResponse", "{\"a\":\"1\"}"}, P{"OnUserDataResponse", "{\"Coin\":5}"},
                                   P{"OnShortcutCreated", ""}, P{"OnFacebookInstantInviteFriendFail", ""}}));
    EXPECT_FALSE(WebHost::JSCanCreateShortcut() || WebHost::JSCanInviteFriend() || WebHost::JSIsMobile());

    // The writes were saved: they survive a restart.
    Restart();
    EXPECT_EQ(engine::PlayerPrefs::GetString(WebHost::kUserDataKey), "{\"Coin\":5}");
    // Emptying the list first means that any later entry could come only from the receiver set
    // before the restart.
    got.clear();
    WebHost::JSClearData();
    WebHost::JSLibRequestDataFromFacebook(); // no receiver in this run: logged, not a crash
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(WebHost::kUserDataKey));
}

using SettingsTest = PlatformTest;

TEST_F(SettingsTest, DefaultsAreWrittenOnFirstRunAndFileValuesAreUsed) {
    auto path = dir / Hub::SettingsFileName();
    // This check must precede the first hub() call, because the defaults file appears between the
    // two existence checks.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(hub().settingsFromFile());
    ASSERT_TRUE(std::filesystem::exists(path));
    {
        std::ifstream in(path);
        Json j = Json::parse(in);
        EXPECT_EQ(j["mediation"]["fillRate"], 1.0);
        j["mediation"]["fillRate"] = 0.25;
        j["consent"]["replySeconds"] = -1;
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before Restart().
        std::ofstream(path) << j.dump();
    }
    Restart();
    EXPECT_TRUE(hub().settingsFromFile());
    EXPECT_FLOAT_EQ(hub().settings.mediation.fillRate, 0.25f);
    // A negative delay must survive loading without being clamped to zero, since the consent code
    // uses it to mean that no reply comes.
    EXPECT_LT(hub().settings.consent.replySeconds, 0.f);
    EXPECT_EQ(hub().settings.review.cardSeconds, 2.f); // absent members keep their defaults
}

TEST_F(SettingsTest, BadFileIsLoggedAndLeftAsItIs) {
    auto path = dir / Hub::SettingsFileName();
    // The first text stops after a key's colon. The second puts 100000 opening braces after it,
    // which is invalid from the second brace on, because an object needs a string key there.
    const std::string bad[] = {"{\"mediation\": ", "{\"mediation\":" + std::string(100000, '{') + "}"};
    for (const std::string& b : bad) {
        // Twenty characters keep the trace readable: the first text fits whole, and the second
        // shows its key and seven braces.
        SCOPED_TRACE(b.substr(0, 20));
        std::ofstream(path, std::ios::trunc) << b;
        Restart();
        // History is cleared after the restart, so the message found below was logged by the hub()
        // access in this round and not left over from the previous one.
        engine::Debug::ClearHistory();
        EXPECT_EQ(hub().settings.mediation.loadSeconds, 1.0f);
        EXPECT_TRUE(engine::Debug::HistoryContains("is not valid settings; using defaults"));
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, b);
    }
}
