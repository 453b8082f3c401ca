/*
 * Tests the ad mediation layer with rewarded, interstitial and banner units, from loading through
 * showing to the events they raise. The fixture initializes the SDK with short, known delays, and
 * each test then steps time just past the delay it is waiting for. Watch() turns the events of a
 * full-screen format into strings in one shared log, so a test can compare their order in a single
 * check. Scripted outcomes are used up one per matching call, after which calls behave normally
 * again.
 */
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include <algorithm>
#include "platform/ads/Mediation.h"

using namespace platform;
using namespace platform::ads;

namespace {
class MediationTest : public PlatformTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use the hub. The delays must
        // be set before InitializeSdk() and the loads that depend on them: 0.1 s to initialize
        // against 0.2 stepped, and 0.5 s to load against the 0.6 used by the tests.
        PlatformTest::SetUp();
        hub().settings.mediation.initSeconds = 0.1f;
        hub().settings.mediation.loadSeconds = 0.5f;
        hub().settings.mediation.rewardedSeconds = 2.f;
        med().SetSdkKey("key");
        med().InitializeSdk();
        Seconds(0.2f);
        ASSERT_TRUE(med().IsInitialized());
    }
    Mediation& med() { return Mediation::Get(); }
    std::vector<std::string> log;
    // Handlers append to the fixture's log, so watching two formats in one test would mix their
    // entries with nothing to tell them apart. The revenue entry includes the placement, for
    // example "revenue Revive".
    void Watch(FullScreenEvents& e) {
        e.OnAdLoadedEvent.Add([this](std::string, AdInfo) { log.push_back("loaded"); });
        e.OnAdLoadFailedEvent.Add([this](std::string, ErrorInfo err) {
            log.push_back(std::string("load failed ") + ErrorCodeName(err.Code));
        });
        e.OnAdDisplayedEvent.Add([this](std::string, AdInfo) { log.push_back("displayed"); });
        e.OnAdDisplayFailedEvent.Add([this](std::string, ErrorInfo err, AdInfo) {
            log.push_back(std::string("display failed ") + ErrorCodeName(err.Code));
        });
        e.OnAdRevenuePaidEvent.Add([this](std::string, AdInfo i) { log.push_back("revenue " + i.Placement); });
        e.OnAdHiddenEvent.Add([this](std::string, AdInfo) { log.push_back("hidden"); });
    }
};

// Records the pause messages that a component receives. The pointer must be set before the first
// pause, as the handler doesn't check it for null.
struct PauseWatcher : engine::Component {
    std::vector<bool>* seen = nullptr;
    void OnApplicationPause(bool p) override { seen->push_back(p); }
};
} // namespace

TEST_F(MediationTest, RewardedAdRunsToItsEndInOrderAndPausesTheGame) {
    std::vector<bool> pauses;
    engine::GameObject::Create("watcher")->AddComponent<PauseWatcher>()->seen = &pauses;
    Watch(med().Rewarded);
    med().Rewarded.OnAdReceivedRewardEvent.Add([this](std::string, Reward, AdInfo) { log.push_back("reward"); });
    // This is a second handler on an event that Watch() already uses. Handlers add up, so the log
    // entry is still written.
    med().Rewarded.OnAdRevenuePaidEvent.Add([this](std::string, AdInfo i) {
        EXPECT_EQ(i.NetworkName, "LocalNetwork");
        EXPECT_EQ(i.AdUnitIdentifier, "rv");
        EXPECT_GT(i.Revenue, 0);
    });

    med().LoadRewardedAd("rv");
    EXPECT_FALSE(med().IsRewardedAdReady("rv"));
    Seconds(0.6f);
    ASSERT_TRUE(med().IsRewardedAdReady("rv"));
    med().ShowRewardedAd("rv", "Revive");
    EXPECT_FALSE(med().IsRewardedAdReady("rv")); // used up by the show
    auto* card = hub().Top<AdOverlay>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title, "Advertisement");
    EXPECT_TRUE(rt->paused());
    Seconds(1.f);
    // One of the ad's 2 seconds has passed. The tolerance of 0.05 is three frames at 60 per
    // second, enough for the rounding of time to whole frames.
    EXPECT_NEAR(card->remaining(), 1.f, 0.05f);
    // Brings the total to 2.5 s, past the end of the 2 s ad, which then closes without any input.
    Seconds(1.5f);
    // The reward comes before "hidden", so a game that resumes on the hidden event already knows
    // whether to pay out.
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "displayed", "revenue Revive", "reward", "hidden"}));
    EXPECT_FALSE(rt->paused());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(hub().Top<AdOverlay>(), nullptr);
}

