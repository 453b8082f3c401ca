/*
 * Draws screens with the software renderer and checks chosen pixels against loose colour bounds,
 * saving a PNG of each frame as well. Each test shows a screen, steps the clock to a chosen moment
 * of its animation, draws one frame and then reads pixels at places given in layout coordinates.
 * The render device is started before the base set-up and shut down after the base tear-down, so
 * it outlives the game that draws with it.
 */
#include "screens/progression/GUI_ContentProgression.h"
#include "screens/progression/OfferProgressionPopup.h"
#include "tests/screens/endgame/EndGameFixture.h"

using Korvalkit::GUI::GUIName;

// The end screen drawn in the 540x960 window after a win.
class EndGameScreenshotTest : public EndGameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        EndGameTest::SetUp();
    }
    void TearDown() override {
        EndGameTest::TearDown();
        engine::RenderDevice::Shutdown();
    }
    void DrawFrame(const std::string& png) {
        engine::RenderSystem::Get().presentEachFrame = false;
        // The counter proves that this very step rendered, so the PNG and the pixels read
        // afterwards do not come from an older frame.
        int before = engine::RenderSystem::Get().framesRendered;
        rt->Step(kDt);
        ASSERT_GT(engine::RenderSystem::Get().framesRendered, before);
        engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/" + png);
    }
    // Turns layout coordinates, centred with y upwards and at twice the window's scale, into
    // window pixels: (-250, -420) becomes (145, 690).
    static Px AtRef(float x, float y) { return PixelAt(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2)); }
};

TEST_F(EndGameScreenshotTest, AWinShowsTheGoldHeadlineAndThePlayButtonAfterTheIntro) {
    auto d = std::make_shared<EndGameV2Data>();
    d->IsWin = true;
    auto* s = ShowScreen<EndGameV2>(GUIName::GUI_EndGameV2Handler, d);
    ASSERT_NE(s, nullptr);
    rt->StepFrames(40, kDt);
    ASSERT_TRUE(s->isFinishAnimEndgame);
    DrawFrame("endgame_win.png");
    Px play = AtRef(-250, -420); // the play-again button, clear of its caption
    EXPECT_GT(play.r, 200);
    EXPECT_LT(play.b, 100);
    Px backdrop = AtRef(0, 300);
    EXPECT_LT(backdrop.r, 60);
}

TEST_F(EndGameScreenshotTest, ThePanelMidFlightAndTheFishRewardPopup) {
    ProgressionUserInfo step;
    step.Last = 2;
    step.Current = 8;
    step.Target = 10;
    step.rewards = {{"Fish", fishConfig().FishDatas.back().Id}};
    record().currentProgression = step;
    // Six heads match the gain from Last 2 to Current 8, so the panel has that many to bring in.
    player()->listHeadInOrder.assign(6, "clown");
    player()->listFishHeadCollected = {{"clown", 6}};
    auto d = std::make_shared<EndGameV2Data>();
    auto* s = ShowScreen<EndGameV2>(GUIName::GUI_EndGameV2Handler, d);
    rt->StepFrames(42, kDt);
    DrawFrame("endgame_flight.png");
    // Neither the first nor the final count may show, which places this frame inside the count-up.
    EXPECT_NE(s->ContentProgression->txtProgress->text(), "2/10");
    EXPECT_NE(s->ContentProgression->txtProgress->text(), "8/10");
    Px bar = AtRef(-300, 110 - 130 - 140); // the bar's filled start
    EXPECT_GT(bar.g, 150);

    auto offer = std::make_shared<OfferProgressionPopupData>();
    offer->ProgressionInfo = step;
    gui->HideGUI(GUIName::GUI_EndGameV2Handler);
    gui->ShowGUI(GUIName::GUI_OfferProgressionHandler, {offer});
    rt->StepFrames(20, kDt);
    DrawFrame("offer_fish.png");
    Px claim = AtRef(-150, 60 - 300);
    EXPECT_GT(claim.g, 150);

    // the endless round screen carries the same panel, smaller, over its points
    gui->HideGUI(GUIName::GUI_OfferProgressionHandler);
    record().levelEndless = 3;
    record().pointEndless = 12.5f;
    auto round = std::make_shared<EndGameEndlessData>();
    gui->ShowGUI(GUIName::GUI_EndGameEndlessHandler, {round});
    rt->StepFrames(40, kDt);
    DrawFrame("endless_round.png");
    Px playAgain = AtRef(-250, -420);
    EXPECT_GT(playAgain.r, 200);
}
