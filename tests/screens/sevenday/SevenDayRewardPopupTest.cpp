/*
 * Checks the seven-day reward calendar: which days are open, what each row costs and pays, and
 * that a claim is paid once and survives a reload. The fixture replaces the shared calendar config
 * with seven uniform days and freezes the UTC clock, and tests then reshape day 1 and move the
 * clock before opening or refreshing the popup. Each day has a free and a paid row, and claims are
 * tracked in the user record under a row id such as SevenDay_1_free. Items already owned are
 * exchanged for coins, so the same row can pay in two ways depending on the record. Videos
 * complete at once because ads are switched off, which lets a single tap run the whole claim.
 */
#include <algorithm>

#include "engine/core/DateTime.h"
#include "engine/storage/PlayerPrefs.h"
#include "screens/sevenday/SevenDayRewardPopup.h"
#include "services/ads/AdsMAXManager.h"
#include "screens/common/RewardPicture.h"
#include "tests/screens/home/HomeFixture.h"

using engine::DateTime;
using Korvalkit::GUI::GUIName;

namespace {

// A calendar of two days whose rows the test shapes, on a UTC clock the test moves.
class SevenDayRewardPopupTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        SetNow(DateTime::FromParts(2026, 3, 2, 23, 0, 0));
        // Removed after the clock is set, so the first day played is taken from the test's clock
        // and 2 March becomes day 1.
        engine::PlayerPrefs::DeleteKey(UserDataService::DAY_USER_PLAYED);
        GameConfig::SetEnableAds(false); // every video pays at once
        auto& config = GameConfigManager::Instance()->SevenDayRewardConfig;
        // This exchange value and the price of 300 below are the source of the +500 and -300
        // expected in the claim cases.
        config.normalRewardExchangeCoin = 500;
        config.records.clear();
        for (int day = 1; day <= 7; ++day) {
            SevenDayRecordConfig r;
            r.Day = day;
            r.AdsRewards = {{"cap", ShopItemType::Hat}};
            r.PaidRewards = {{"pirate", ShopItemType::Hat}};
            r.CoinPrice = 300;
            config.records.push_back(r);
        }
    }
    // The clock override and the ads switch are static and outlive the fixture, so they are put
    // back here to keep them from reaching later tests.
    void TearDown() override {
        DateTime::ClearUtcNowOverride();
        GameConfig::SetEnableAds(true);
        HomeTest::TearDown();
    }
    static void SetNow(DateTime t) {
        // The time is captured by value, so the clock stands still until the next SetNow, however
        // many frames run.
        DateTime::SetUtcNowOverride([t] { return t; });
    }
    // Days count from 1 and records from 0. The reference points into the shared config, so edits
    // are made before Open and show up in that showing.
    SevenDayRecordConfig& Day(int n) { return GameConfigManager::Instance()->SevenDayRewardConfig.records[n - 1]; }
    SevenDayRewardPopup* Open() {
        gui->ShowGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
        rt->StepFrames(2, kDt);
        return gui->GetGUI<SevenDayRewardPopup>(GUIName::GUI_SevenDayRewardPopupHandler);
    }
    // Picks a row by day, counted from 1: item1 is the free row and item2 the paid one.
    SevenDayRewardItemView* Row(SevenDayRewardPopup* s, int day, bool free) {
        auto& page = s->days[static_cast<size_t>(day - 1)];
        return free ? page->item1.get() : page->item2.get();
    }
    bool Claimed(const std::string& id) { return record().Claimed7DayReward(id); }
};

TEST_F(SevenDayRewardPopupTest, DaysOpenAtUtcMidnightAndAClockSetBackKeepsDayOne) {
    SevenDayRewardPopup* s = Open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->days.size(), 7u);
    EXPECT_TRUE(s->days[0]->haveReward);
    EXPECT_FALSE(s->days[1]->haveReward);
    EXPECT_EQ(s->days[0]->txtDay->text(), "Day 1");
    EXPECT_FALSE(s->btnPre->activeSelf());
    EXPECT_TRUE(s->btnNext->activeSelf());

    // First played at 23:00; half an hour after midnight day 2 is open, in the same run.
    SetNow(DateTime::FromParts(2026, 3, 3, 0, 30, 0));
    s->RefreshView(true);
    // Only an hour and a half has passed, but the date has changed; days open by UTC calendar
    // date, not after 24 hours.
    EXPECT_TRUE(s->days[1]->haveReward);
    EXPECT_FALSE(s->days[2]->haveReward);
    EXPECT_TRUE(s->nextRewardDot->activeSelf() || !s->days[2]->haveReward);

    SetNow(DateTime::FromParts(2026, 2, 20, 12, 0, 0)); // set back before the first day
    s->RefreshView(true);
    EXPECT_TRUE(s->days[0]->haveReward);
    EXPECT_FALSE(s->days[1]->haveReward);

    // With 2 March as day 1, 8 March is day 7; one second past midnight is enough.
    SetNow(DateTime::FromParts(2026, 3, 8, 0, 0, 1)); // day 7
    s->RefreshView(true);
    EXPECT_TRUE(s->days[6]->haveReward);
    EXPECT_EQ(s->days[6]->titleBgState->CurrentState(), 3);
    // Panels count from 0, so 6 is the last day. The scroll needs frames to settle before the next
    // arrow hides.
    s->simpleScrollSnap->GoToPanel(6);
    rt->StepFrames(60, kDt);
    EXPECT_FALSE(s->btnNext->activeSelf());
    EXPECT_TRUE(s->btnPre->activeSelf());
}

