/*
 * Loads the review scene on top of the home fixture and calls its controller's step methods
 * directly, comparing the controller's indices with the bodies hanging under the scene's anchors.
 * Each case starts from a fresh load, and its steps build on one another because the controller
 * keeps the current fish and hat between calls. Expected counts come from the shared game config
 * instead of fixed numbers, so adding a fish or hat does not break the tests. The last case boots
 * the fixture a second time with a software renderer and judges the drawn pixels.
 */
#include "engine/core/Debug.h"
#include "match/fish/view/FishBody.h"
#include "screens/review/ReviewSceneControl.h"
#include "tests/screens/home/HomeFixture.h"

using engine::Debug;

class ReviewSceneTest : public HomeTest {
protected:
    ReviewSceneControl* Load() {
        rt->LoadSceneNow("ReviewScene");
        rt->StepFrames(2, kDt);
        return engine::FindObjectOfType<ReviewSceneControl>();
    }
    // Bodies under each anchor (a body not yet destroyed counts).
    static std::vector<int> BodiesPerAnchor(const ReviewSceneControl& c) {
        std::vector<int> counts;
        // Counts come from the scene tree and not from the controller's own list, so a body
        // dropped from fishs but still attached to an anchor shows up as a 2.
        for (const auto& anchor : c.fishPosition)
            counts.push_back(static_cast<int>(anchor->gameObject()->GetComponentsInChildren<FishBody>(true).size()));
        return counts;
    }
    int FishCount() { return static_cast<int>(GameConfigManager::Instance()->FishAssetsConfig.FishAssets.size()); }
    int HatCount() { return static_cast<int>(GameConfigManager::Instance()->FishAssetsConfig.HatAssets.size()); }
};

TEST_F(ReviewSceneTest, StepsWrapBothWaysAndEachAnchorHoldsOneBody) {
    ReviewSceneControl* c = Load();
    ASSERT_NE(c, nullptr);
    // With a single fish the first and last index are the same, and wrapping could not be told
    // from standing still.
    ASSERT_GT(FishCount(), 1);
    ASSERT_EQ(c->fishPosition.size(), 3u);
    EXPECT_TRUE(
        Debug::HistoryContains("[Review] fish " + GameConfigManager::Instance()->FishAssetsConfig.FishAssets[0].Id));
    EXPECT_EQ(c->fishs.size(), 3u);
    for (size_t i = 0; i < c->fishs.size(); ++i) EXPECT_EQ(c->fishs[i]->Level(), 0) << "stored level back to 0";
    struct Case {
        void (ReviewSceneControl::*step)();
        int* index;
        int expected;
    };
    // The order matters: each index starts at 0, so the step back must wrap to the last entry and
    // the step forward must wrap again to 0. With 5 fish, curIndex goes 0, 4, 0.
    const Case cases[] = {{&ReviewSceneControl::PreFish, &c->curIndex, FishCount() - 1},
                          {&ReviewSceneControl::NextFish, &c->curIndex, 0},
                          {&ReviewSceneControl::PreHat, &c->curHatIndex, HatCount() - 1},
                          {&ReviewSceneControl::NextHat, &c->curHatIndex, 0}};
    for (const Case& k : cases) {
        (c->*k.step)();
        EXPECT_EQ(*k.index, k.expected);
    }
    // Two steps in one frame (a double tap): still one body per anchor, none left from before.
    c->NextFish();
    c->NextFish();
    // Checked before any frame runs, so replaced bodies have to leave their anchors during the
    // call itself, not at the end of the frame.
    EXPECT_EQ(BodiesPerAnchor(*c), (std::vector<int>{1, 1, 1}));
    rt->StepFrames(1, kDt);
    EXPECT_EQ(BodiesPerAnchor(*c), (std::vector<int>{1, 1, 1}));
    // The wrap cases left curIndex at 0, so two steps give 2, or 0 when there are just two fish.
    EXPECT_EQ(c->curIndex, 2 % FishCount());
    for (const auto& body : c->fishs) EXPECT_NE(body->GetHat(), nullptr);
}

