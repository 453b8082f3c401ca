#include "tests/screens/map/MapFixture.h"

#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"

// The map and the golden-fish popup drawn in the 540x960 window (reference units map to half a pixel).
class MapScreenshotTest : public MapTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        MapTest::SetUp();
    }
    void TearDown() override {
        MapTest::TearDown();
        engine::RenderDevice::Shutdown();
    }
    void DrawFrame(const std::string& png) {
        engine::RenderSystem::Get().presentEachFrame = false;
        rt->StepFrames(2, kDt);
        engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/" + png);
    }
    static Px AtRef(float x, float y) { return PixelAt(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2)); }
};

TEST_F(MapScreenshotTest, ALockedOceanAndTheGoldenPopup) {
    record().listMapUnlocked = {"default", "atlantic"};
    MapOcean::SetIsFinishTutorial(true);
    OpenMap();
    DrawFrame("map_locked.png");
    // Lost Ship (centre of the first screen) is locked: its padlock over the grey cover.
    EXPECT_TRUE(PixelNear(AtRef(45, 225), 226, 196, 132, 24));
    // Atlantic is open: its water, then the gold ring of the selected Coral Bay.
    EXPECT_TRUE(PixelNear(AtRef(340 - 90, -180 + 10), 40, 110, 190, 24));
    EXPECT_TRUE(PixelNear(AtRef(-340, -320 + 156), 255, 196, 40, 24));

    auto* golden = dynamic_cast<ChoseOceanGoldenPopup*>(Map()->choseGoldenMapPopup.get());
    ASSERT_NE(golden, nullptr);
    golden->Show("lostship");
    DrawFrame("map_golden_popup.png");
    // The ocean's three golden fish in a centred row, nothing past its ends; the boss inside its frame.
    for (float x : {-250.f, 0.f, 250.f}) EXPECT_TRUE(PixelNear(AtRef(x, -410), 255, 196, 40, 40)) << x;
    EXPECT_FALSE(PixelNear(AtRef(400, -410), 255, 196, 40, 60));
    Px frame = AtRef(0, 660 - 420);
    EXPECT_FALSE(PixelNear(frame, 10, 44, 84, 12)) << "the boss frame shows only its background";
}