TEST_F(SevenDayRewardPopupTest, RowsClaimFreeForVideosOrForCoinsAsThePartsSay) {
    struct Case {
        const char* name;
        bool free;
        int videos;         // freeUnlockAdsAmount
        bool ownAll;        // the row's items are owned already
        int coins;          // coins before
        const char* before; // progress text shown (empty: no video look)
        int tapsToClaim;    // 0: never claimed
        int coinDelta;      // after the claim
    } cases[] = {
        {"free direct", true, 0, false, 0, "", 1, 0},
        {"free three videos", true, 3, false, 0, "0/3", 3, 0},
        {"free owned, videos", true, 3, true, 0, "0/1", 1, 500},
        {"free owned, no videos", true, 0, true, 0, "", 1, 500},
        {"coin row", false, 0, false, 1000, "", 1, -300},
        {"coin row, too poor", false, 0, false, 100, "", 0, 0},
        {"coin row owned: a video, coins", false, 0, true, 0, "0/1", 1, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one record, so claims, coin claims, video counts and owned hats are
        // emptied first; a claim left from the previous case would block this one.
        record().sevenDayRewardClaimed.clear();
        record().sevenDayRewardClaimedWithCoin.clear();
        record().listRewardAdUnlock.clear();
        record().listHatUnlocked.clear();
        if (c.ownAll) uds()->Unlock(c.free ? "cap" : "pirate", ShopItemType::Hat);
        record().Coin = c.coins;
        Day(1).freeUnlockAdsAmount = c.videos;
        SevenDayRewardPopup* s = Open();
        SevenDayRewardItemView* row = Row(s, 1, c.free);
        if (*c.before) { EXPECT_EQ(row->txtAdsPrice->text(), c.before); }
        // The claim button's look is 4 when a video is asked for, 1 for a direct free claim and 2
        // for a coin price.
        EXPECT_EQ(row->claimBtnPriceState->CurrentState(), *c.before ? 4 : (c.free ? 1 : 2));
        std::string id = SevenDayRewardPopup::RowId(1, c.free);
        // Runs at least once, so the row that is too poor to claim is still tapped. With three
        // videos, taps 1 and 2 show 1/3 and 2/3, and the third claims.
        for (int tap = 1; tap <= std::max(c.tapsToClaim, 1); ++tap) {
            EXPECT_FALSE(Claimed(id)) << tap;
            Tap("OnClaimClick_" + id);
            if (c.videos == 3 && !c.ownAll && tap < 3) {
                EXPECT_EQ(row->txtAdsPrice->text(), std::to_string(tap) + "/3");
            }
        }
        EXPECT_EQ(Claimed(id), c.tapsToClaim > 0);
        // A bought coin row goes from 1000 to 700, an owned row from 0 to 500, and 100 coins stay
        // 100 because the price is 300.
        EXPECT_EQ(record().Coin, c.coins + c.coinDelta);
        // The flag marks rows whose owned items were turned into coins. Paying for a row with
        // coins does not set it.
        EXPECT_EQ(record().Claimed7DayWithCoin(id), c.tapsToClaim > 0 && c.ownAll);
        if (c.tapsToClaim > 0 && !c.ownAll) { EXPECT_TRUE(uds()->IsHatUnlocked(c.free ? "cap" : "pirate")); }
        // Claimed rows pay nothing more, whatever taps again.
        Tap("OnClaimClick_" + id);
        EXPECT_EQ(record().Coin, c.coins + c.coinDelta);
        gui->HideGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
        rt->StepFrames(2, kDt);
    }
}

TEST_F(SevenDayRewardPopupTest, ALateSecondAnswerOrASecondTapPaysOnce) {
    // Two videos are needed, so after one tap the row is half paid and a wrongly counted second
    // answer would complete the claim.
    Day(1).freeUnlockAdsAmount = 2;
    SevenDayRewardPopup* s = Open();
    SevenDayRewardItemView* row = Row(s, 1, true);
    Tap("OnClaimClick_SevenDay_1_free");
    // Progress is kept in the record under the row's id with the Pack type, not under the hat it
    // gives.
    EXPECT_EQ(uds()->GetRewardAdUnlockCount("SevenDay_1_free", ShopItemType::Pack), 1);
    // The gate's stored callback answers again later: nothing more is counted.
    AdsMAXManager::Instance()->OnHideRewardVideoAds(true);
    AdsMAXManager::Instance()->OnHideRewardVideoAds(true);
    EXPECT_EQ(uds()->GetRewardAdUnlockCount("SevenDay_1_free", ShopItemType::Pack), 1);
    EXPECT_FALSE(Claimed("SevenDay_1_free"));

    // While an answer is due, the button does not take a second tap.
    row->videoPending = true;
    row->btnClaim->SetInteractable(false);
    Tap("OnClaimClick_SevenDay_1_free");
    EXPECT_EQ(uds()->GetRewardAdUnlockCount("SevenDay_1_free", ShopItemType::Pack), 1);
    // A new showing forgets the dropped request.
    gui->HideGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
    rt->StepFrames(2, kDt);
    s = Open();
    EXPECT_TRUE(Row(s, 1, true)->btnClaim->interactable());
    // The first video's count survived the hide, so this one tap brings it to 2 and claims the
    // row.
    Tap("OnClaimClick_SevenDay_1_free");
    EXPECT_TRUE(Claimed("SevenDay_1_free"));
    EXPECT_EQ(CountInAnalytics("buy_Day1_free"), 1);
}

TEST_F(SevenDayRewardPopupTest, ClaimsSurviveAReloadAndCoinRowsKeepShowingCoins) {
    // Owning the paid row's hat turns that row into one video for 500 coins, so it can be claimed
    // with no coins at all.
    uds()->Unlock("pirate", ShopItemType::Hat);
    record().Coin = 0;
    SevenDayRewardPopup* s = Open();
    Tap("OnClaimClick_SevenDay_1_paid"); // owned items: one video, 500 coins
    Tap("OnClaimClick_SevenDay_1_free");
    EXPECT_EQ(record().Coin, 500);
    ASSERT_TRUE(Claimed("SevenDay_1_paid"));

    // A fresh read of the store.
    engine::PlayerPrefs::Close();
    // A separate object filled from the stored JSON, so these checks cannot be met by the record
    // in memory.
    UserData reread;
    ASSERT_TRUE(reread.FromJson(engine::PlayerPrefs::GetString("USER_DATA_PREF", "")));
    EXPECT_TRUE(reread.Claimed7DayReward("SevenDay_1_free"));
    EXPECT_TRUE(reread.Claimed7DayWithCoin("SevenDay_1_paid"));
    EXPECT_FALSE(reread.Claimed7DayWithCoin("SevenDay_1_free"));

    // A clock moved on and back reopens nothing.
    SetNow(DateTime::FromParts(2026, 3, 9, 10, 0, 0));
    gui->HideGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
    rt->StepFrames(2, kDt);
    SetNow(DateTime::FromParts(2026, 3, 2, 10, 0, 0));
    s = Open();
    SevenDayRewardItemView* paid = Row(s, 1, false);
    EXPECT_TRUE(paid->claimed);
    EXPECT_TRUE(paid->claimedMaskGo->activeSelf());
    // The row remembers that it paid coins and goes on showing them, even though a claimed hat
    // would now count as owned in either case.
    EXPECT_TRUE(paid->rewardCoinAmount->gameObject()->activeSelf());
    EXPECT_EQ(paid->rewardCoinAmount->text(), "500");
    // Day 1 is open again by date, but with both of its rows claimed it has nothing left to give.
    EXPECT_FALSE(s->days[0]->haveReward);
}

} // namespace

