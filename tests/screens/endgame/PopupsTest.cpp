/*
 * Tests the revive popup's countdown and its answers, and the popup that offers a fish. The revive
 * tests set the time-out before showing, because the countdown starts from it, and then read the
 * label, the bar and the skip button as frames go by. Outcomes are counted in the fixture, and the
 * central rule is that one showing reports either a revive or a skip, and does so once. The fish
 * offer keeps to another rule: it may ask for its unlock again and again until it is closed.
 */
#include "match/fish/view/FishBody.h"
#include "screens/common/ScreenFishPreview.h"
#include "engine/ui/Widgets.h"
#include "services/ads/AdsMAXHelper.h"
#include "services/ads/AdsMAXManager.h"
#include "tests/screens/endgame/EndGameFixture.h"

using Korvalkit::GUI::GUIName;

class RevivePopupTest : public EndGameTest {
protected:
    // The counters belong to the fixture and outlive each popup; a test that shows several has to
    // zero them in between.
    std::shared_ptr<RevivePopupData> Record() {
        auto d = std::make_shared<RevivePopupData>();
        d->OnRevive = [this] { ++revives; };
        d->OnSkip = [this] { ++skips; };
        return d;
    }
    RevivePopup* Show() { return ShowScreen<RevivePopup>(GUIName::GUI_ReviveHandler, Record()); }
    void SetTimeout(float seconds) { GameConfigManager::Instance()->GamePlayConfig.TimeoutRevive = seconds; }
    // The label at each whole second, while the clock runs (the state just past each second).
    std::vector<std::string> LabelsOverSeconds(RevivePopup* s, int seconds) {
        // The first entry is read before any step, so the result holds one label more than the
        // seconds asked for.
        std::vector<std::string> labels{s->txtCountdown->text()};
        for (int k = 0; k < seconds; ++k) {
            rt->StepFrames(30, kDt);
            labels.push_back(s->txtCountdown->text());
        }
        return labels;
    }
    bool SkipShown(RevivePopup* s) { return s->btnSkip->gameObject()->activeSelf(); }
    int revives = 0, skips = 0;
};

TEST_F(RevivePopupTest, TheLabelCountsFromTheConfiguredTimeOutWithTheBar) {
    struct Case {
        float timeout;
        std::vector<std::string> labels;
    };
    for (const Case& c :
         {Case{5, {"5", "4", "3", "2", "1", "0", "0"}}, Case{8, {"8", "7", "6", "5", "4", "3", "2", "1", "0", "0"}}}) {
        SCOPED_TRACE(c.timeout);
        SetTimeout(c.timeout);
        RevivePopup* s = Show();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(SkipShown(s));
        EXPECT_FLOAT_EQ(s->sliderCountdown->value(), 1.f);
        rt->StepFrames(15, kDt);
        // Half a second in, the bar should stand at 0.9 for a time-out of 5 and at about 0.94 for
        // 8; the tolerance covers frame rounding.
        EXPECT_NEAR(s->sliderCountdown->value(), 1.f - 0.5f / c.timeout, 0.05f);
        // The half second already played puts each reading in the middle of a second, away from
        // the tick itself. A time-out of 5 thus reads 5 at 0.5 seconds, 1 at 4.5 and 0 at 5.5.
        std::vector<std::string> labels = LabelsOverSeconds(s, static_cast<int>(c.labels.size()) - 1);
        EXPECT_EQ(labels, c.labels);
        EXPECT_FLOAT_EQ(s->sliderCountdown->value(), 0.f);
        EXPECT_TRUE(SkipShown(s));
        // run out, the popup waits for the player
        EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ReviveHandler));
        EXPECT_EQ(revives + skips, 0);
        s->OnClickSkip();
        EXPECT_EQ(skips, 1);
        skips = 0;
        rt->StepFrames(2, kDt);
    }
}

