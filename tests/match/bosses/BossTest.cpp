/*
 * Follows bosses from entry to departure or death: swim time, size, roaming, leaving the view, the
 * swarm a boss's body releases, and the spawn cycle of a whole match. BossTest places bosses
 * directly, SilentMary adds swarm templates and a body to release from, and BossCycle lets the
 * BotManager bring the boss by itself. The tests advance in frames of 0.1 s and check positions,
 * events and the manager's counters. A boss must be reported once only, which PutBack makes
 * visible by entering it again so that a second report would remove it.
 */
#include <cmath>

#include "match/bosses/BossFixture.h"
#include "match/bosses/SilentMaryBossController.h"
#include "match/fish/view/FishTemplates.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/tutorial/UITutorialSecretJungle.h"

namespace {

using engine::Vector2;

// ---- swim time ----

TEST_F(BossTest, SwimTimeComesFromTheMapListThenTheMapThenTheTuning) {
    MapData map;
    map.BossSwimTime = 12;
    map.BossSwimTimeArray = {10, 15};
    EXPECT_FLOAT_EQ(BossController::SwimTimeFor(&map, 0), 10);
    EXPECT_FLOAT_EQ(BossController::SwimTimeFor(&map, 1), 15);
    // Past the end of the list the last entry holds, so index 2 reads 15. The map's single value
    // of 12 counts only when the list is empty, and the tuning only when there is no map.
    EXPECT_FLOAT_EQ(BossController::SwimTimeFor(&map, 2), 15);
    map.BossSwimTimeArray.clear();
    EXPECT_FLOAT_EQ(BossController::SwimTimeFor(&map, 3), 12);
    Tuning().BotSpawnConfig.BossSwimTime = 7;
    EXPECT_FLOAT_EQ(BossController::SwimTimeFor(nullptr, 0), 7);
    // The fixture's manager has been given no map here, so the spawned boss takes the tuning's 7.
    EXPECT_FLOAT_EQ(SpawnBoss({15, 0})->swimTimer, 7);
}

// ---- size ----

TEST_F(BossTest, TheScalePointShrinksByDamageButNeverGrowsPastTheEntry) {
    BossController* boss = SpawnBoss({15, 0});
    EXPECT_FLOAT_EQ(boss->ScalePoint(), 999999);
    boss->SetScalePoint(500000);
    EXPECT_FLOAT_EQ(boss->ScalePoint(), 500000);
    // The limit is the value at entry, not the latest one: after dropping to 500000 the boss can
    // rise again, but 2000000 is cut to 999999.
    boss->SetScalePoint(2000000);
    EXPECT_FLOAT_EQ(boss->ScalePoint(), 999999);
    EXPECT_TRUE(boss->isBoss());
}

TEST_F(BossTest, AGoldenFishGivesABossNothing) {
    BossController* boss = SpawnBoss({15, 0});
    engine::GameObject* go = engine::GameObject::Create("golden");
    auto* golden = go->AddComponent<GoldenFish>();
    golden->booster = GoldenFish::GoldenFishBooster::Immortal10s;
    boss->OnCollideGoldenFish(golden);
    EXPECT_EQ(boss->activeBooster, GoldenFish::GoldenFishBooster::None);
    // The golden fish must also survive the contact, so it is not used up by a boss that gains
    // nothing.
    EXPECT_FALSE(golden->isDead);
}

// ---- roaming ----

TEST_F(BossTest, WhileItSwimsTheBossIsHeldInTheAreaAndPicksANewGoalAtTheEdge) {
    BossController* boss = SpawnBoss({15, 0});
    // Longer than the 10.1 s stepped here, so the boss stays in its roaming phase throughout.
    boss->swimTimer = 30;
    // At speed 5 one frame covers 0.5, which would carry the boss from 19.9 to 20.4, past the
    // bound at 20.
    Put(boss, {19.9f, 0}, {1, 0});
    boss->curTargetType = TargetEnum::Moving;
    rt->Step(kDt);
    EXPECT_LE(boss->CurPosition().x, 20.f);
    EXPECT_EQ(boss->curTargetType, TargetEnum::Moving);
    // Choosing a goal at the edge restarts the full countdown to the next change of direction.
    EXPECT_FLOAT_EQ(boss->directionUpdateInterval, BossController::kDirectionInterval);
    EXPECT_LT(boss->CurDirection.x, 1.f); // turned away from the straight line into the wall
    for (int i = 0; i < 100; ++i) rt->Step(kDt);
    EXPECT_TRUE(boss->isAppear);
    EXPECT_LE(std::fabs(boss->CurPosition().x), 20.f);
    EXPECT_LE(std::fabs(boss->CurPosition().y), 10.f);
}

TEST_F(BossTest, NothingRunsOutsideTheMatchStates) {
    BossController* boss = SpawnBoss({15, 0});
    // The time is already up, so only the paused state keeps the boss from leaving.
    boss->swimTimer = 0;
    match->SetCurState(GameState::Pausing);
    StepSeconds(1);
    EXPECT_TRUE(boss->isAppear);
    EXPECT_EQ(departures, 0);
}

// ---- leaving ----

TEST_F(BossTest, TimeUpInViewSwimsStraightOnUnclampedAndLeavesOnceOutOfView) {
    BossController* boss = SpawnBoss({15, 0});
    boss->swimTimer = 0;
    Put(boss, {18, 0}, {1, 0});
    engine::Rect view = arena->CameraBound();
    // The rectangle's x is the view's centre, hence half the width to reach the right side. The
    // offset is the extra distance a boss must cover before it counts as out of view.
    float viewRight = view.x + view.width / 2 + BossController::kCameraOffset;
    // The exit has to lie beyond the area's bound at 20; otherwise the boss could leave without
    // showing that it is no longer clamped.
    ASSERT_GT(viewRight, 21.f);
    float lastX = 18;
    int frames = 0;
    while (boss->isAppear && frames++ < 100) {
        rt->Step(kDt);
        // Checked again because the step may just have made the boss leave, and lastX should keep
        // the last position at which it was still present.
        if (boss->isAppear) {
            EXPECT_GT(boss->CurPosition().x, lastX);
            EXPECT_FLOAT_EQ(boss->CurPosition().y, 0);
            lastX = boss->CurPosition().x;
        }
    }
    EXPECT_GT(lastX, 20.f);             // past the area's bound, still in view
    // The allowance of 0.5 is one frame's travel: speed 5 times 0.1 s.
    EXPECT_LE(lastX, viewRight + 0.5f); // left in the frame after it was out of view
    EXPECT_TRUE(Logged("OnBossDisappear: moving out!"));
    EXPECT_EQ(departures, 1);
    EXPECT_TRUE(Reported(boss));
    EXPECT_FALSE(boss->gameObject()->activeSelf());
    PutBack(boss);
    // A second call raises no event and sends no report, so the boss put back a moment ago stays
    // listed.
    boss->Disappear();
    EXPECT_EQ(departures, 1);
    EXPECT_FALSE(Reported(boss));
}

TEST_F(BossTest, ABossStandingStillWhenTimeIsUpStillLeavesAwayFromTheView) {
    BossController* boss = SpawnBoss({15, 0});
    boss->swimTimer = 0;
    // A zero direction gives no line to continue along, so the boss needs a heading of its own. At
    // 16 it is left of the view's centre at 18 and has to go left.
    Put(boss, {16, 1}, {0, 0});
    StepSeconds(5);
    EXPECT_EQ(departures, 1);
    EXPECT_LT(boss->CurPosition().x, 16); // away from the view's centre at x 18
}

TEST_F(BossTest, AnEatenBossIsReportedOnceAndBringsNoDeparture) {
    BossController* boss = SpawnBoss({15, 0});
    boss->Killed();
    EXPECT_TRUE(Reported(boss));
    PutBack(boss);
    boss->Killed();
    boss->Disappear(); // a mini-game telling a dead boss to leave
    StepSeconds(1);
    // The departure event belongs to bosses that swim away; death reports to the manager without
    // raising it.
    EXPECT_EQ(departures, 0);
    EXPECT_FALSE(Reported(boss));
}

// ---- Silent Mary's swarm ----

class SilentMary : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        engine::RegisterTemplate("TestSwarm", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("TestSwarm", parent);
            // Alive finds swarm fish by this component and by the start of the object's name, so
            // the template needs both.
            go->AddComponent<BotBase>();
            return go;
        });
        engine::RegisterTemplate("TestNoBotBase", [](engine::Transform* parent) {
            return engine::GameObject::Create("TestNoBotBase", parent);
        });
        body = engine::GameObject::Create("body_SilentMaryBoss")->AddComponent<SilentMaryBossController>();
        body->transform()->SetPosition({3, 4, 0});
    }
    // Swarm counts after each frame until none is added for a second.
    std::vector<int> Release(int appearTime) {
        // Fish from earlier releases stay alive, so each count is taken relative to those already
        // there.
        int before = Alive("TestSwarm");
        body->Init(appearTime);
        std::vector<int> counts;
        // Twenty frames are 2 s. The largest swarm here, six fish, begins in the fifth frame and
        // is complete in the tenth, which leaves ten frames to catch extras.
        for (int i = 0; i < 20; ++i) {
            rt->Step(kDt);
            counts.push_back(Alive("TestSwarm") - before);
        }
        return counts;
    }
    SilentMaryBossController* body = nullptr;
};

