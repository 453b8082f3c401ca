/*
 * Drives the consent flow from an update request, through the form, to the stored status that
 * decides whether ads may be requested. An update settles whether a form is required, and
 * answering the form moves the status on to Obtained. Status is kept on disk, so tests use
 * Restart() to reload it and Reset() to return to Unknown. Replies come by callback after
 * simulated time, with their delay and errors set through the hub's settings.
 */
#include "PlatformFixture.h"
#include "platform/consent/Consent.h"

#include <fstream>

#include "engine/core/Debug.h"

using namespace platform;
using namespace platform::consent;

namespace {
class ConsentTest : public PlatformTest {
protected:
    std::optional<FormError> Update(ConsentRequestParameters p = {}) {
        // The placeholder error makes a missing reply look like a failure: an empty result can
        // come only from a callback that ran and reported success. The callback writes to this
        // local, so the reply has to arrive within the one second stepped below.
        std::optional<FormError> got = FormError{-1, "no reply"};
        ConsentInformation::Update(p, [&](std::optional<FormError> e) { got = e; });
        Seconds(1.f);
        return got;
    }
};
} // namespace

TEST_F(ConsentTest, FormAnswerIsKeptAcrossARestart) {
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
    EXPECT_FALSE(Update().has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);

    bool dismissed = false;
    ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) {
        EXPECT_FALSE(e.has_value());
        dismissed = true;
    });
    Seconds(0.5f);
    auto* form = hub().Top<ChoiceOverlay>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->choices.size(), 2u);
    EXPECT_FALSE(dismissed); // waits for the player
    // With two choices, index 5 is out of range. It is refused and leaves the form open, so the
    // valid choice on the next line still works.
    EXPECT_FALSE(form->Choose(5));
    EXPECT_TRUE(form->Choose(1));
    Seconds(0.1f);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(ConsentInformation::CanRequestAds());

    Restart();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    // Obtained says that the player has answered, not that the answer was yes. Choice 1 leaves
    // consented() false although ads may be requested.
    EXPECT_FALSE(ConsentInformation::Get().consented());
    EXPECT_FALSE(Update().has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained); // no second form
    EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);

    ConsentInformation::Reset();
    // Restarting after the reset shows that the stored state is gone too, not just the copy in
    // memory.
    Restart();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
}

TEST_F(ConsentTest, OutsideTheEeaOrUnderAgeNoFormIsNeeded) {
    struct Case {
        bool inEea;
        ConsentRequestParameters params;
    };
    ConsentRequestParameters underAge;
    underAge.TagForUnderAgeOfConsent = true;
    ConsentRequestParameters debugOut;
    debugOut.DebugSettings = ConsentDebugSettings{DebugGeography::NotEEA, {}};
    // Each case has one reason for needing no form: the region setting, the age tag, or a debug
    // geography that overrides an inEea of true.
    for (const Case& c : {Case{false, {}}, Case{true, underAge}, Case{true, debugOut}}) {
        // Status is kept between rounds, so without this reset the NotRequired of one case could
        // make the next one pass.
        ConsentInformation::Reset();
        hub().settings.consent.inEea = c.inEea;
        EXPECT_FALSE(Update(c.params).has_value());
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::NotRequired);
        bool answered = false;
        // The flag becomes true only if the callback runs without an error, so one check covers
        // both.
        ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { answered = !e; });
        Seconds(0.5f);
        EXPECT_TRUE(answered);
        EXPECT_EQ(hub().Top<ChoiceOverlay>(), nullptr);
        EXPECT_TRUE(ConsentInformation::CanRequestAds());
    }
}

TEST_F(ConsentTest, DebugGeographyIsCarriedAndForcesTheForm) {
    // With the region setting off, Required can come only from the debug geography in the request.
    hub().settings.consent.inEea = false;
    ConsentRequestParameters p;
    p.DebugSettings = ConsentDebugSettings{DebugGeography::EEA, {"0123456789ABCDEF0123456789ABCDEF"}};
    EXPECT_FALSE(Update(p).has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    ASSERT_FALSE(hub().calls.empty());
    // The call record holds the number of test devices, here 1, and not their ids.
    EXPECT_EQ(hub().calls.back().args, "underAge=false geography=EEA testDevices=1");
}

TEST_F(ConsentTest, NeverReplyingUpdateStaysPendingAndFormsReportErrors) {
    // A negative delay means the reply never comes. The request is then parked, which is why
    // ParkedCount() is 1 after 20 seconds.
    hub().settings.consent.replySeconds = -1;
    bool replied = false;
    ConsentInformation::Update({}, [&](std::optional<FormError>) { replied = true; });
    Seconds(20.f);
    EXPECT_FALSE(replied);
    EXPECT_EQ(hub().ParkedCount(), 1u);

    std::optional<FormError> err;
    ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { err = e; });
    ConsentForm::ShowPrivacyOptionsForm([&](std::optional<FormError> e) { EXPECT_TRUE(e.has_value()); });
    Seconds(0.5f);
    ASSERT_TRUE(err.has_value());
    // The pending update doesn't count as an update, so showing a form reports an error instead of
    // waiting for it.
    EXPECT_EQ(err->Message, "Consent information has not been updated.");
    EXPECT_FALSE(ConsentInformation::CanRequestAds());

    // A short delay is restored because the helper steps just one second. Finding "NetworkError"
    // in the message also rules out the helper's own "no reply" placeholder.
    hub().settings.consent.replySeconds = 0.1f;
    hub().settings.consent.updateError = "NetworkError";
    auto e = Update();
    ASSERT_TRUE(e.has_value());
    EXPECT_NE(e->Message.find("NetworkError"), std::string::npos);
}

TEST_F(ConsentTest, UnreadableStoredStateStartsFromUnknown) {
    // The first text is broken JSON. The second is balanced, with 100000 nested arrays, so it
    // tests depth and not syntax: a parser that recurses without a limit could run out of stack on
    // it.
    for (const std::string& bad : {std::string("{not json"), std::string(100000, '[') + std::string(100000, ']')}) {
        {
            // The inner block closes the stream, so the whole text is in the file before the
            // restart.
            std::ofstream out(dir / ConsentInformation::StateFileName(), std::ios::trunc);
            out << bad;
        }
        Restart();
        // Clearing here ties the message below to this round's status read.
        engine::Debug::ClearHistory();
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_TRUE(engine::Debug::HistoryContains("[Consent] stored consent state is unreadable"));
    }
}