TEST_F(MediationTest, ClosingBeforeTheEndPaysNoReward) {
    int rewards = 0;
    med().Rewarded.OnAdReceivedRewardEvent.Add([&](std::string, Reward, AdInfo) { ++rewards; });
    Watch(med().Rewarded);
    // Scripted viewer, and the close button pressed by hand.
    hub().script.Push("mediation.ShowRewardedAd", Outcome::ClosedAfter(0.5f));
    // Round 0 uses up the one scripted outcome and closes after 0.5 s. Round 1 has no script left,
    // so the test closes the card itself after 0.1 s. Both are well short of the 2 s needed for a
    // reward.
    for (int round = 0; round < 2; ++round) {
        med().LoadRewardedAd("rv");
        Seconds(0.6f);
        med().ShowRewardedAd("rv");
        if (round == 1) {
            Seconds(0.1f);
            hub().Top<AdOverlay>()->Close();
        }
        // Three seconds outlast the full ad, so a reward that was only late would still be
        // counted.
        Seconds(3.f);
    }
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hidden"), 2);
    EXPECT_FALSE(rt->paused());
}

TEST_F(MediationTest, LoadFailureThenRetrySucceeds) {
    Watch(med().Interstitial);
    // The two outcomes are taken in the order pushed: the first load gets NoFill, the second the
    // timeout, and the third finds the script empty and succeeds.
    hub().script.Push("mediation.LoadInterstitial", Outcome::NoFill());
    hub().script.Push("mediation.LoadInterstitial", Outcome::Fail("NetworkTimeout"));
    // The unit id is captured by value because the handler's parameter is gone when the scheduled
    // retry runs. A retry is scheduled only on failure, so the chain ends with the first success.
    med().Interstitial.OnAdLoadFailedEvent.Add(
        [this](std::string unit, ErrorInfo) { hub().Schedule(2.f, [this, unit] { med().LoadInterstitial(unit); }); });
    med().LoadInterstitial("it");
    Seconds(0.6f);
    EXPECT_EQ(med().StateOf("it"), UnitState::Failed);
    // At 0.5 s per load and 2 s per wait, the answers fall near 0.5, 3.0 and 5.5 s, all within the
    // 6.6 s stepped in total.
    Seconds(6.f);
    EXPECT_EQ(log, (std::vector<std::string>{"load failed NoFill", "load failed NetworkTimeout", "loaded"}));
    EXPECT_TRUE(med().IsInterstitialReady("it"));
    EXPECT_EQ(hub().CountCalls("LoadInterstitial"), 3);
}

TEST_F(MediationTest, ShowWhenNotReadyOrWhileAnotherAdIsUpFails) {
    Watch(med().Interstitial);
    // Nothing has been loaded yet, so the show is refused as not ready. The later refusal has a
    // different code, because by then the interstitial is loaded and the rewarded ad is on screen.
    med().ShowInterstitial("it");
    EXPECT_EQ(hub().Top<AdOverlay>(), nullptr);
    Seconds(0.1f);
    med().LoadInterstitial("it");
    med().LoadRewardedAd("rv");
    Seconds(0.6f);
    med().ShowRewardedAd("rv");
    med().ShowInterstitial("it");
    Seconds(0.1f);
    // "loaded" appears once although two ads were loaded, since Watch() was attached to the
    // interstitial events alone.
    EXPECT_EQ(log, (std::vector<std::string>{"display failed FullscreenAdNotReady", "loaded",
                                             "display failed FullscreenAdAlreadyShowing"}));
    EXPECT_TRUE(med().IsInterstitialReady("it")); // a refused show keeps the loaded ad
}

