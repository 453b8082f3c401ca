/*
 * Drives the ad managers and helpers against a scripted ad platform and checks waits, retries,
 * answers and revenue. A test pushes outcomes for named SDK calls, steps engine time, then looks
 * at the recorded calls and at what the hooks collected. An outcome must be pushed before the call
 * that uses it, which for loads often means before Init. The short load and show times set in
 * SetUp are what the waits in the tests are worked out from.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "data/config/ConfigHooks.h"
#include "data/config/FirebaseConfig.h"
#include "data/config/RemoteConfig.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/ads/Mediation.h"
#include "services/ads/AdsHooks.h"
#include "services/ads/AdsMAXHelper.h"
#include "services/ads/AdsMAXManager.h"
#include "services/ads/GoogleMobileAdsHelper.h"
#include "services/ads/GoogleNativeAdHelper.h"
#include "tests/platform/PlatformFixture.h"

using platform::Outcome;

namespace {
class AdsTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        AdsHooks::Reset();
        ConfigHooks::Reset();
        engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // Later waits depend on these: an ad is ready about 0.6 s after Init (0.1 + 0.5), and a
        // rewarded ad runs for 2 s.
        hub().settings.mediation.initSeconds = 0.1f;
        hub().settings.mediation.loadSeconds = 0.5f;
        hub().settings.mediation.rewardedSeconds = 2.f;
        AdsHooks::LogEvent = [this](const std::string& name, int) { events.push_back(name); };
        AdsHooks::ShowGUI = [this](int id) { overlay.push_back("show " + std::to_string(id)); };
        AdsHooks::HideGUI = [this](int id) { overlay.push_back("hide " + std::to_string(id)); };
        AdsHooks::SendEvent = [this](const AdImpression& d, const std::string&) { paid.push_back(d); };
    }
    void TearDown() override {
        // The hooks capture this fixture, so they are cleared before it is destroyed.
        AdsHooks::Reset();
        ConfigHooks::Reset();
        RemoteConfig::Reset();
        PlatformTest::TearDown();
    }
    AdsMAXManager& StartAds() {
        AdsMAXManager* m = AdsMAXManager::Instance();
        m->Init();
        Seconds(1.f); // SDK up, first ads loaded
        return *m;
    }
    UserDataService& StartUsers() {
        auto* users = UserDataService::Instance();
        // Init is a coroutine; the two frames let it get far enough for UserData() to be used.
        users->StartCoroutine(users->Init());
        rt->StepFrames(2, 1.f / 60.f);
        return *users;
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
    std::vector<std::string> events, overlay;
    std::vector<AdImpression> paid;
};
} // namespace

// The delay doubles from 2 s and stays at 64 s from the sixth failure on. Seven failed loads are
// then followed by one that succeeds.
TEST_F(AdsTest, LoadFailuresBackOffThenResetOnSuccess) {
    const std::vector<float> delays{2, 4, 8, 16, 32, 64, 64, 64};
    for (int n = 1; n <= 8; ++n) EXPECT_FLOAT_EQ(AdRetryDelay(n), delays[n - 1]);

    for (int i = 0; i < 7; ++i) hub().script.Push("mediation.LoadInterstitial", Outcome::NoFill());
    AdsMAXManager::Instance()->Init();
    // 4200 frames of 0.05 s make 210 s. The seven delays add up to 190 s and the eight loads to 4
    // s, so the successful load fits in.
    rt->StepFrames(4200, 0.05f);
    std::vector<double> at;
    for (auto& c : hub().calls)
        if (c.name == "LoadInterstitial") at.push_back(c.at);
    // Fatal, because the loop below reads up to at[7].
    ASSERT_GE(at.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // The gap between two requests is the 0.5 s the load takes to fail plus the delay, so 2.5 s
    // after the first failure and 64.5 s after the seventh. The tolerance is three frames.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(at[i + 1] - at[i], 0.5 + expected[i], 0.15) << "after failure " << i + 1;
    EXPECT_EQ(AdsMAXHelper::Instance()->interstitialRetryAttempt, 0);
    EXPECT_TRUE(platform::ads::Mediation::Get().IsInterstitialReady(AdsMAXHelper::InterstitialAdUnitId()));
}

TEST_F(AdsTest, OneWaitAnswersTwoRequestsInOrderWithOneAd) {
    // A 4 s load is still running when StartAds returns after 1 s, so both requests find no ad
    // ready and join the same wait.
    hub().script.Push("mediation.LoadRewardedAd", Outcome::Ok(4.f));
    auto& ads = StartAds();
    std::vector<std::string> answers;
    ads.ShowRewardVideoAds("Revive", [&](bool ok) { answers.push_back(std::string("first ") + (ok ? "yes" : "no")); });
    ads.ShowRewardVideoAds("Double_Prize",
                           [&](bool ok) { answers.push_back(std::string("second ") + (ok ? "yes" : "no")); });
    Seconds(8.f);
    EXPECT_EQ(answers, (std::vector<std::string>{"first yes", "second yes"}));
    EXPECT_EQ(hub().CountCalls("ShowRewardedAd"), 1);
    EXPECT_EQ(overlay.back(), "hide 10");
}

TEST_F(AdsTest, ReadinessWaitShowsAtTheSixthCheckOrGivesUpAfterTheEleventh) {
    for (bool becomesReady : {true, false}) {
        // The second pass needs a new engine, and SetUp must run again to put the short timings
        // and the hooks back.
        if (!becomesReady) Restart(), SetUp();
        // The load starts about 0.1 s after Init and takes 6.5 s, so the ad is ready some 5.6 s
        // after the request made at 1 s. With a check each second, the fifth is too early and the
        // sixth finds it.
        hub().script.Push("mediation.LoadRewardedAd", becomesReady ? Outcome::Ok(6.5f) : Outcome::Never());
        AdsMAXHelper* helper = AdsMAXHelper::Instance();
        helper->Init();
        Seconds(1.f); // load under way, not ready
        int closes = 0;
        helper->OnCloseRewardAds.Add([&] { ++closes; });
        std::vector<bool> answers;
        double asked = hub().Now();
        helper->ShowRewardedAd([&](bool ok) { answers.push_back(ok); });
        // A time scale of 0 must not hold the wait (and the overlay) for good.
        engine::Time::SetTimeScale(0.f);
        if (becomesReady) {
            Seconds(6.2f);
            // Stays 0 if no ad was shown, which fails the check below.
            double shownAt = 0;
            for (auto& c : hub().calls)
                if (c.name == "ShowRewardedAd") shownAt = c.at;
            EXPECT_NEAR(shownAt - asked, 6.0, 0.25); // the check after the 6th wait, not the 7th
            Seconds(3.f);
            EXPECT_EQ(answers, std::vector<bool>{true});
        } else {
            // Eleven waits of one second end at 11 s: no answer yet at 10.8 s, and "no" by 11.3 s.
            // Giving up also raises the close event, once, although no ad was shown.
            Seconds(10.8f);
            EXPECT_TRUE(answers.empty());
            Seconds(0.5f);
            EXPECT_EQ(answers, std::vector<bool>{false});
            EXPECT_EQ(closes, 1);
            EXPECT_EQ(hub().CountCalls("ShowRewardedAd"), 0);
        }
        // The time scale is global, so it is put back for the next pass and for later tests.
        engine::Time::SetTimeScale(1.f);
    }
}

TEST_F(AdsTest, ClosedBeforeTheRewardAnswersNo) {
    auto& ads = StartAds();
    // The ad closes after 0.5 s, well before the 2 s at which the reward would come.
    hub().script.Push("mediation.ShowRewardedAd", Outcome::ClosedAfter(0.5f));
    std::vector<bool> answers;
    ads.ShowRewardVideoAds("Unlock_Fish", [&](bool ok) { answers.push_back(ok); });
    Seconds(3.f);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // A callback left in the list would be called again by the next ad, and the last check would
    // see three answers instead of two.
    EXPECT_TRUE(AdsMAXHelper::Instance()->OnFinishRewardedAds.empty());
    // The next request is answered for itself.
    Seconds(1.f);
    ads.ShowRewardVideoAds("Unlock_Fish", [&](bool ok) { answers.push_back(ok); });
    Seconds(3.f);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(AdsTest, SkipAdsCreditsPayAtOnceAndReachStorage) {
    auto& users = StartUsers();
    users.UserData()->skipAdsSession = 2;
    auto& ads = StartAds();
    std::vector<bool> answers;
    for (int i = 0; i < 2; ++i) ads.ShowRewardVideoAds("Revive", [&](bool ok) { answers.push_back(ok); });
    // No frame has been stepped since the requests, so both answers came from inside the calls.
    // The empty overlay confirms that no ad was waited for.
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(Count("skip_ads_times"), 2);
    EXPECT_TRUE(overlay.empty());
    auto stored = engine::json::Parse(engine::PlayerPrefs::GetString(UserDataService::USER_DATA_PREF, "{}"));
    ASSERT_TRUE(stored);
    // The default of -1 tells a missing entry from credits that were spent down to 0 and saved.
    EXPECT_EQ(stored->value("skipAdsSession", -1), 0);

    ads.ShowRewardVideoAds("Revive", [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(overlay.front(), "show 10"); // the third one goes to the ad
    Seconds(3.f);
    EXPECT_EQ(answers.size(), 3u);
}

// With ads switched off, both kinds of request answer yes without touching the music or the
// overlay. With no network, the rewarded request answers no, again before any frame is stepped.
TEST_F(AdsTest, DeveloperSwitchOffAndNoNetworkAnswerAtOnce) {
    auto& ads = StartAds();
    int musicStops = 0;
    AdsHooks::ForceStopBgMusic = [&] { ++musicStops; };
    engine::PlayerPrefs::SetInt("GameConfig_EnableAds", 0);
    std::vector<bool> answers;
    ads.ShowRewardVideoAds("Revive", [&](bool ok) { answers.push_back(ok); });
    ads.ShowInterstitialAds([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(musicStops, 0);

    engine::PlayerPrefs::SetInt("GameConfig_EnableAds", 1);
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    ads.ShowRewardVideoAds("Revive", [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers.back(), false);
    // One pair in total, and it belongs to the offline request; the switched-off requests added
    // nothing.
    EXPECT_EQ(overlay, (std::vector<std::string>{"show 10", "hide 10"}));
}

TEST_F(AdsTest, CooldownCountsOnlyWhilePlayingAndMustExceedTheInterval) {
    auto& ads = StartAds();
    ads.StartCount = true;
    // Steps of 0.25 s add up without rounding in a float, so this lands on exactly 20 and tests
    // the boundary: equal to the interval is not enough.
    rt->StepFrames(80, 0.25f); // exactly 20 s
    EXPECT_FLOAT_EQ(ads.CooldownIntervalAds, 20.f);
    EXPECT_FALSE(ads.CheckAdsTime());
    ads.resetCooldownAds();
    rt->StepFrames(60, 0.25f); // first match: 15 s
    ads.StartCount = false;
    rt->StepFrames(40, 0.25f);
    ads.StartCount = true;
    rt->StepFrames(40, 0.25f); // second match: 10 s
    // 15 + 10: the 10 s stepped while StartCount was false are not counted, and the first match's
    // time is kept.
    EXPECT_FLOAT_EQ(ads.CooldownIntervalAds, 25.f);
    EXPECT_TRUE(ads.CheckAdsTime());
    // Counting is off while the ad plays, so the 0 expected at the end can come only from the
    // reset.
    ads.StartCount = false;

    bool closed = false;
    ads.ShowInterstitialAds([&](bool ok) { closed = ok; });
    rt->StepFrames(40, 0.25f);
    EXPECT_TRUE(closed);
    EXPECT_FLOAT_EQ(ads.CooldownIntervalAds, 0.f);
}

TEST_F(AdsTest, AppOpenAdOncePerReturnBurstAndRevenueInCurrencyUnits) {
    // The configuration is set before the component is added, so the helper finds open ads enabled
    // when it starts.
    FirebaseConfig config;
    config.EnableOpenAd = true;
    RemoteConfig::Set(config);
    auto* aoa = engine::GameObject::Create("ads")->AddComponent<GoogleMobileAdsHelper>();
    Seconds(2.f); // SDK up, both ads loaded; no launch interstitial for a new player
    EXPECT_EQ(hub().CountCalls("ShowInterstitial"), 0);
    // Fatal, and tests the pointer before using it.
    ASSERT_TRUE(aoa->_appOpenAd && aoa->_appOpenAd->CanShowAd());

    rt->SetPaused(true);
    rt->SetPaused(false);
    Seconds(0.1f);
    rt->SetPaused(true);
    rt->SetPaused(false);
    // Now 0.3 s after the first return but only 0.2 s after the second. A delay still counting
    // from the first return would have fired by now, as the next check shows that 0.3 s is enough.
    Seconds(0.2f);
    EXPECT_EQ(Count("aoa_show_ready"), 0); // the second return restarted the delay
    Seconds(0.1f);
    EXPECT_EQ(Count("aoa_show_ready"), 1);
    Seconds(5.f);
    EXPECT_EQ(Count("aoa_finish"), 1);
    ASSERT_FALSE(paid.empty());
    EXPECT_EQ(paid.back().AdFormat, "aoa");
    // The platform reports millionths of a currency unit: 1500 / 1,000,000 = 0.0015.
    EXPECT_DOUBLE_EQ(paid.back().Revenue, 0.0015);
    EXPECT_DOUBLE_EQ(GoogleMobileAdsHelper::MicrosToUnits(1500), 0.0015);
}

TEST_F(AdsTest, MediumRectangleLoadsShowsPaysAndHidesAndTheBannerMoves) {
    hub().settings.mediation.bannerRetrySeconds = 1.f;
    StartAds();
    auto* helper = AdsMAXHelper::Instance();
    auto& sdk = platform::ads::Mediation::Get();
    engine::Debug::ClearHistory();
    // The load fails at 0.5 s, just before the first check at 0.6 s. The retry starts at about 1.5
    // s and loads by 2 s, inside the 2.1 s stepped in all.
    hub().script.Push("mediation.LoadMRec", Outcome::Fail("NoNetwork"));
    helper->InitializeMRecAds();
    Seconds(0.6f);
    EXPECT_TRUE(engine::Debug::HistoryContains("MRec ad failed to load with error code: "));
    EXPECT_FALSE(engine::Debug::HistoryContains("MRec ad loaded"));
    Seconds(1.5f); // the unit retries by itself a second after the failure
    EXPECT_TRUE(engine::Debug::HistoryContains("MRec ad loaded"));
    EXPECT_FALSE(engine::Debug::HistoryContains("MRec ad revenue paid")); // not shown yet

    helper->ToggleMRecVisibility();
    Seconds(0.1f);
    EXPECT_TRUE(helper->isMRecShowing);
    EXPECT_TRUE(engine::Debug::HistoryContains("MRec ad revenue paid"));
    auto shown = sdk.ShownPlacedAds();
    // Fatal because shown[0] is read next. One entry also means that the banner loaded by StartAds
    // is not on screen.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].format, platform::AdFormat::MRec);
    EXPECT_EQ(shown[0].position, platform::ads::BannerPosition::BottomCenter);
    sdk.ClickMRec(AdsMAXHelper::MRecAdUnitId());
    Seconds(0.1f);
    EXPECT_TRUE(engine::Debug::HistoryContains("MRec ad clicked"));

    helper->ToggleMRecVisibility();
    EXPECT_FALSE(helper->isMRecShowing);
    EXPECT_TRUE(sdk.ShownPlacedAds().empty());

    helper->SetBannerPosition(platform::ads::BannerPosition::TopCenter);
    ASSERT_NE(sdk.Banner(AdsMAXHelper::BannerAdUnitId()), nullptr);
    EXPECT_EQ(sdk.Banner(AdsMAXHelper::BannerAdUnitId())->position, platform::ads::BannerPosition::TopCenter);
}

TEST_F(AdsTest, FailedNativeRefreshWaitsForItsBackOff) {
    NativeAdConfig::NativeAdsRefresh = 15;
    auto* go = engine::GameObject::Create("native");
    auto* headline = engine::GameObject::Create("headline", go->transform())->AddComponent<engine::ui::Text>();
    auto* view = go->AddComponent<Korvalkit::Services::GoogleNativeAdHelper>();
    view->adHeadline.Reset(headline);
    int filled = 0;
    view->CheckNativeAdLoaded([&] { ++filled; });
    Seconds(1.5f);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(headline->text(), hub().settings.mobileAds.nativeHeadline);

    // Pushed after the first fill, so it is the refresh that fails and not the first load.
    hub().script.Push("mobileads.LoadNative", Outcome::NoFill(0.1f));
    Seconds(15.f); // refresh asked and failed
    int asked = hub().CountCalls("LoadNative");
    // The first load and the refresh. The refresh failed, so `filled` stays at 1 until a later
    // load succeeds.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(view->RetryPending());
    Seconds(1.5f);
    // The retry waits: none after 1.5 s, then exactly one within the next 2 s, so a failure does
    // not lead to a request every frame.
    EXPECT_EQ(hub().CountCalls("LoadNative"), asked);
    Seconds(2.f);
    EXPECT_EQ(hub().CountCalls("LoadNative"), asked + 1);
    Seconds(1.5f);
    EXPECT_EQ(filled, 2);
}
