#include "tests/screens/home/HomeFixture.h"
#include "tests/support/Banner.h"

namespace {

TEST_F(HomeScreenshotTest, DrawsTheBackdropTheLevelStarAndThePlayButton) {
    DrawFrame("home_screen.png");
    EXPECT_TRUE(PixelNear(AtRef(0, -600), 255, 140, 30, 12));     // play button
    EXPECT_TRUE(PixelNear(AtRef(-480, -250), 10, 44, 84, 12));    // deep water
    EXPECT_TRUE(PixelNear(AtRef(-520, -930), 226, 196, 132, 12)); // sand
    EXPECT_TRUE(PixelNear(AtRef(-470, 860), 255, 196, 40, 12));   // level star
    // rounded corners: the play button's corner is water, its edge middle is orange
    EXPECT_FALSE(PixelNear(AtRef(-328, -527), 255, 140, 30, 40));
    EXPECT_TRUE(PixelNear(AtRef(-320, -600), 255, 140, 30, 12));
}

TEST_F(HomeScreenshotTest, TheBannerCoversNoButtonAndNoTextRunsOutOfItsBox) {
    engine::Debug::ClearHistory();
    DrawFrame("home_banner.png");
    EXPECT_FALSE(engine::Debug::HistoryContains("[UI] text does not fit"));
    ASSERT_FALSE(ShownAdRects().empty()) << "home shows its banner";
    EXPECT_EQ(ButtonsUnderAds(), std::vector<std::string>{});
    // The shop buttons are the ones that sat under it: tapping one opens its shop, not the ad.
    Tap("OnClickOpenFish_1");
    rt->StepFrames(5, kDt);
    EXPECT_TRUE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_ShopScreenV2Handler) ||
                gui->IsShowed(Korvalkit::GUI::GUIName::GUI_ShopHandler));
}

} // namespace
