#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "screens/common/RewardPicture.h"
#include "tests/journey/Journey.h"
#include "tests/journey/Steps.h"
#include "tests/support/Banner.h"

// A returning player walks the screens that show rewards and items, drawn in a real 540x960
// frame: on each, no text runs out of its box, no button lies under the banner, and every reward
// shown has a picture of its own. A screenshot of each is kept beside the test binary.
namespace journey {
namespace {

// The reward pictures on screen that show the placeholder, by their object's path.
std::vector<std::string> PlaceholderPictures() {
    std::vector<std::string> out;
    auto found = engine::FindComponents([](engine::Component* c) { return dynamic_cast<RewardPicture*>(c); }, false,
                                        false);
    for (engine::Component* c : found) {
        auto* picture = static_cast<RewardPicture*>(c);
        if (picture->shown().picture != RewardPicture::Placeholder) continue;
        std::string path;
        for (engine::Transform* t = picture->transform(); t; t = t->parent())
            path = t->gameObject()->name + (path.empty() ? "" : "/" + path);
        out.push_back(path);
    }
    return out;
}

// Draws the frame, keeps it as `png` and checks what every screen must hold.
void Check(Journey& g, const std::string& png) {
    SCOPED_TRACE(png);
    g.Step(2);
    engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/journey_" + png + ".png");
    EXPECT_EQ(ButtonsUnderAds(), std::vector<std::string>{});
    EXPECT_EQ(PlaceholderPictures(), std::vector<std::string>{});
    std::vector<std::string> overflow;
    for (const std::string& line : g.Log())
        if (line.find("[UI] text does not fit") != std::string::npos) overflow.push_back(line);
    EXPECT_EQ(overflow, std::vector<std::string>{});
}

class ScreensJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
    }
    void TearDown() override { engine::RenderDevice::Shutdown(); }
};

TEST_F(ScreensJourney, HomeShopsSevenDaysAndThePassShowEveryItemNamedAndPictured) {
    Walk({}, [](Journey& g) {
        ASSERT_TRUE(g.BootHome());
        engine::RenderSystem::Get().presentEachFrame = false;
        Check(g, "home");

        // The three shop buttons above the banner, each opening its own tab.
        for (const char* tab : {"OnClickOpenFish_0", "OnClickOpenFish_1", "OnClickOpenFish_2"}) {
            ASSERT_TRUE(g.Tap(tab)) << tab;
            ASSERT_TRUE(g.WaitFor("ShopScreenV2", 5.f)) << tab;
            Check(g, std::string("shop_") + tab);
            ASSERT_TRUE(g.Tap("OnClickHome"));
            ASSERT_TRUE(g.WaitFor("ChoseFish", 5.f));
        }

        ASSERT_TRUE(g.Tap("SevenDayRewardClick"));
        ASSERT_TRUE(g.WaitUntil([&] { return g.Top() != "ChoseFish"; }, 5.f, "seven days"));
        Check(g, "sevenday");
        ASSERT_TRUE(g.Tap("HideView"));
        ASSERT_TRUE(g.WaitFor("ChoseFish", 5.f));

        ASSERT_TRUE(g.Tap("OpenBattlePass"));
        ASSERT_TRUE(g.WaitUntil([&] { return g.Top() != "ChoseFish"; }, 5.f, "battle pass"));
        Check(g, "battlepass");
        ASSERT_TRUE(g.Tap("HidePopup"));
        ASSERT_TRUE(g.WaitFor("ChoseFish", 5.f));
    });
}

} // namespace
} // namespace journey
