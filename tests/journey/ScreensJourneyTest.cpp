#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "platform/common/Hub.h"
#include "screens/common/RewardPicture.h"
#include "services/ads/GoogleNativeAdHelper.h"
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

// The home carousel's ad slide holds no grey box: it reads "Loading" under its "Ad" mark while no
// ad has come, then shows the ad's own icon and texts.
TEST_F(ScreensJourney, TheCarouselsAdSlideSaysLoadingUntilItsAdComesThenShowsIt) {
    Start start;
    start.prepare = [] { std::ofstream(engine::Paths::DataDir() / "platform.json") << R"({"mobileAds": {"nativeFillRate": 0}})"; };
    Walk(start, [](Journey& g) {
        ASSERT_TRUE(g.BootHome());
        engine::RenderSystem::Get().presentEachFrame = false;
        engine::GameObject* slide = engine::GameObject::Find("NativeAdSlide");
        ASSERT_NE(slide, nullptr);
        auto* helper = slide->GetComponent<Korvalkit::Services::GoogleNativeAdHelper>();
        auto* snap = engine::GameObject::Find("PromoteSlider")->GetComponent<engine::ui::SimpleScrollSnap>();
        ASSERT_TRUE(helper && snap);
        auto shown = [&](const char* path) {
            engine::Transform* t = slide->transform()->Find(path);
            return t && t->gameObject()->activeInHierarchy();
        };
        // Turned to the ad slide and settled there.
        auto onAdSlide = [&] {
            return snap->Panel(snap->CurrentPanel()) == engine::ui::RectOf(slide) &&
                   std::abs(engine::ui::RectOf(slide)->position().x - snap->transform()->position().x) < 1.f;
        };

        ASSERT_TRUE(g.WaitUntil(onAdSlide, 20.f, "the carousel turns to the ad slide"));
        EXPECT_FALSE(helper->NativeAdLoaded());
        EXPECT_TRUE(shown("AdBadge"));
        EXPECT_TRUE(shown("Loading"));
        EXPECT_FALSE(shown("AdContent"));
        Check(g, "home_ad_loading");

        platform::Hub::Get().settings.mobileAds.nativeFillRate = 1;
        ASSERT_TRUE(g.WaitUntil([&] { return helper->NativeAdLoaded(); }, 70.f, "the native ad"));
        ASSERT_TRUE(g.WaitUntil(onAdSlide, 20.f, "the carousel turns to the ad slide"));
        const auto& ad = platform::Hub::Get().settings.mobileAds;
        EXPECT_FALSE(shown("Loading"));
        EXPECT_TRUE(shown("AdBadge"));
        EXPECT_TRUE(shown("AdContent/AdIcon"));
        auto text = [&](const char* path) { return slide->transform()->Find(path)->GetComponent<engine::ui::Text>()->text(); };
        EXPECT_EQ(text("AdContent/Headline"), ad.nativeHeadline);
        EXPECT_EQ(text("AdContent/Advertiser"), ad.nativeAdvertiser);
        EXPECT_EQ(text("AdContent/CallToActionButton/CallToAction"), ad.nativeCallToAction);
        Check(g, "home_ad");
    });
}

} // namespace
} // namespace journey
