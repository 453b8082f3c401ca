#include "match/controller/MatchFixture.h"
#include "modes/snake/SnakeBotController.h"
#include "modes/snake/SnakePlayerController.h"
#include "modes/snake/Trail.h"
#include "modes/snake/TrailMovement.h"

// The whole game with the snake switch: boot, then a match played by the snakes themselves.
class SnakeMatchScene : public MatchTest {
protected:
    void TearDown() override {
        GameService::PlaySnake = false;
        MatchTest::TearDown();
    }
};

TEST_F(SnakeMatchScene, TheSwitchMakesEveryFishASnakeThatDragsItsChain) {
    FinishTutorials();
    engine::PlayerPrefs::SetInt("GameplaySnakeTut", 1);
    engine::PlayerPrefs::Save();
    GameService::PlaySnake = true;
    Boot();
    GamePlayManager* gp = StartMatch();
    ASSERT_NE(gp, nullptr);
    EXPECT_TRUE(Logged("[Snake] mode on"));
    EXPECT_TRUE(gp->GamePlaySnake());
    auto* player = dynamic_cast<SnakePlayerController*>(gp->Player.get());
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 20));
    player->Move({1, 0});
    rt->StepFrames(150, kDt);

    EXPECT_GE(player->TrailCount(), 2);
    int bots = 0, chains = 0;
    for (auto& [id, ref] : BotManager::Instance()->botList) {
        auto* bot = dynamic_cast<SnakeBotController*>(ref.get());
        ASSERT_NE(bot, nullptr) << "a bot that is no snake";
        ++bots;
        chains += bot->TrailCount() >= 2;
    }
    EXPECT_GT(bots, 0);
    EXPECT_GT(chains, bots / 2); // a bot just cut down to its head has none for a moment
    // The player's first segment trails its head by about one spacing.
    Trail* first = player->TrailMovement()->GetBody(1);
    ASSERT_NE(first, nullptr);
    float gap = engine::Vector3::Distance(first->transform()->position(), player->transform()->position());
    EXPECT_GT(gap, 0.3f);
    EXPECT_LT(gap, 3.f);
}
