/*
 * Tests a minigame in which the player drags an aim line to fish and tokens, gathers points column
 * by column and finally meets a boss. Full-level tests use Open to load a level through the game
 * service, DragTo to choose nodes and Seconds to let each fight finish before the next choice. The
 * layout and camera tests instead build the needed components by hand with playsLevel off. Results
 * are read from the player's points, the controller's state and the analytics counts.
 */
#include "modes/minigame/MiniGameKit.h"
#include "modes/minigame5/GameController.h"
#include "modes/minigame5/MiniGameScene.h"
#include "tests/modes/minigame/MiniGameFixture.h"
#include "tests/support/MiniGame5Solver.h"

using namespace mgtest;
using namespace MiniGame;
using Data = MiniGameLeveConfig::FishNodeData;
using Level = MiniGameLeveConfig::LevelConfig;

namespace {
class MiniGame5Test : public MiniGameTest {
protected:
    // A drawn 540x960 frame, so world points map to screen pixels as in the game.
    void SetUp() override {
        // The device comes first, and a failure here keeps the test body from running.
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        MiniGameTest::SetUp();
        // after the runtime exists, so the setting reaches the test's own render system
        engine::RenderSystem::Get().presentEachFrame = false;
    }
    void TearDown() override {
        // Reverse order of SetUp: the runtime goes while the render device still exists.
        MiniGameTest::TearDown();
        engine::RenderDevice::Shutdown();
    }
    // Opens a level and waits for it. The level id is written to the record before the game opens.
    // The result is null if no controller appears within 120 steps, so callers check it first.
    GameController* Open(const std::string& level) {
        record().MiniGame5LevelSelected = level;
        GameService::Instance()->OpenMiniGame5();
        for (int i = 0; i < 120 && !(GameController::Instance && GameController::Instance->CurrentLevel()); ++i)
            rt->Step(kDt);
        GameController* c = GameController::Instance.get();
        if (c) Seconds(3.2f); // past the camera intro
        return c;
    }
    // Finds a node by its name, or returns null. Columns count from 1 and indexes from 0, so
    // lines[0] of a level is column 1.
    FishNode* NodeAt(int column, int index) {
        auto* go = engine::GameObject::Find("Node_" + std::to_string(column) + "_" + std::to_string(index));
        return go ? go->GetComponent<FishNode>() : nullptr;
    }
    // Chooses a node by dragging the aim line from the player to it, the way a finger does.
    void DragTo(GameController* c, const std::string& name) {
        game::ScriptedInput drag;
        std::string error;
        // A failed check leaves only this helper; the calling test continues.
        ASSERT_TRUE(game::ParseScriptedInput("--drag", "Player>" + name + "@0", drag, error)) << error;
        // Feeds one frame of the drag before each step. The inclusive bound runs two steps beyond
        // kDragFrames, so the end of the drag is processed too.
        for (int f = 0; f <= game::kDragFrames + 1; ++f) {
            game::FeedScriptedInput({drag}, f);
            rt->Step(kDt);
        }
        (void)c;
    }
};
} // namespace

TEST_F(MiniGame5Test, MiniGame5_LayoutTable) {
    RegisterMiniGameTemplates();
    struct Case {
        MiniGameLeveConfig::MapAlign align;
        float ys[3];
    };
    // Three nodes stand 2 apart. CENTER puts the middle one at the start point's y of 1, giving 3,
    // 1, -1. UP runs down to 0 and DOWN runs up to 0.
    for (Case k :
         {Case{MiniGameLeveConfig::MapAlign::CENTER, {3, 1, -1}}, Case{MiniGameLeveConfig::MapAlign::UP, {4, 2, 0}},
          Case{MiniGameLeveConfig::MapAlign::DOWN, {-4, -2, 0}}}) {
        auto* host = engine::GameObject::Create("Host")->AddComponent<GameController>();
        host->playsLevel = false;
        host->fishAssetsConfig = &GameConfigManager::Instance()->FishAssetsConfig;
        auto* gen = engine::GameObject::Create("Gen")->AddComponent<LevelGenerator>();
        gen->spacing = {3, 2};
        gen->startPoint = engine::GameObject::Create("S")->transform();
        // Columns follow at steps of 3 from x = 10: fish at 13, the token at 16 and the boss at
        // 19.
        gen->startPoint->SetPosition({10, 1, 0});
        gen->bossNode = engine::GameObject::Create("B")->transform();
        Level level;
        level.mapAlign = k.align;
        level.lines.resize(2);
        for (int v : {1, 2, 3}) level.lines[0].nodes.push_back(Data{"clownfish", v});
        level.lines[1].nodes.push_back(Data{"", 2, Data::Type::MULTIPLY});
        gen->Init(level);
        ASSERT_EQ(gen->ActiveNodes().size(), 4u);
        for (int i = 0; i < 3; ++i) {
            FishNode* n = NodeAt(1, i);
            ASSERT_NE(n, nullptr);
            EXPECT_FLOAT_EQ(n->transform()->position().y, k.ys[i]) << i;
            EXPECT_FLOAT_EQ(n->transform()->position().x, 13);
            // Fish are mirrored in x; the token below is not.
            EXPECT_EQ(n->fishBodyParent->localScale().x, -1);
        }
        FishNode* token = NodeAt(2, 0);
        EXPECT_FLOAT_EQ(token->transform()->position().x, 16);
        EXPECT_EQ(token->fishBodyParent->localScale().x, 1);
        EXPECT_TRUE(token->IsBonus());
        EXPECT_FLOAT_EQ(gen->bossNode->position().x, 19);
        // The next case creates nodes with the same names, and NodeAt would find leftovers of this
        // one. The nodes go before the generator, whose list is being walked.
        for (auto& r : gen->ActiveNodes()) engine::DestroyImmediate(r->gameObject());
        engine::DestroyImmediate(gen->gameObject());
        engine::DestroyImmediate(host->gameObject());
    }
}