TEST_F(SilentMary, EachEntryReleasesItsSwarmOneFishAFrameHalfASecondLater) {
    body->childFishConfigs = {{3, "TestSwarm"}, {6, "TestSwarm"}};
    std::vector<int> first = Release(0);
    EXPECT_EQ(first[3], 0); // 0.4 s
    EXPECT_EQ(first[4], 1); // 0.5 s
    EXPECT_EQ(first[5], 2);
    EXPECT_EQ(first[6], 3);
    EXPECT_EQ(first.back(), 3);
    EXPECT_EQ(Release(1).back(), 6);
    // There is no fifth entry, so the last one serves again.
    EXPECT_EQ(Release(4).back(), 6);
    for (auto* f : engine::FindObjectsOfType<BotBase>()) {
        EXPECT_TRUE(f->isInited);
        EXPECT_FLOAT_EQ(f->currentSpeed, SilentMaryBossController::kSwarmSpeed);
        // Released fish are not children of the body and so do not move along with it.
        EXPECT_EQ(f->transform()->parent(), nullptr);
    }
}

TEST_F(SilentMary, AnEmptyAmountReleasesOneAndNoEntryReleasesNone) {
    body->childFishConfigs = {{0, "TestSwarm"}};
    EXPECT_EQ(Release(0).back(), 1);
    body->childFishConfigs.clear();
    EXPECT_EQ(Release(0).back(), 0);
    body->childFishConfigs = {{3, "TestNoBotBase"}};
    EXPECT_EQ(Release(0).back(), 0);
    // The count of 0 cannot tell a rejected template from a release that never ran; the logged
    // line does.
    EXPECT_TRUE(Logged("swarm template without a BotBase"));
}

