#include "screens/popups/LuckyDrawPopup.h"
#include "screens/sevenday/SevenDayRewardPopup.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

TEST_F(HomeScreenshotTest, DayOneAndTheDialAtFortyFiveDegrees) {
    gui->ShowGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
    rt->StepFrames(30, kDt);
    DrawFrame("sevenday_day1.png");
    // Day 1 is open: its free row's claim button is green, its coin row's orange.
    EXPECT_TRUE(PixelNear(AtRef(230, 220 - 20 - 20), 70, 190, 90, 40));
    EXPECT_TRUE(PixelNear(AtRef(230 + 110, -300 - 20 - 20), 255, 140, 30, 40));
    gui->HideGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
    rt->StepFrames(30, kDt);

    auto data = std::make_shared<LuckyDrawPopup::Data>();
    data->earnedCoin = 50;
    gui->ShowGUI(GUIName::GUI_LuckyDrawPopupHandler, {data});
    auto* s = gui->GetGUI<LuckyDrawPopup>(GUIName::GUI_LuckyDrawPopupHandler);
    ASSERT_NE(s, nullptr);
    rt->StepFrames(30, kDt);
    s->shouldRotate = false;
    s->SetArrowAngles(45);
    s->CheckBonus(false);
    DrawFrame("luckydraw_45.png");
    EXPECT_EQ(s->rewardText->text(), "X3 Coin");
    // The arrow points up and left; the mirrored spot holds no arrow.
    const float d = 150 * 0.7071f;
    EXPECT_TRUE(PixelNear(AtRef(-d, -20 + d), 10, 44, 84, 30));
    EXPECT_FALSE(PixelNear(AtRef(d, -20 + d), 10, 44, 84, 30));
}

} // namespace
