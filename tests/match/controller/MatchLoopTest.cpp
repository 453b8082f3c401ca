#include "MatchFixture.h"

#include "data/config/RemoteConfig.h"
#include "framework/Utils/Pool.h"
#include "match/pickups/Collectable.h"

namespace {
// A plain pick-up template for the pools that later issues fill (coins here).
engine::GameObject* StandInPickup(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("pickup", parent, false);
    go->AddComponent<Collectable>();
    return go;
}

// The pool from the match's table when there is one, else a stand-in.
void AddPool(const std::string& name) {
    if (PoolManager::GetPoolByName(name)) return;
    engine::RegisterTemplate("StandIn_" + name, StandInPickup);
    Pool p;
    p.name = name;
    p.objectToPool = "StandIn_" + name;
    p.poolSize = 4;
    PoolManager::instance->AddPools({p});
}

int ActiveUnder(engine::Transform* t, const std::string& name) {
    int n = 0;
    for (auto* c : t->children()) n += c->gameObject()->activeSelf() && c->gameObject()->name == name;
    return n;
}

FishBehavior* StandInFish(const std::string& name, float points) {
    auto* fish = engine::GameObject::Create(name)->AddComponent<FishBehavior>();
    fish->Data.Name = name;
    fish->Data.Point = points;
    return fish;
}
} // namespace

TEST_F(MatchTest, ClockRunsOutThroughPausingIntoTheEnd) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    // "atlantic" is 120 s with the remote switch on, 90 s without, whatever its record says.
    for (bool on : {true, false}) {
        FirebaseConfig cfg = RemoteConfig::Current();
        cfg.AB_GoldenOcean2 = on;
        RemoteConfig::Set(cfg);
        GamePlayManager* gp = StartMatch("atlantic");
        ASSERT_NE(gp, nullptr);
        EXPECT_FLOAT_EQ(gp->totalTimeGamePlay, on ? 120.f : 90.f);
    }
    GamePlayManager* gp = StartMatch("default");
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 2));
    std::vector<std::pair<GameState, GameState>> seen; // (event, state read inside it)
    gp->OnGameStateChanged.Add([&](GameState s) { seen.push_back({s, gp->CurState()}); });
    gp->AddPlayer(100, StandInFish("leader", 500)); // ranked 2nd: a time-out is no win
    gp->SettimeGamePlay(0.05f);
    rt->StepFrames(3, kDt);
    // Pausing with its event, then End written directly (no event), then the end routine's Pausing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, GameState::Pausing);
    EXPECT_EQ(seen[1].first, GameState::Pausing);
    EXPECT_TRUE(Logged("CurState:: End"));
    EXPECT_FLOAT_EQ(gp->timeGamePlay(), 0);
    // Out of the roster, the ranking kept, then everything cleared.
    EXPECT_EQ(gp->PlayerList().count(0), 0u);
    EXPECT_EQ(gp->PlayerRanking(), 2);
    EXPECT_FALSE(gp->Player->gameObject()->activeSelf()); // survived without winning: hidden at once
    EXPECT_TRUE(StepUntil([&] { return Logged("----> ReturnToPool2"); }, 2));
}