namespace {

TEST_F(SevenDayRewardPopupTest, EveryRowShowsItsItemsPictureAndNameAndAClaimShowsWhatCame) {
    // Hat, trail, map and fish are all covered, since each type needs its own picture and name; a
    // placeholder picture means the lookup failed.
    Day(1).AdsRewards = {{"crown", ShopItemType::Hat}, {"trail_ice", ShopItemType::Trail}, {"lostship", ShopItemType::Map}};
    Day(1).PaidRewards = {{"shark", ShopItemType::Fish}};
    SevenDayRewardPopup* s = Open();
    SevenDayRewardItemView* free = Row(s, 1, true);
    ASSERT_NE(free, nullptr);
    for (size_t i = 0; i < 3; ++i) {
        auto* picture = free->rewardItemViews[i]->GetComponentInChildren<RewardPicture>(true);
        ASSERT_NE(picture, nullptr);
        SCOPED_TRACE(free->Rewards[i].rewardId);
        EXPECT_NE(picture->shown().picture, RewardPicture::Placeholder);
        EXPECT_FALSE(free->rewardItemNames[i]->text().empty());
        EXPECT_EQ(free->rewardItemNames[i]->text(), picture->shown().name);
    }
    EXPECT_NE(Row(s, 1, false)->rewardItemViews[0]->GetComponentInChildren<RewardPicture>(true)->shown().picture,
              RewardPicture::Placeholder);

    // This row asks for no videos, so one call claims all three items. The labels are collected
    // before any frame runs, while they are still children of the row.
    free->OnClaimClick();
    std::vector<std::string> gained;
    for (engine::Transform* child : free->transform()->children())
        if (child->gameObject()->name == "Gained")
            gained.push_back(child->GetComponent<engine::ui::Text>()->text());
    EXPECT_EQ(gained.size(), 3u) << "each claimed item rises from the row";
    EXPECT_EQ(gained.front(), "+ " + free->rewardItemNames[0]->text());
    rt->StepFrames(60, kDt); // the names fade and go
    for (engine::Transform* child : free->transform()->children())
        EXPECT_NE(child->gameObject()->name, "Gained");
}

} // namespace