TEST_F(SilentMary, ABossEnteringAgainRestartsTheRelease) {
    body->childFishConfigs = {{4, "TestSwarm"}};
    body->Init(0);
    // 0.3 s is inside the half-second delay, so the first release is still waiting when Init is
    // called again. If both ran, the count would be 8.
    StepSeconds(0.3f);
    EXPECT_EQ(Release(0).back(), 4); // the first release never ran
}

TEST_F(SilentMary, HerBodyCarriesThreeSwarmsTheLaterOnesLarger) {
    FishAsset asset;
    asset.Id = BossTemplates::SilentMaryId;
    asset.Body = "body_SilentMaryBoss";
    engine::GameObject* built = FishTemplates::BuildBody(asset, nullptr);
    auto* mary = built->GetComponent<SilentMaryBossController>();
    ASSERT_NE(mary, nullptr);
    ASSERT_EQ(mary->childFishConfigs.size(), 3u);
    EXPECT_LT(mary->childFishConfigs[0].amount, mary->childFishConfigs[1].amount);
    EXPECT_LT(mary->childFishConfigs[1].amount, mary->childFishConfigs[2].amount);
    for (const auto& entry : mary->childFishConfigs) {
        engine::GameObject* fish = engine::Instantiate(entry.prefab);
        ASSERT_NE(fish, nullptr) << entry.prefab;
        EXPECT_NE(fish->GetComponent<BotBase>(), nullptr);
    }
    // Body keeps its name and only the Id changes, so it is the Id that decides whether the swarm
    // controller is attached.
    asset.Id = "anglerBoss";
    EXPECT_EQ(FishTemplates::BuildBody(asset, nullptr)->GetComponent<SilentMaryBossController>(), nullptr);
}

} // namespace

namespace {

// ---- the boss cycle of a match ----

class BossCycle : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        GameConfigManager* config = GameConfigManager::Instance();
        FishData boss;
        boss.Id = "testBoss";
        boss.AssetId = "tester";
        boss.MoveSpeed = 5;
        config->FishDataConfig.BossDatas = {boss};
        BotLevelBase level;
        level.Level = "boss";
        config->BotLevelConfig.BossLevels = {level};
        config->BotNameConfig.BossNameList = {"Mary", "Kraken"};
        Tuning().BotSpawnConfig.BossSwimTime = 2;
        Tuning().BotSpawnConfig.bossHatId.clear();
        AddPool("boss", BossTemplates::BossName, 1);
        map.BossId = "testBoss";
        map.BossAppearIntervals = {20};
        manager->CurrentMapData = &map;
        // Read after the map is set, because the interval of 20 comes from the map's list.
        manager->bossSpawnInterval = manager->GetSpawnBossInterval();
        match->OnBossSpawn += [this] { ++spawns; };
    }
    void TearDown() override {
        // The flag is static and would otherwise carry over into later tests.
        UITutorialSecretJungle::TutorialSecretJungle = false;
        BossTest::TearDown();
    }
    // Gives null both when there is no current boss and when it is of another type.
    BossController* Current() const { return dynamic_cast<BossController*>(manager->currentBoss.get()); }

    MapData map;
    int spawns = 0;
};