TEST_F(MatchTest, PausedClockAndPelletsStandCoinsGoOn) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GameService::Instance()->CurrentSession.MapId = "default";
    rt->LoadSceneNow("GamePlay");
    AddPool("coin_collect");
    GamePlayManager* gp = GamePlayManager::Instance();
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 2));
    NoBots(); // bots would eat the pellets counted here
    rt->StepFrames(40, kDt);
    int pellets = gp->EnergyCount();
    EXPECT_EQ(pellets, GameConfigManager::Instance()->GamePlayConfig.MaxEnergy); // one per frame up to the cap

    gp->PauseGame();
    EXPECT_EQ(gp->CurState(), GameState::Pausing);
    float clock = gp->timeGamePlay();
    // Take pellets off the field: the supply stands while paused.
    int taken = 0;
    for (auto* child : gp->transform()->children())
        if (child->gameObject()->activeSelf() && child->gameObject()->name == "energy" && taken < 5) {
            child->GetComponent<Collectable>()->Catch();
            ++taken;
        }
    EXPECT_EQ(gp->EnergyCount(), pellets - 5);
    rt->StepFrames(30 * 11, kDt);
    EXPECT_FLOAT_EQ(gp->timeGamePlay(), clock);
    EXPECT_EQ(gp->EnergyCount(), pellets - 5);
    EXPECT_EQ(ActiveUnder(gp->transform(), "coin_collect"), 2); // every 5 s, paused or not

    // A caught coin lowers no pellet count; counts never go below zero.
    for (auto* child : gp->transform()->children())
        if (child->gameObject()->activeSelf() && child->gameObject()->name == "coin_collect") {
            child->GetComponent<Collectable>()->Catch();
            break;
        }
    EXPECT_EQ(gp->EnergyCount(), pellets - 5);
    for (int i = 0; i < 100; ++i) gp->DestroyCollectableBullet();
    EXPECT_EQ(gp->CollectableBulletCount(), 0);

    gp->ResumeGame();
    rt->StepFrames(10, kDt);
    EXPECT_LT(gp->timeGamePlay(), clock);
    EXPECT_EQ(gp->EnergyCount(), pellets);
}

TEST_F(MatchTest, RankingTable) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = StartMatch("default", false);
    ASSERT_NE(gp, nullptr);
    auto order = [gp] {
        std::vector<int> ids;
        for (const auto& row : gp->playerPointList().Sorted()) ids.push_back(row.fID);
        return ids;
    };
    gp->AddPlayer(100, StandInFish("a", 50));
    gp->AddPlayer(101, StandInFish("b", 50));
    EXPECT_EQ(order(), (std::vector<int>{100, 101, 0})); // equal points: first ranked first
    EXPECT_EQ(gp->PlayerRanking(), 3);
    gp->NotifyPointChanged(0, 99.9f);
    EXPECT_EQ(gp->playerPointList().Sorted().front().fPoint, 99);
    EXPECT_EQ(gp->PlayerRanking(), 1);
    gp->NotifyPointChanged(0, 50);
    gp->RemovePlayer(555);                               // unknown: still re-ranks
    EXPECT_EQ(order(), (std::vector<int>{0, 100, 101})); // the player's row came first
    gp->RemovePlayer(100);
    gp->AddPlayer(102, StandInFish("c", 50)); // takes the freed slot
    EXPECT_EQ(order(), (std::vector<int>{0, 102, 101}));
    gp->NotifyPointChanged(7, 1000); // not in the roster: no row
    EXPECT_EQ(gp->playerPointList().Count(), 3);
    gp->NotifyPointChanged(101, 80);
    EXPECT_EQ(gp->PlayerRanking(), 2);
    gp->RemovePlayer(0);
    EXPECT_EQ(gp->PlayerRanking(), 2); // kept after the player leaves
}

TEST_F(MatchTest, BonusEnergyLayoutIsReplacedNotAppended) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GamePlayHooks::AlgaeDistance = [] { return 0.f; };
    GamePlayHooks::ShouldUpdateAlgaePositions = [] { return true; };
    GamePlayManager::randomPoints.clear();
    size_t first = 0;
    for (int match = 0; match < 2; ++match) {
        GamePlayManager* gp = StartMatch("atlantic"); // the bonus-energy map
        ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3));
        if (match == 0) first = GamePlayManager::randomPoints.size();
    }
    EXPECT_GT(first, 100u);
    EXPECT_LT(GamePlayManager::randomPoints.size(), first * 3 / 2); // a fresh sample, not two
    EXPECT_TRUE(Logged("AlgaeDistance 0"));
    EXPECT_TRUE(Logged("randomPoints: "));
    GamePlayHooks::Reset();
}