TEST_F(RevivePopupTest, HoldingSkipsASecondAtOnceThenOnePerSecond) {
    RevivePopup* s = Show();
    s->OnClickSkip1s();
    rt->Step(kDt);
    EXPECT_EQ(s->txtCountdown->text(), "4");
    rt->StepFrames(30, kDt); // one second held: its own second and a skipped one
    EXPECT_EQ(s->txtCountdown->text(), "2");
    // After the release only the clock's own second counts, so the next 30 frames take the label
    // from 2 to 1 and not to 0.
    s->OnReleaseSkip1s();
    rt->StepFrames(30, kDt);
    EXPECT_EQ(s->txtCountdown->text(), "1");
    s->OnClickSkip1s();
    // The immediate skip uses up the last second, and holding on for another second and a half
    // must neither push the label below 0 nor answer for the player.
    rt->StepFrames(45, kDt);
    EXPECT_EQ(s->txtCountdown->text(), "0");
    EXPECT_TRUE(SkipShown(s));
    EXPECT_EQ(revives + skips, 0);
}

TEST_F(RevivePopupTest, EachShowingReportsOneOutcome) {
    // a watched video revives; a skip or a second tap after it changes nothing
    VideosWatched(true);
    RevivePopup* s = Show();
    s->OnClickRevive();
    s->OnClickRevive();
    // The popup is already hidden, but its methods can still be called, so the guard has to lie in
    // the popup's own state and not in its visibility.
    s->OnClickSkip();
    EXPECT_EQ(std::make_pair(revives, skips), std::make_pair(1, 0));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ReviveHandler));
    rt->StepFrames(2, kDt);
    // a failed video is one skip, and it closes
    VideosWatched(false);
    revives = skips = 0;
    s = Show();
    rt->StepFrames(5, kDt);
    s->OnClickRevive();
    rt->StepFrames(5, kDt);
    // The failed video has already reported the skip; this tap must not add a second one.
    s->OnClickSkip();
    EXPECT_EQ(std::make_pair(revives, skips), std::make_pair(0, 1));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ReviveHandler));
}

TEST_F(EndGameTest, TryAndOfferUnlockStaysOpenAndHidingHidesTheBanner) {
    int unlocks = 0, closes = 0;
    auto d = std::make_shared<TryAndOfferData>();
    d->PopupType = TryAndOfferData::Type::Offer;
    d->FishId = fishConfig().FishDatas.front().Id;
    d->OnUnlock = [&] { ++unlocks; };
    d->OnClose = [&] { ++closes; };
    auto* banner = AdsMAXHelper::Instance();
    ASSERT_NE(banner, nullptr);
    // The banner must be up before the popup opens, or the last check would pass without the popup
    // having hidden anything.
    AdsMAXManager::Instance()->ShowBannerAds();
    ASSERT_TRUE(banner->isBannerShowing);
    auto* s = ShowScreen<TryAndOffer>(GUIName::GUI_TryAndOfferHandler, d);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->offerGroup->activeSelf());
    EXPECT_FALSE(s->tryGroup->activeSelf());
    EXPECT_EQ(s->passiveSkillText->text(), fishConfig().FishDatas.front().ShopData.Description);
    // The preview may have no body; when there is one, it has to be in its moving state.
    if (FishBody* body = s->fishRender->Body()) {
        EXPECT_EQ(body->CurState(), FishState::Move);
    }
    // A video that failed or was cancelled leaves the popup open and the button ready for another.
    s->OnUnlockClicked();
    s->OnUnlockClicked();
    // Both taps come through because the callback here settles nothing: asking for an unlock
    // neither closes the popup nor uses up the button.
    EXPECT_EQ(unlocks, 2);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_TryAndOfferHandler));
    EXPECT_TRUE(s->offerButton->GetComponent<engine::ui::Button>()->interactable());
    s->OnCloseClicked();
    EXPECT_EQ(closes, 1);
    s->OnUnlockClicked(); // closed: asks for nothing more
    EXPECT_EQ(unlocks, 2);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_TryAndOfferHandler));
    EXPECT_FALSE(banner->isBannerShowing);
}