TEST_F(MediationTest, NeverAnsweringLoadStaysPendingWhileFramesRun) {
    hub().script.Push("mediation.LoadRewardedAd", Outcome::Never());
    bool answered = false;
    med().Rewarded.OnAdLoadedEvent.Add([&](std::string, AdInfo) { answered = true; });
    med().Rewarded.OnAdLoadFailedEvent.Add([&](std::string, ErrorInfo) { answered = true; });
    med().LoadRewardedAd("rv");
    int before = engine::Time::frameCount();
    Seconds(30.f);
    // 30 seconds at 60 frames each give 1800 frames: an unanswered load must not hold up the frame
    // loop.
    EXPECT_EQ(engine::Time::frameCount() - before, 1800);
    EXPECT_FALSE(answered);
    EXPECT_EQ(med().StateOf("rv"), UnitState::Loading);
    EXPECT_EQ(hub().ParkedCount(), 1u);
}

TEST_F(MediationTest, ThrowingCallAndThrowingHandlerStayContained) {
    hub().script.Push("mediation.LoadInterstitial", Outcome::Throws());
    // The exception leaves the load call itself and uses up the scripted outcome, so the second
    // load below runs normally.
    EXPECT_THROW(med().LoadInterstitial("it"), SdkError);
    // Unlike the scripted error, this one is thrown while an event is being raised. It must not
    // escape from Seconds(), stop the scheduled callback or keep the unit from becoming ready.
    med().Interstitial.OnAdLoadedEvent.Add([](std::string, AdInfo) { throw std::runtime_error("boom"); });
    bool second = false;
    hub().Schedule(0, [&] { second = true; });
    med().LoadInterstitial("it");
    hub().settings.mediation.loadSeconds = 0;
    Seconds(1.f);
    EXPECT_TRUE(second);
    EXPECT_TRUE(med().IsInterstitialReady("it"));
}

TEST_F(MediationTest, BannerSetUpAndDebuggerRows) {
    int revenue = 0, loaded = 0;
    med().BannerAd.OnAdLoadedEvent.Add([&](std::string, AdInfo) { ++loaded; });
    med().BannerAd.OnAdRevenuePaidEvent.Add([&](std::string, AdInfo) { ++revenue; });
    med().CreateBanner("bn", BannerPosition::BottomCenter);
    med().SetBannerExtraParameter("bn", "adaptive_banner", "true");
    med().SetBannerWidth("bn", 320);
    med().SetBannerBackgroundColor("bn", engine::Color(0, 0, 0, 0));
    hub().script.Push("mediation.LoadInterstitial", Outcome::Fail("NoNetwork"));
    med().LoadInterstitial("it");
    // Covers both pending answers: the banner, which CreateBanner() loads without a separate call,
    // and the scripted interstitial failure.
    Seconds(0.6f);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(revenue, 0); // hidden banners earn nothing
    med().ShowBanner("bn");
    // Showing a banner that is already visible must not count as another impression, so revenue
    // stays at 1.
    med().ShowBanner("bn");
    Seconds(0.1f);
    EXPECT_EQ(revenue, 1);
    auto* b = med().Banner("bn");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->extraParameters.at("adaptive_banner"), "true");
    EXPECT_EQ(b->width, 320.f);
    EXPECT_EQ(b->background.a, 0.f);
    EXPECT_TRUE(b->visible);

    med().ShowMediationDebugger();
    auto* dbg = hub().Top<DebuggerScreen>();
    ASSERT_NE(dbg, nullptr);
    auto rows = dbg->Rows();
    // One row per unit used so far: the banner "bn" and the interstitial "it", whose failed load
    // is listed with its error code.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].unitId, "bn");
    EXPECT_EQ(rows[0].state, "Loaded");
    EXPECT_EQ(rows[1].format, "INTER");
    EXPECT_EQ(rows[1].state, "Failed: NoNetwork");
    dbg->Close();
    // Gives the closed screen a few frames to leave the overlay stack before the lookup.
    Seconds(0.1f);
    EXPECT_EQ(hub().Top<DebuggerScreen>(), nullptr);
}
