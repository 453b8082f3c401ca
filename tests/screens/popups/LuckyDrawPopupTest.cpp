/*
 * Checks the bonus dial, where a swinging arrow picks a multiplier for the coins just earned, and
 * the popup that lists rewards. The dial tests stop the arrow, place it by angle and then either
 * preview the entry with CheckBonus(false) or take it through the button, with ads off when no
 * video should stand in the way. A bonus taken shows up in four places that must agree: the
 * callback, the coin record, lastReward and the saved data. The ads switch and lastReward outlive
 * a single popup, so the fixture puts them back after each test.
 */
#include "engine/core/Debug.h"
#include "screens/popups/LuckyDrawPopup.h"
#include "screens/popups/RewardPopup.h"
#include "services/ads/AdsMAXManager.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

class LuckyDrawPopupTest : public HomeTest {
protected:
    void TearDown() override {
        GameConfig::SetEnableAds(true);
        LuckyDrawPopup::lastReward.reset();
        HomeTest::TearDown();
    }
    // Opens the dial with the given earnings and holds the arrow still. The callback keeps the raw
    // pointer got, so that list must live for as long as the popup can still pay; with null the
    // bonuses are simply not recorded.
    LuckyDrawPopup* Open(int coins, int fish, std::vector<LuckyDrawPopup::BonusData>* got = nullptr) {
        auto data = std::make_shared<LuckyDrawPopup::Data>();
        data->earnedCoin = coins;
        data->earnedFish = fish;
        data->OnGetBonus = [got](const LuckyDrawPopup::BonusData& b) {
            if (got) got->push_back(b);
        };
        gui->ShowGUI(GUIName::GUI_LuckyDrawPopupHandler, {data});
        auto* s = gui->GetGUI<LuckyDrawPopup>(GUIName::GUI_LuckyDrawPopupHandler);
        if (s) s->shouldRotate = false; // the test places the arrow
        return s;
    }
};

TEST_F(LuckyDrawPopupTest, AuthoredSegmentsCoverTheWholeSwing) {
    LuckyDrawPopup* s = Open(10, 0);
    ASSERT_NE(s, nullptr);
    // The segment index is used to pick a bonus, so the two lists must have the same length.
    ASSERT_EQ(s->angleSegments.size(), s->bonus.size());
    for (float a = s->fromAngle; a <= s->toAngle; a += 0.5f) {
        s->SetArrowAngles(a);
        EXPECT_GE(s->SegmentIndex(), 0) << a;
    }
    // Probes the edges from both sides, 0.01 degrees apart: 54.01 is still entry 0 while 53.99 is
    // already entry 1. Indexes grow as the angle falls, from 0 at 90 to 4 at -90, and an angle
    // past the end gives -1.
    struct Stop {
        float angle;
        int index;
    } stops[] = {{-90, 4},    {90, 0},     {90.01f, -1}, {54.01f, 0}, {53.99f, 1},
                 {18.01f, 1}, {17.99f, 2}, {-54.01f, 4}, {-53.99f, 3}};
    for (const auto& stop : stops) {
        s->SetArrowAngles(stop.angle);
        EXPECT_EQ(s->SegmentIndex(), stop.index) << stop.angle;
        s->CheckBonus(false);
        if (stop.index < 0) { EXPECT_EQ(s->rewardText->text(), "") << stop.angle; }
    }
}

TEST_F(LuckyDrawPopupTest, TheStoppedEntryIsShownPaidAndSaved) {
    GameConfig::SetEnableAds(false);
    // The record gains just the extra part, earned * (multiplier - 1), while the total is earned *
    // multiplier. At 45 degrees the multiplier is 3, so 40 earned coins add 80 and total 120; at 0
    // it is 5, adding 160 for a total of 200.
    struct Case {
        float angle;
        int earned;
        int coinsAdded;
        int total;
    } cases[] = {{45, 40, 80, 120}, {0, 40, 160, 200}, {-90, 40, 40, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        std::vector<LuckyDrawPopup::BonusData> got;
        LuckyDrawPopup* s = Open(c.earned, 3, &got);
        s->SetArrowAngles(c.angle);
        s->CheckBonus(false);
        std::string shown = s->rewardText->text();
        // Read anew in each round, because the coins of earlier rounds stay in the record.
        int coins = record().Coin;
        Tap("OnGetBonusClicked");
        Tap("OnGetBonusClicked"); // a double tap takes one bonus
        ASSERT_EQ(got.size(), 1u);
        // The multiplier is a float, so its text is spelled out here; a plain conversion would add
        // decimals.
        EXPECT_EQ(shown, "X" + std::string(got[0].value == 2 ? "2" : got[0].value == 3 ? "3" : "5") + " Coin");
        EXPECT_EQ(record().Coin, coins + c.coinsAdded);
        ASSERT_TRUE(LuckyDrawPopup::lastReward.has_value());
        EXPECT_EQ(LuckyDrawPopup::lastReward->total(), c.total);
        // Saved at once: a fresh read of the store sees the coins.
        engine::PlayerPrefs::Close();
        // Parsed into a separate object, so the coins held in memory cannot hide a missing save.
        UserData stored;
        ASSERT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString("USER_DATA_PREF", "")));
        EXPECT_EQ(stored.Coin, coins + c.coinsAdded);
        rt->StepFrames(3, kDt);
        EXPECT_FALSE(gui->IsShowed(GUIName::GUI_LuckyDrawPopupHandler));
    }
    // A multiplier at or below 1 adds nothing, yet the bonus is kept.
    LuckyDrawPopup* s = Open(40, 0);
    // Entry 0 covers 80 degrees, where the arrow is placed next. CheckBonus(true) then takes the
    // bonus without the button. The expected total of 40 differs from the 80 left by the last
    // round, which shows that a new reward was stored.
    s->bonus[0].value = 1;
    s->SetArrowAngles(80);
    int coins = record().Coin;
    s->CheckBonus(true);
    EXPECT_EQ(record().Coin, coins);
    ASSERT_TRUE(LuckyDrawPopup::lastReward.has_value());
    EXPECT_EQ(LuckyDrawPopup::lastReward->total(), 40);
}

