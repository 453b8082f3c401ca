#include "tests/screens/home/HomeFixture.h"

namespace {

TEST_F(HomeScreenshotTest, DrawsTheBackdropTheLevelStarAndThePlayButton) {
    DrawFrame("home_screen.png");
    EXPECT_TRUE(PixelNear(AtRef(0, -660), 255, 140, 30, 12));     // play button
    EXPECT_TRUE(PixelNear(AtRef(-480, -250), 10, 44, 84, 12));    // deep water
    EXPECT_TRUE(PixelNear(AtRef(-520, -930), 226, 196, 132, 12)); // sand
    EXPECT_TRUE(PixelNear(AtRef(-470, 860), 255, 196, 40, 12));   // level star
    // rounded corners: the play button's corner is water, its edge middle is orange
    EXPECT_FALSE(PixelNear(AtRef(-328, -567), 255, 140, 30, 40));
    EXPECT_TRUE(PixelNear(AtRef(-320, -660), 255, 140, 30, 12));
}

} // namespace
