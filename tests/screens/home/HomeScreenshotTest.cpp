#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "tests/screens/home/HomeFixture.h"
#include "tests/support/Pixels.h"

namespace {

// The home screen drawn in the 540x960 window: reference units map to half a pixel.
class HomeScreenshotTest : public HomeTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        HomeTest::SetUp();
    }
    void TearDown() override {
        HomeTest::TearDown();
        engine::RenderDevice::Shutdown();
    }
    // A point in reference units (centre origin, y up).
    static Px AtRef(float x, float y) { return PixelAt(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2)); }
};

TEST_F(HomeScreenshotTest, DrawsTheBackdropTheLevelStarAndThePlayButton) {
    engine::RenderSystem::Get().presentEachFrame = false;
    rt->Step(kDt);
    ASSERT_GE(engine::RenderSystem::Get().framesRendered, 1);
    engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/home_screen.png");
    EXPECT_TRUE(PixelNear(AtRef(0, -660), 255, 140, 30, 12));    // play button
    EXPECT_TRUE(PixelNear(AtRef(-480, -250), 10, 44, 84, 12));   // deep water
    EXPECT_TRUE(PixelNear(AtRef(-520, -930), 226, 196, 132, 12));  // sand
    EXPECT_TRUE(PixelNear(AtRef(-470, 860), 255, 196, 40, 12));  // level star
    // rounded corners: the play button's corner is water, its edge middle is orange
    EXPECT_FALSE(PixelNear(AtRef(-328, -567), 255, 140, 30, 40));
    EXPECT_TRUE(PixelNear(AtRef(-320, -660), 255, 140, 30, 12));
}

} // namespace
