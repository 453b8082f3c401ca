#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/RemoteConfig.h"
#include "screens/battlepass/BattlePassPopup.h"
#include "tests/screens/home/HomeFixture.h"

class BattlePassPopupTest : public HomeTest {
protected:
    void SetUp() override {
        FirebaseConfig remote = RemoteConfig::Current();
        remote.EnableXmasBattlePass = true;
        RemoteConfig::Set(remote);
        HomeTest::SetUp();
    }
    UserXmasBattlePassData& pass() { return record().xmasBattlePassData(); }
    BattlePassPopup* popup() { return gui->GetGUI<BattlePassPopup>(Korvalkit::GUI::GUIName::GUI_BattlePassPopupHandler); }
};

TEST_F(BattlePassPopupTest, ATappedClaimGrantsOnceIsSavedAndAnUnreachedLevelStaysLocked) {
    pass().unlockedLevel = 2;
    pass()._curentEnergy = 140;
    pass().lastTimeRegenEnergy = engine::DateTime::UtcNow().ToString();
    Tap("OpenBattlePass");
    rt->StepFrames(10, kDt);
    ASSERT_TRUE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_BattlePassPopupHandler));
    ASSERT_NE(popup(), nullptr);

    // A tap on the energy cell: one claim, 50 energy above the cap; the cell then shows it claimed.
    Tap("BattlePassItem_2_free/ClaimClick");
    EXPECT_EQ(game::FindTapTarget("BattlePassItem_2_free/ClaimClick"), nullptr);
    EXPECT_TRUE(pass().IsReceivedReward(2, false));
    EXPECT_EQ(pass()._curentEnergy, 190);

    // Level 3 is not reached: its claim is refused and grants nothing.
    EXPECT_FALSE(popup()->ClaimClick(3, false));
    EXPECT_FALSE(pass().IsReceivedReward(3, false));
    EXPECT_FALSE(popup()->ClaimClick(2, false));
    EXPECT_EQ(pass()._curentEnergy, 190);
}

TEST(BattlePassCountdown, ReadsHoursMinutesSeconds) {
    EXPECT_EQ(BattlePassPopup::FormatCountdown(3 * 3600 - 1), "02:59:59");
    EXPECT_EQ(BattlePassPopup::FormatCountdown(0), "00:00:00");
}

class BattlePassScreenshotTest : public HomeScreenshotTest {
protected:
    void SetUp() override {
        FirebaseConfig remote = RemoteConfig::Current();
        remote.EnableXmasBattlePass = true;
        RemoteConfig::Set(remote);
        HomeScreenshotTest::SetUp();
    }
};

TEST_F(BattlePassScreenshotTest, TheTrackIsDrawnOverTheHomeScreen) {
    record().xmasBattlePassData().unlockedLevel = 2;
    Tap("OpenBattlePass");
    rt->StepFrames(10, kDt);
    ASSERT_TRUE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_BattlePassPopupHandler));
    DrawFrame("battlepass.png");
}