TEST_F(BossCycle, ABossComesAfterItsIntervalAndTheNextOneOnlyAfterItLeft) {
    // The boss is due at 20 + 3.5 = 23.5 s; stopping at 23.4 and then at 23.6 brackets that
    // moment.
    StepSeconds(23.4f); // 20 s of play, then the siren and 3.5 s of warning
    EXPECT_EQ(spawns, 0);
    StepSeconds(0.2f);
    ASSERT_EQ(spawns, 1);
    BossController* boss = Current();
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->gameObject()->activeInHierarchy());
    EXPECT_EQ(boss->Data.Name, "Boss Mary");
    EXPECT_TRUE(boss->Data.IsBoss);
    EXPECT_TRUE(boss->Data.CountryCode.empty());
    EXPECT_FLOAT_EQ(boss->ScalePoint(), 999999);
    EXPECT_EQ(boss->bossIndex, 0);
    EXPECT_TRUE(match->PlayerList().count(boss->BotID));
    EXPECT_FALSE(arena->IsInCamera(boss->transform()->position(), 0)); // swims in from outside the view

    // Swims 2 s, then leaves once out of view; the next siren comes 20 s after that.
    int frames = 0;
    while (manager->bossesLeft == 0 && frames++ < 600) rt->Step(kDt);
    ASSERT_EQ(manager->bossesLeft, 1);
    EXPECT_TRUE(Logged("OnBossDisappear: bossSpawnInterval -> 20"));
    EXPECT_FALSE(boss->gameObject()->activeSelf());
    EXPECT_FALSE(match->PlayerList().count(boss->BotID));
    // Kept as a number because the pool was created with one object, so the next boss may be this
    // same object with a new id.
    int firstId = boss->BotID;
    // The wait starts again at the departure, not at the previous spawn. The map lists a single
    // interval, which serves for the second boss too.
    StepSeconds(23.4f);
    EXPECT_EQ(spawns, 1);
    StepSeconds(0.2f);
    ASSERT_EQ(spawns, 2);
    BossController* second = Current();
    EXPECT_EQ(second->Data.Name, "Boss Kraken");
    EXPECT_EQ(second->bossIndex, 1);
    EXPECT_GT(second->BotID, firstId);

    // Eaten: reported, and no further boss in this match.
    second->Killed();
    // Well beyond the 23.5 s that another boss would need. A death starts no new interval, and
    // bossesLeft stays at 1 because it counts departures only.
    StepSeconds(60);
    EXPECT_EQ(spawns, 2);
    EXPECT_EQ(manager->bossesEntered, 2);
    EXPECT_EQ(manager->bossesLeft, 1);
    EXPECT_FALSE(manager->botList.count(second->BotID));
}

TEST_F(BossCycle, TheSecretJungleTutorialBringsASmallerBoss) {
    UITutorialSecretJungle::TutorialSecretJungle = true;
    // The flag is set before the boss is due, and the size is taken at the spawn: 99999 instead of
    // 999999.
    StepSeconds(23.6f);
    ASSERT_NE(Current(), nullptr);
    EXPECT_FLOAT_EQ(Current()->ScalePoint(), 99999);
}

TEST_F(BossCycle, AMapThatCannotBringItsBossEndsTheCycleWithOneLine) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"no boss record", [this] { map.BossId = "nobody"; }},
        {"no boss level", [] { GameConfigManager::Instance()->BotLevelConfig.BossLevels.clear(); }},
        {"no boss pool", [] { PoolManager::GetPoolByName("boss")->objectToPool = "unknownTemplate"; }},
        {"not playing when due", [this] { match->SetCurState(GameState::End); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh match, so the fixture is rebuilt by hand. SetUp also restores
        // the map's boss id and the boss levels, so one case's damage does not reach the next.
        TearDown();
        SetUp();
        c.breakIt();
        logs.clear();
        StepSeconds(80);
        EXPECT_EQ(spawns, 0);
        // An interval of 0 marks the cycle as ended, so no later attempt follows in the 80 s.
        EXPECT_EQ(manager->bossSpawnInterval, 0);
        // The first three cases leave the match playing and must log the line; the one that has
        // ended must stay silent.
        EXPECT_EQ(Logged("no boss comes"), match->CurState() == GameState::Playing);
    }
}

} // namespace
