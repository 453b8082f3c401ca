/*
 * Tests the mobile ads API, in which each loaded ad is an object with its own events and can be
 * shown once. The fixture waits for initialization, and LoadOne() hides the asynchronous load
 * behind a plain return value for the full-screen types. Native ads go through a loader object
 * that is built once and can load repeatedly. Handlers are attached before the action that raises
 * their events, and time is then stepped so that they can run.
 */
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "engine/core/GameObject.h"
#include "platform/mobileads/MobileAds.h"

using namespace platform;
using namespace platform::mobileads;

namespace {
class MobileAdsTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        bool done = false;
        MobileAds::Initialize([&](InitializationStatus) { done = true; });
        // Initialization must not finish inside the call. The callback sets a local flag, so it
        // has to run within the half second stepped next.
        EXPECT_FALSE(done);
        Seconds(0.5f);
        ASSERT_TRUE(done);
    }
    template <class T>
    std::shared_ptr<T> LoadOne(std::optional<LoadAdError>* error = nullptr) {
        // Stays null if the load fails or gives no answer within the 1.2 s stepped. The error is
        // written whenever the callback runs, so a success replaces an old error with an empty
        // one.
        std::shared_ptr<T> got;
        T::Load("unit", AdRequest{}, [&](std::shared_ptr<T> ad, std::optional<LoadAdError> e) {
            got = ad;
            if (error) *error = e;
        });
        Seconds(1.2f);
        return got;
    }
};
} // namespace

TEST_F(MobileAdsTest, InterstitialShowsOnceWithPaidValueInMicros) {
    auto ad = LoadOne<InterstitialAd>();
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->GetResponseInfo().ToString().empty());
    std::vector<std::string> log;
    ad->OnAdFullScreenContentOpened.Add([&] { log.push_back("opened"); });
    ad->OnAdImpressionRecorded.Add([&] { log.push_back("impression"); });
    ad->OnAdPaid.Add([&](AdValue v) { log.push_back("paid " + std::to_string(v.Value) + " " + v.CurrencyCode); });
    ad->OnAdClicked.Add([&] { log.push_back("clicked"); });
    ad->OnAdFullScreenContentClosed.Add([&] { log.push_back("closed"); });
    ad->OnAdFullScreenContentFailed.Add([&](AdError e) { log.push_back("failed " + e.GetMessage()); });
    ASSERT_TRUE(ad->CanShowAd());
    ad->Show();
    // The ad is used up as soon as Show() is called, not when it closes.
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(rt->paused());
    Seconds(0.1f);
    hub().Top<AdOverlay>()->Click();
    // Long enough for the ad to end by itself, as nothing here closes it.
    Seconds(4.f);
    EXPECT_FALSE(rt->paused());
    ad->Show();
    Seconds(0.1f);
    // The paid value is in millionths of the currency unit: 1500 stands for 0.0015 USD. The second
    // Show() adds a failure and no second "opened" or "paid".
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "impression", "paid 1500 USD", "clicked", "closed",
                                             "failed The ad has already been shown."}));
}

TEST_F(MobileAdsTest, LoadFailuresAndDestroyedAds) {
    // One outcome is pushed, so the first load fails and the second, with the same error variable,
    // succeeds.
    hub().script.Push("mobileads.LoadAppOpen", Outcome::NoFill());
    std::optional<LoadAdError> err;
    EXPECT_EQ(LoadOne<AppOpenAd>(&err), nullptr);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->GetMessage(), "No fill.");

    auto ad = LoadOne<AppOpenAd>(&err);
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(err.has_value());
    bool any = false;
    ad->OnAdFullScreenContentOpened.Add([&] { any = true; });
    ad->OnAdFullScreenContentFailed.Add([&](AdError) { any = true; });
    // The handlers are already attached at this point, so their silence after Show() is due to
    // Destroy(). Even the failure event, which a used ad does raise, is held back.
    ad->Destroy();
    EXPECT_FALSE(ad->CanShowAd());
    ad->Show();
    Seconds(0.2f);
    EXPECT_FALSE(any); // a destroyed ad raises nothing
    EXPECT_EQ(hub().Top<AdOverlay>(), nullptr);
}

TEST_F(MobileAdsTest, NativeAdAssetsViewsAndFailureMessage) {
    auto loader = AdLoader::Builder("native/unit").ForNativeAd().Build();
    std::shared_ptr<NativeAd> got;
    std::string failure;
    loader->OnNativeAdLoaded.Add([&](std::shared_ptr<NativeAd> ad) { got = ad; });
    loader->OnAdFailedToLoad.Add([&](LoadAdError e) { failure = e.GetMessage(); });

    hub().script.Push("mobileads.LoadNative", Outcome::Fail("Timeout"));
    loader->LoadAd({});
    Seconds(1.2f);
    // A named failure is wrapped as "Request failed: " plus its name, whereas NoFill has its own
    // text, "No fill."
    EXPECT_EQ(failure, "Request failed: Timeout");
    EXPECT_EQ(got, nullptr);

    // Set before the second load, which delivers the ad. A missing icon gives a null texture and
    // leaves the other assets in place.
    hub().settings.mobileAds.nativeHasIcon = false;
    loader->LoadAd({});
    Seconds(1.2f);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetIconTexture(), nullptr);
    EXPECT_NE(got->GetAdChoicesLogoTexture(), nullptr);
    EXPECT_EQ(got->GetCallToActionText(), "Install");
    auto* headline = engine::GameObject::Create("Headline");
    EXPECT_TRUE(got->RegisterHeadlineTextGameObject(headline));
    // A null object is refused with false and adds no entry, which is why one registration is
    // expected below. The entry pairs the asset's key with the object's name.
    EXPECT_FALSE(got->RegisterIconImageGameObject(nullptr));
    ASSERT_EQ(got->registered.size(), 1u);
    EXPECT_EQ(got->registered[0], (std::pair<std::string, std::string>{"headline", "Headline"}));
}