TEST_F(ReviewSceneTest, WithoutHatsOnTheHatButtonsChangeNothing) {
    ReviewSceneControl* c = Load();
    ASSERT_NE(c, nullptr);
    c->showHat = false;
    // Clearing the flag is followed by a fish change, so the bodies checked below are built with
    // hats off.
    c->Fish(1);
    for (const auto& body : c->fishs) EXPECT_EQ(body->GetHat(), nullptr);
    // Loading and choosing a fish write "[Review]" lines, which would make the last check fail if
    // they stayed in the history.
    Debug::ClearHistory();
    int before = c->curHatIndex;
    c->NextHat();
    // Two steps back against one forward: with one of each, an index that wrongly moved would
    // return to its start and pass.
    c->PreHat();
    c->PreHat();
    EXPECT_EQ(c->curHatIndex, before);
    EXPECT_FALSE(Debug::HistoryContains("[Review]"));
}

TEST_F(ReviewSceneTest, NoFishAssetsLogsTheInvalidIndex) {
    ReviewSceneControl* c = Load();
    ASSERT_NE(c, nullptr);
    // Emptied after loading, so the step has three existing bodies to remove as well as an index
    // it cannot use.
    GameConfigManager::Instance()->FishAssetsConfig.FishAssets.clear();
    c->NextFish();
    EXPECT_TRUE(Debug::HistoryContains("Invalid fish index: "));
    EXPECT_TRUE(c->fishs.empty());
    EXPECT_EQ(BodiesPerAnchor(*c), (std::vector<int>{0, 0, 0}));
}

TEST_F(ReviewSceneTest, HomeLeavesTheScene) {
    Load();
    Tap("OnClickHome");
    // Leaving may take several frames; the loop stops as soon as the home screen shows and gives
    // up after 60 steps, when the check below fails.
    for (int n = 0; n < 60 && !gui->IsShowed(Korvalkit::GUI::GUIName::GUI_ChoseFishHandler); ++n) rt->Step(kDt);
    EXPECT_TRUE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_ChoseFishHandler));
    EXPECT_EQ(engine::FindObjectOfType<ReviewSceneControl>(), nullptr);
}

TEST_F(ReviewSceneTest, ThreeLevelsAreDrawnOneAboveTheOther) {
    // Booted again with a renderer, so the scene's pictures are drawn.
    rt.reset();
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
    // A local guard, so the render device is shut down even when one of the ASSERT lines below
    // returns early.
    struct Shutdown {
        ~Shutdown() { engine::RenderDevice::Shutdown(); }
    } shutdown;
    HomeTest::SetUp();
    rt->LoadSceneNow("ReviewScene");
    rt->StepFrames(3, kDt);
    engine::RenderSystem::Get().presentEachFrame = false;
    rt->Step(kDt);
    engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/review_scene.png");
    // Reference units have their origin at the centre with y up, at twice the pixel size: (420, 0)
    // lands on pixel (480, 480).
    auto AtRef = [](float x, float y) { return PixelAt(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2)); };
    auto* c = engine::FindObjectOfType<ReviewSceneControl>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->fishs.size(), 3u);
    // Each anchor's body differs from the sea behind it.
    Px sea = AtRef(420, 0);
    for (const auto& anchor : c->fishPosition) {
        // Four world units span 960 reference units, so an anchor at y 1 is sampled at reference y
        // 240, pixel row 360.
        float y = anchor->position().y * 960.f / 4.f;
        int differs = 0;
        // Takes 25 samples across the anchor; at least 5 must differ from the sea by more than 60
        // summed over the three channels, which leaves room for gaps in a body's outline.
        for (float dx = -120; dx <= 120; dx += 10) {
            Px p = AtRef(dx, y);
            if (std::abs(p.r - sea.r) + std::abs(p.g - sea.g) + std::abs(p.b - sea.b) > 60) ++differs;
        }
        EXPECT_GT(differs, 4) << "a body at y " << y;
    }
}
