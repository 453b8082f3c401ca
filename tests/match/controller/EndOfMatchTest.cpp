#include "MatchFixture.h"

#include "match/hud/UIControllerManager.h"
#include "match/hud/UIGamePlay.h"

TEST_F(MatchTest, EndOfMatchRunsOnceAndStopsTheHudEffects) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = StartMatch();
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3));
    UIGamePlay* hud = gp->UIGame.get();
    ASSERT_NE(hud, nullptr);
    hud->StartBossAppearEffect();
    hud->StartInkEffect();
    int ends = 0;
    gp->OnGameStateChanged.Add([&](GameState s) { ends += s == GameState::Pausing; });
    gp->Lose(true);
    // Effects but ink stop and the controls hide before the end routine.
    EXPECT_FALSE(hud->BossAppear->activeSelf());
    EXPECT_TRUE(hud->InkOnCamera->activeSelf());
    EXPECT_FALSE(hud->controllerManager->mCanvas->gameObject()->activeSelf());
    rt->StepFrames(5, kDt);
    gp->Lose(true);  // eaten again during the death wait
    gp->Lose(false);
    ASSERT_TRUE(StepUntil([&] { return Logged("----> ReturnToPool2"); }, 5));
    rt->StepFrames(60, kDt);
    EXPECT_EQ(ends, 1);
    int cleared = 0;
    for (auto& l : logs) cleared += l.find("----> ReturnToPool2") != std::string::npos;
    EXPECT_EQ(cleared, 1);
}