TEST_F(LuckyDrawPopupTest, AFailedVideoSwingsOnThenAPaidOnePays) {
    GameConfig::SetEnableAds(true);
    std::vector<LuckyDrawPopup::BonusData> got;
    LuckyDrawPopup* s = Open(10, 0, &got);
    s->SetArrowAngles(45);
    s->OnGetBonusClicked();
    // Fails the video by hand if the click left one waiting; if it was already answered, there is
    // nothing to report.
    if (s->VideoPending()) AdsMAXManager::Instance()->OnHideRewardVideoAds(false);
    EXPECT_FALSE(s->VideoPending());
    // Open had stopped the arrow, so a true value here comes from the failed video: the player
    // gets another try on the same popup.
    EXPECT_TRUE(s->shouldRotate);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_LuckyDrawPopupHandler));

    GameConfig::SetEnableAds(false);
    s->shouldRotate = false;
    s->SetArrowAngles(-30);
    s->OnGetBonusClicked();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value, 3.f);
    // The gate's stored callback answering again pays nothing more.
    AdsMAXManager::Instance()->OnHideRewardVideoAds(true);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(LuckyDrawPopupTest, NoThanksAppearsAfterFiveSecondsAndClosesWithoutBonus) {
    std::vector<LuckyDrawPopup::BonusData> got;
    LuckyDrawPopup* s = Open(10, 0, &got);
    s->shouldRotate = true;
    rt->StepFrames(3, kDt);
    EXPECT_FALSE(s->noThanksBtn->activeSelf());
    // The button is not visible yet, so a call to its handler must leave the popup open.
    s->OnNoThanksClicked();
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_LuckyDrawPopupHandler));
    // The cast drops any fraction of a frame, and the two extra frames carry the time past the
    // five seconds.
    rt->StepFrames(static_cast<int>(5.f / kDt) + 2, kDt);
    ASSERT_TRUE(s->noThanksBtn->activeSelf());
    float before = s->arrow->localEulerZ();
    rt->Step(kDt);
    EXPECT_NE(s->arrow->localEulerZ(), before); // still swinging
    Tap("OnNoThanksClicked");
    rt->StepFrames(3, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_LuckyDrawPopupHandler));
    EXPECT_TRUE(got.empty());
    // Declining leaves no reward at all, not even the plain earned coins.
    EXPECT_FALSE(LuckyDrawPopup::lastReward.has_value());
}

TEST_F(HomeTest, RewardPopupSkipsUnknownViewsAndStopsAtItsRows) {
    auto data = std::make_shared<RewardPopup::Data>();
    data->title = "Bonus";
    // The second id has no view. Its row is still switched on but gets no text, while the third
    // row, which has no data, stays off.
    data->data = {{"coin", 120}, {"nothing", 5}};
    int closes = 0;
    data->OnClose = [&] { ++closes; };
    gui->ShowGUI(GUIName::GUI_RewardPopupHandler, {data});
    auto* s = gui->GetGUI<RewardPopup>(GUIName::GUI_RewardPopupHandler);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title->text(), "Bonus");
    EXPECT_EQ(s->names[0]->text(), "+120 Coin");
    EXPECT_TRUE(s->rewards[1]->activeSelf());
    EXPECT_EQ(s->names[1]->text(), ""); // unknown id: the row as drawn
    EXPECT_FALSE(s->rewards[2]->activeSelf());

    engine::Debug::ClearHistory();
    // The popup shares this data object, so the new list is picked up by Refesh without showing
    // the popup again. The fourth reward has no row: it is reported in the log and left out.
    data->data = {{"coin", 1}, {"fish", 2}, {"coin", 3}, {"fish", 4}};
    s->Refesh();
    EXPECT_TRUE(engine::Debug::HistoryContains("[RewardPopup] 4 rewards for 3 rows"));
    EXPECT_EQ(s->names[1]->text(), "+2 Fish");
    EXPECT_TRUE(s->rewards[2]->activeSelf());
    Tap("HidePopup");
    rt->StepFrames(3, kDt);
    // Closing must run the callback once, even with frames still passing after the tap.
    EXPECT_EQ(closes, 1);
}

} // namespace
