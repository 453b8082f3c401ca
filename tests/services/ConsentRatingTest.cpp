/*
 * Tests the consent flow, the review request and the canvas scaling helper against a simulated
 * platform. Hub supplies the settings, a script that forces the outcome of a named call, and
 * counts of the calls made. RunStartup plays the consent order that start-up needs: Init, steps
 * until IsInited, one Show, then steps until an answer arrives. The other tests call the services
 * directly and step time between checks, because replies do not come at once.
 */
#include "engine/ui/Canvas.h"
#include "platform/common/Hub.h"
#include "platform/consent/Consent.h"
#include "platform/review/Review.h"
#include "services/consent/UserMessagingPlatformManager.h"
#include "services/rating/RatingService.h"
#include "tests/services/ServicesFixture.h"

using namespace Korvalkit::Services;
using platform::Hub;
using platform::Outcome;

namespace {

class ConsentFlowTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // These are static and outlast a test, so a finished Init from an earlier one would count
        // as done here. They are cleared before the component is created.
        UserMessagingPlatformManager::isInited = false;
        UserMessagingPlatformManager::timeoutInit = 0.f;
        manager = engine::GameObject::Create("UMP")->AddComponent<UserMessagingPlatformManager>();
    }
    // Start-up's use: Init, wait for IsInited, Show, wait for the answer.
    std::optional<bool> RunStartup(float maxSeconds) {
        UserMessagingPlatformManager::Init();
        std::optional<bool> answer;
        bool shown = false;
        // The limit is counted in frames of 1/60 second: 12 seconds allow 720 steps. The loop ends
        // early once an answer is in.
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !answer; ++i) {
            rt->Step(1.f / 60.f);
            // The flag keeps Show to a single call, since IsInited stays true on later frames.
            if (!shown && UserMessagingPlatformManager::IsInited()) {
                shown = true;
                UserMessagingPlatformManager::Show([&](bool ok) { answer = ok; });
            }
        }
        // An empty result means that the time ran out with no callback, which is different from an
        // answer of false.
        return answer;
    }
    UserMessagingPlatformManager* manager = nullptr;
};

TEST_F(ConsentFlowTest, UpdateReplyThenFormAnswer) {
    Hub::Get().settings.consent.inEea = true;
    UserMessagingPlatformManager::Init();
    Seconds(0.5f);
    EXPECT_TRUE(UserMessagingPlatformManager::IsInited());
    EXPECT_TRUE(manager->isConsentInfoUpdatedSuccess);
    std::optional<bool> answer;
    UserMessagingPlatformManager::Show([&](bool ok) { answer = ok; });
    Seconds(0.5f);
    auto* form = Hub::Get().Top<platform::ChoiceOverlay>();
    ASSERT_NE(form, nullptr);
    // With the form open there must be no answer yet; it comes after the choice, and choice 0
    // gives true.
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(form->Choose(0));
    Seconds(0.1f);
    EXPECT_EQ(answer, std::optional<bool>(true));
}

TEST_F(ConsentFlowTest, NoReplyWithinTheWaitLetsStartupGoOn) {
    Hub::Get().script.Push("consent.Update", Outcome::Never());
    // An answer can arrive only if IsInited turns true without any reply, so the 12 seconds must
    // cover the built-in wait.
    auto answer = RunStartup(12.f);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer); // nothing is known, so no ads may be asked for
    EXPECT_FALSE(manager->isConsentInfoUpdatedSuccess);
    EXPECT_EQ(Hub::Get().CountCalls("LoadAndShowConsentFormIfRequired"), 0);
}

TEST_F(ConsentFlowTest, AFormThatNeverAnswersEndsAfterTheWait) {
    Hub::Get().settings.consent.inEea = true;
    // Here the update does reply and the form call is the one that hangs, so this exercises the
    // wait inside Show.
    Hub::Get().script.Push("consent.LoadAndShowConsentFormIfRequired", Outcome::Never());
    auto answer = RunStartup(25.f);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST_F(ConsentFlowTest, OutsideTheEeaTheAnswerComesWithoutAFormAndShowAlwaysAnswers) {
    Hub::Get().settings.consent.inEea = false;
    auto answer = RunStartup(3.f);
    EXPECT_EQ(answer, std::optional<bool>(true));
    engine::DestroyImmediate(manager->gameObject());
    bool called = false;
    UserMessagingPlatformManager::Show([&](bool) { called = true; }); // no component: still answers
    EXPECT_TRUE(called);
}

TEST_F(ConsentFlowTest, DebugSwitchAsksForTheEeaGeography) {
    // Must be set before Init, which builds the request; the request is examined right after it
    // with no time stepped.
    engine::PlayerPrefs::SetInt("consent_debug_settings", 1);
    UserMessagingPlatformManager::Init();
    auto& req = platform::consent::ConsentInformation::Get().lastRequest;
    ASSERT_TRUE(req && req->DebugSettings);
    EXPECT_EQ(req->DebugSettings->Geography, platform::consent::DebugGeography::EEA);
    EXPECT_EQ(req->DebugSettings->TestDeviceHashedIds.size(), 1u);
}

TEST_F(ServicesTest, ReviewIsRequestedThenLaunchedAndFailuresShowNothing) {
    // A short card lets the one-second step below outlast it, after which playReviewInfo must be
    // empty again.
    Hub::Get().settings.review.cardSeconds = 0.5f;
    auto* rating = RatingService::Instance();
    rating->Rating("app");
    Seconds(0.1f);
    EXPECT_EQ(platform::review::ReviewManager::LaunchCount(), 0); // the request is still out
    Seconds(0.4f);
    EXPECT_EQ(platform::review::ReviewManager::LaunchCount(), 1);
    EXPECT_TRUE(rating->playReviewInfo.has_value());
    Seconds(1.f);
    EXPECT_FALSE(rating->playReviewInfo.has_value());

    Hub::Get().script.Push("review.RequestReviewFlow", Outcome::Fail("StoreNotFound"));
    rating->Rating("app");
    rating->Rating("app"); // two quick requests: two flows, the failed one launches nothing
    Seconds(1.f);
    // One request from the first part and two from here make 3. The scripted failure uses up one
    // of the new ones, so launches go from 1 to 2.
    EXPECT_EQ(Hub::Get().CountCalls("RequestReviewFlow"), 3);
    EXPECT_EQ(platform::review::ReviewManager::LaunchCount(), 2);
}

TEST_F(ServicesTest, CanvasMatchFollowsTheScreenShape) {
    struct Case {
        int w, h;
        float match;
    };
    // Width over height decides: in portrait 0.5625 gives 0.5 and 0.75 gives 1, in landscape 1.78
    // gives 1 and 1.33 gives 0.5, and a square gives 1.
    for (Case c : {Case{1080, 1920, 0.5f}, Case{1440, 1920, 1.f}, Case{1920, 1080, 1.f}, Case{1600, 1200, 0.5f},
                   Case{1000, 1000, 1.f}}) {
        engine::Screen::SetSize(c.w, c.h);
        // The object is created inactive so that the helper starts up at SetActive, when the
        // scaler is attached and the screen size is set.
        auto* go = engine::GameObject::Create("Canvas", nullptr, false);
        auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
        go->AddComponent<CanvasHelper>();
        go->SetActive(true);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    }
}

} // namespace