TEST_F(MiniGame5Test, MiniGame5_FightsTokensCameraAndBoss) {
    GameController* c = Open("level1");
    ASSERT_NE(c, nullptr);
    PlayerNode* p = c->player;
    EXPECT_FLOAT_EQ(p->Point(), 10);
    EXPECT_EQ(c->boss->ColumnIndex(), 4);
    // The token is taken at once, without the fight: choosing is open again right away.
    DragTo(c, "Node_1_1");
    // Much shorter than the 3 s allowed for a fight, since a token starts none.
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(p->Point(), 20);
    EXPECT_TRUE(p->CanDrag());
    EXPECT_FALSE(c->fightEffect->activeSelf());
    // The boss cannot be chosen before the last column.
    p->OnFishTrigger(c->boss);
    EXPECT_EQ(p->TargetFish(), nullptr);
    // Equal points win (5 < 20), then column 2's 10 and 15.
    for (const char* n : {"Node_1_0", "Node_2_0", "Node_2_1"}) {
        DragTo(c, n);
        Seconds(3.f);
        // A fight blocks dragging, so the player must be free again before the next node is
        // chosen.
        EXPECT_TRUE(p->CanDrag()) << n;
    }
    EXPECT_FLOAT_EQ(p->Point(), 45);
    DragTo(c, "Node_3_0");
    Seconds(3.f);
    // The fish in column 3 adds 20 to the 45.
    EXPECT_FLOAT_EQ(p->Point(), 65);
    // Having reached column 3, the player may now choose the boss in column 4.
    EXPECT_EQ(c->LastPlayerColumnIndex(), 3);
    EXPECT_FLOAT_EQ(c->mainCamera->orthographicSize, 15);
    // Leaving a fish behind leaves the player short of the boss (70): the level is lost, once.
    DragTo(c, "Boss");
    Seconds(6.f);
    EXPECT_EQ(c->State(), GameState::LOSE);
    // The loss must be reported exactly once, even though the steps go on after it.
    EXPECT_EQ(CountInAnalytics("minigame5_lose"), 1);
    EXPECT_EQ(CountInAnalytics("minigame5_win"), 0);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_TRUE(c->gameOverUI->activeSelf());
}

TEST_F(MiniGame5Test, MiniGame5_EachAuthoredLevelIsWonOnItsBestPath) {
    const auto& levels = GameConfigManager::Instance()->MiniGameLeveConfig.levels;
    // Fixes the number of authored levels, so adding or removing one means changing this line.
    ASSERT_EQ(levels.size(), 3u);
    for (size_t l = 0; l < levels.size(); ++l) {
        SCOPED_TRACE(levels[l].id);
        // The path is worked out from the level data, so changed points or nodes need no new path
        // here. A level that cannot be won fails before it is played.
        const mg5solver::Solution best = mg5solver::Solve(levels[l]);
        ASSERT_TRUE(best.winnable) << best.bestPoints << " against " << levels[l].bossPoint;
        GameController* c = Open(levels[l].id);
        ASSERT_NE(c, nullptr);
        for (auto [column, index] : best.path) {
            DragTo(c, "Node_" + std::to_string(column) + "_" + std::to_string(index));
            Seconds(3.f);
        }
        // The game's own total must agree with the solver's before the boss is met.
        EXPECT_FLOAT_EQ(c->player->Point(), best.bestPoints);
        DragTo(c, "Boss");
        Seconds(9.f);
        EXPECT_EQ(c->State(), GameState::WIN);
        // Reports add up over the loop: 1 after the first level, then 2 and 3.
        EXPECT_EQ(CountInAnalytics("minigame5_win"), static_cast<int>(l) + 1);
        ASSERT_NE(OfferStandIn::last, nullptr);
        EXPECT_EQ(OfferStandIn::last->ProgressionInfo.UnlockId(), levels[l].unlockValue);
        OfferStandIn::last->ActionClose();
        Seconds(1.f);
        // Clears the closed offer, so the next level's check cannot pass on this old one.
        OfferStandIn::last.reset();
    }
}

namespace {
// Sets the furthest column reached, as the fights do.
class ColumnProbe : public GameController {
public:
    // The field is set directly, so no level has to be played to reach far columns.
    void ReachColumn(int c) { lastPlayerColumnIndex_ = c; }
};
} // namespace

TEST_F(MiniGame5Test, MiniGame5_CameraSizeFollowsTheColumnsUpToTwenty) {
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<ColumnProbe>();
    probe->playsLevel = false;
    auto* camGo = engine::GameObject::Create("Cam");
    probe->mainCamera = camGo->AddComponent<engine::Camera>();
    probe->player = engine::GameObject::Create("P")->AddComponent<PlayerNode>();
    // From column 3 to 8 the size grows from 15 to 20. Column 14 still gives 20, which shows the
    // ceiling.
    for (auto [column, size] : {std::pair{3, 15.f}, std::pair{8, 20.f}, std::pair{14, 20.f}}) {
        probe->ReachColumn(column);
        probe->MoveCameraFollowPlayer();
        // The size is read after 0.7 s, which gives the camera's change time to finish.
        Seconds(0.7f);
        EXPECT_FLOAT_EQ(probe->mainCamera->orthographicSize, size) << column;
    }
}
