#include <algorithm>
#include <array>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "framework/Utils/Pool.h"
#include "match/arena/EnvironmentManager.h"
#include "match/bots/BotFairness.h"
#include "match/controller/MatchFixture.h"
#include "match/fish/view/FishBody.h"
#include "match/pickups/Collectable.h"
#include "match/skills/SurikenBooster.h"

namespace {
using engine::Vector2;
using Rule = BotSpawnConfig::BotSpawnRule;
using Type = BotSpawnConfig::SpawnType;

// A match in Playing whose bot manager is held still: the test makes and steers the bots.
class BotMatch : public MatchTest {
protected:
    void Play() {
        FinishTutorials();
        ASSERT_NE(Boot(), nullptr);
        gp = StartMatch();
        ASSERT_TRUE(StepUntil([this] { return gp->CurState() == GameState::Playing; }, 2));
        NoBots();
        manager = BotManager::Instance();
        player = gp->Player.get();
        player->TeleportFishToPos({0, 0});
    }

    // A rule bot at `at`, with `points` and the given tuning.
    BotController* Bot(int points, Vector2 at, BotLevelBase level = Level(TargetEnum::Fish)) {
        Rule r{50, 1, Type::RandomRange, 0, static_cast<float>(points), static_cast<float>(points)};
        BotController* bot = manager->SpawnBotWithRule(r, true);
        bot->BotLevel = level;
        bot->TeleportFishToPos(at);
        bot->transform()->SetPosition({at.x, at.y, 0});
        return bot;
    }

    static BotLevelBase Level(TargetEnum first = TargetEnum::Fish) {
        BotLevelBase l;
        l.IntervalMin = l.IntervalMax = 1;
        l.IntervalScan = 1;
        l.Range = 8;
        l.TargetFirst = first;
        l.PercentSwitchTarget = 0.3f;
        l.CanActiveRush = true;
        l.RushRate = 3;
        l.FreeMovingInterval = 2;
        l.AvoidScanInterval = 1;
        l.AvoidInterval = 2;
        l.AvoidRange = 6;
        return l;
    }

    // Physics sees the placed colliders only after a step; the bots at their next look, so the
    // next scan looks again.
    void Settle() {
        rt->Step(kDt);
        BotManager::Instance()->sight.Renew();
    }

    GamePlayManager* gp = nullptr;
    BotManager* manager = nullptr;
    PlayerController* player = nullptr;
};

using BotManagerTest = BotMatch;
using BotBehaviour = BotMatch;

TEST_F(BotManagerTest, SpawnRulesByType) {
    Play();
    player->SetScalePoint(100);
    struct Case {
        Rule rule;
        int low, high; // scale points in [low, high]
    } cases[] = {
        {{0, 3, Type::GreaterThanPercent, 0.2f, 0, 0}, 120, 120},
        {{1, 1, Type::RandomRange, 0, 10.7f, 20.9f}, 10, 19},
        {{2, 1, Type::RandomRangePercent, 0, -0.5f, -0.2f}, 50, 80},
        {{3, 1, Type::Random, 0, 0, 0}, 1, 99},
    };
    for (const Case& c : cases)
        for (int n = 0; n < 20; ++n) {
            BotController* bot = manager->SpawnBotWithRule(c.rule, n % 2 == 0);
            ASSERT_NE(bot, nullptr);
            EXPECT_GE(bot->ScalePoint(), c.low) << static_cast<int>(c.rule.spawnType);
            EXPECT_LE(bot->ScalePoint(), c.high) << static_cast<int>(c.rule.spawnType);
        }
    int before = manager->CurBot, next = manager->botIndex;
    EXPECT_EQ(manager->SpawnBotWithRule({9, 1, static_cast<Type>(7), 0, 0, 0}, true), nullptr);
    EXPECT_EQ(manager->CurBot, before);
    EXPECT_EQ(manager->botIndex, next);
    // Ids from 100 up, one each, every bot in the roster and ranking.
    std::set<int> ids;
    for (auto& [id, bot] : manager->botList) ids.insert(id);
    EXPECT_EQ(static_cast<int>(ids.size()), manager->CurBot);
    EXPECT_EQ(*ids.rbegin(), manager->botIndex - 1);
    for (int id : ids) EXPECT_EQ(gp->PlayerList().count(id), 1u);
}

TEST_F(BotManagerTest, RefillAfterADeathFollowsThePlayersSize) {
    Play();
    auto& levels = GameConfigManager::Instance()->GamePlayConfig.BotSpawnConfig.SpawnRulesByLevels;
    auto saved = levels;
    levels = {{"test", {{0, 3, Type::GreaterThanPercent, 0.2f, 0, 0}}}};
    auto* record = UserDataService::Instance()->UserData();
    record->DifficultyLevel = 0;
    player->SetScalePoint(100);
    engine::Random::InitState(93); // a draw that puts two of the three side by side
    manager->SetEnabled(true);
    manager->InitBotWithRandomStar();
    ASSERT_EQ(manager->CurBot, 3);
    for (auto& [id, bot] : manager->botList) EXPECT_FLOAT_EQ(bot->ScalePoint(), 120);
    manager->botList.begin()->second->Killed();
    EXPECT_EQ(manager->CurBot, 2);
    // Fish of one size may eat each other, and the two left were drawn at random spots: they sit
    // the wait out, so only the refill changes the roster.
    for (auto& [id, bot] : manager->botList)
        if (!bot->isDead) bot->gameObject()->SetActive(false);
    player->SetScalePoint(200);
    rt->StepFrames(5, kDt);
    EXPECT_EQ(manager->CurBot, 2) << "the refill waits SpawnBotInterval";
    // A refill routine still in flight from before the rules changed can hold the next one back a while.
    EXPECT_TRUE(StepUntil([this] { return manager->CurBot == 3; }, 5));
    float newest = manager->botList.rbegin()->second->ScalePoint();
    EXPECT_GE(newest, 240); // a pellet on the way may add a little
    EXPECT_LT(newest, 250);
    levels = saved;
}

TEST_F(BotManagerTest, LevelWindowTable) {
    Play();
    auto& config = GameConfigManager::Instance()->BotLevelConfig.BotLevels;
    auto saved = config;
    auto* record = UserDataService::Instance()->UserData();
    auto levels = [&](int n) {
        config.clear();
        for (int i = 0; i < n; ++i) {
            BotLevelBase l = Level();
            l.Level = std::to_string(i);
            config.push_back(l);
        }
    };
    struct Case {
        int configured, kills, level, low, high;
    } cases[] = {
        {12, 0, 1, 0, 3},
        {12, 7, 10, 8, 11},
        {12, 30, 0, 8, 11},
        {3, 0, 1, 0, 2}, // fewer than four: the window is clamped
    };
    for (const Case& c : cases) {
        levels(c.configured);
        manager->playerKillCount = c.kills;
        record->Level = c.level;
        std::set<int> seen;
        for (int n = 0; n < 200; ++n) seen.insert(std::stoi(manager->DrawBotLevel().Level));
        EXPECT_EQ(*seen.begin(), c.low) << c.kills << " kills, level " << c.level;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.kills << " kills, level " << c.level;
    }
    config.clear();
    EXPECT_EQ(manager->DrawBotLevel().Level, ""); // none configured: a bare tuning, no crash
    config = saved;
    EXPECT_TRUE(Logged("fewer bot levels"));
}

TEST_F(BotManagerTest, NamesFlagsAndBossNames) {
    Play();
    auto& names = GameConfigManager::Instance()->BotNameConfig;
    names.botNameList = {{"Ana", "BR"}, {"Bo", "SE"}};
    GameService::Instance()->SetGameplayMode(GameMode::Offline);
    manager->botNameList.clear();
    NameInfo a = manager->GetBotName(100), b = manager->GetBotName(101);
    EXPECT_EQ(std::set<std::string>({a.Name, b.Name}), (std::set<std::string>{"Ana", "Bo"}));
    EXPECT_EQ(a.Country + b.Country, "") << "offline: no flags";
    GameService::Instance()->SetGameplayMode(GameMode::Online);
    NameInfo c = manager->GetBotName(102);
    EXPECT_FALSE(c.Country.empty()) << "online: the drawn country";
    names.botNameList.clear();
    manager->botNameList.clear();
    NameInfo none = manager->GetBotName(105);
    EXPECT_EQ(none.Name, "Bot 105");
    EXPECT_EQ(none.Country, "");

    // A dead bot's name can be given again.
    names.botNameList = {{"Cy", "US"}};
    manager->botNameList.clear();
    BotController* bot = Bot(10, {5, 5});
    EXPECT_EQ(bot->Data.Name, "Cy");
    EXPECT_TRUE(manager->botNameList.empty());
    bot->Killed();
    ASSERT_EQ(manager->botNameList.size(), 1u);
    EXPECT_EQ(manager->botNameList[0].Name, "Cy");

    names.BossNameList = {"One", "Two"};
    manager->bossNameList.clear();
    std::vector<std::string> given;
    for (int i = 0; i < 4; ++i) given.push_back(manager->GetBossName());
    EXPECT_EQ(given, (std::vector<std::string>{"One", "Two", "One", "Two"}));
}

// Rushing with the clone skill asks the bot manager for a clone every interval: a boss gets its
// small clone beside it; any other fish (the player's manta) only uses up the id.
TEST_F(BotManagerTest, TheRushCloneSkillAsksTheBotManagerEachInterval) {
    Play();
    float interval = GameConfigManager::Instance()->GamePlayConfig.IntervalRushSpawnClone;
    BotController* boss = Bot(60, {6, -6});
    boss->Data.IsBoss = true;
    boss->Data.FishData.Skills = {SkillEnum::RushSpawnClone};
    size_t before = manager->botList.size();
    boss->CheckPassiveSkillWhenRush(interval * 0.5f);
    EXPECT_EQ(manager->botList.size(), before);
    boss->CheckPassiveSkillWhenRush(interval * 0.5f);
    ASSERT_EQ(manager->botList.size(), before + 1);
    BotController* clone = manager->botList.rbegin()->second.get();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Data.Name, boss->Data.Name + " Clone");
    EXPECT_LT(engine::Vector2::Distance(clone->CurPosition(), boss->CurPosition()), 0.5f);
    EXPECT_TRUE(gp->PlayerList().count(clone->BotID));

    player->Data.FishData.Skills = {SkillEnum::RushSpawnClone};
    int ids = manager->botIndex;
    std::vector<std::string> complaints; // the manta's rush is quiet: no warning, no error
    int heard = engine::Debug::AddListener([&](engine::LogLevel level, const std::string& line) {
        if (level != engine::LogLevel::Info) complaints.push_back(line);
    });
    player->CheckPassiveSkillWhenRush(interval * 2.5f);
    engine::Debug::RemoveListener(heard);
    EXPECT_EQ(manager->botIndex, ids + 1);
    EXPECT_EQ(manager->botList.size(), before + 1);
    EXPECT_TRUE(complaints.empty()) << (complaints.empty() ? "" : complaints.front());
}

TEST_F(BotManagerTest, CurBotCountsLiveRuleBotsOnly) {
    Play();
    BotController* a = Bot(10, {5, 5});
    BotController* b = Bot(10, {-5, 5});
    BotController* boss = Bot(10, {5, -5});
    boss->Data.IsBoss = true; // stands in for a boss record
    const auto& cloneRecord = GameConfigManager::Instance()->FishDataConfig.CloneSmallBoss;
    size_t cloneSkills = cloneRecord.Skills.size();
    BotController* clone = manager->CreateCloneBoss(boss);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(std::count(clone->Data.FishData.Skills.begin(), clone->Data.FishData.Skills.end(),
                           SkillEnum::FishClonePassive));
    EXPECT_EQ(cloneRecord.Skills.size(), cloneSkills) << "the configured record stays as authored";
    int idBefore = manager->botIndex;
    EXPECT_EQ(manager->CreateCloneBoss(a), nullptr); // not a boss: an id is still used
    EXPECT_EQ(manager->botIndex, idBefore + 1);

    int rule = manager->CurBot;
    clone->Killed();
    manager->OnBossDisappear(boss);
    manager->BotDead(4242);
    b->Killed();
    manager->BotDead(b->BotID); // a second report of the same death
    EXPECT_EQ(manager->CurBot, rule - 1);
    EXPECT_EQ(manager->CurBot, manager->RuleBotsAlive());
    EXPECT_EQ(manager->botList.count(clone->BotID), 0u);
    EXPECT_TRUE(Logged("OnBossDisappear: bossSpawnInterval -> "));
}

TEST_F(BotManagerTest, BossIntervalsAndPushAway) {
    Play();
    MapData* map = manager->CurrentMapData;
    ASSERT_NE(map, nullptr);
    auto saved = map->BossAppearIntervals;
    map->BossAppearIntervals = {20};
    manager->bossSpawnTime = 0;
    EXPECT_FLOAT_EQ(manager->GetSpawnBossInterval(), 20);
    manager->bossSpawnTime = 3;
    EXPECT_FLOAT_EQ(manager->GetSpawnBossInterval(), 20);
    map->BossAppearIntervals.clear();
    manager->bossSpawnTime = 0;
    EXPECT_FLOAT_EQ(manager->GetSpawnBossInterval(), 30);
    manager->bossSpawnTime = 1;
    EXPECT_FLOAT_EQ(manager->GetSpawnBossInterval(), 60);
    map->BossAppearIntervals = saved;

    rt->StepFrames(90, kDt);                                                   // the camera settles on the player first
    BotController* near = Bot(1000, player->CurPosition() + Vector2(0, 1.5f)); // too big to be eaten meanwhile
    manager->MoveBotAwayfromPlayer();
    rt->Step(kDt);
    EXPECT_FALSE(EnvironmentManager::Instance()->IsInCamera(near->transform()->position(), 0));
}

TEST_F(BotBehaviour, ScanTable) {
    Play();
    player->SetScalePoint(200);
    player->importalTimeout = 0; // the first-play shield would keep it off every list
    struct Case {
        const char* what;
        TargetEnum first;
        bool cautious;
        int preyPoints;
        bool shield;
        TargetEnum expected;
    } cases[] = {
        {"Moving never targets", TargetEnum::Moving, false, 10, false, TargetEnum::Moving},
        {"player first, though the other fish is nearer", TargetEnum::Player, false, 10, false, TargetEnum::Player},
        {"cautious: the bigger player is left alone", TargetEnum::Player, true, 10, false, TargetEnum::Moving},
        {"fish first takes the smaller fish", TargetEnum::Fish, false, 10, false, TargetEnum::Fish},
        {"a shielded fish is never chosen", TargetEnum::Fish, false, 10, true, TargetEnum::Moving},
        {"cautious: a bigger fish is no prey", TargetEnum::Fish, true, 900, false, TargetEnum::Moving},
        {"reckless: even a bigger fish is", TargetEnum::Fish, false, 900, false, TargetEnum::Fish},
    };
    for (const Case& c : cases) {
        NoBots();
        manager->SetEnabled(false);
        BotController* bot = Bot(100, {3, 0}, Level(c.first));
        BotController* prey = Bot(c.preyPoints, {4.5f, 0});
        prey->BotLevel = Level(TargetEnum::Moving);
        if (c.shield) prey->importalTimeout = 10;
        Settle();
        bot->timeIntervalAvoid = c.cautious ? 1 : 3; // at or below AvoidInterval 2: cautious
        bot->curTargetType = TargetEnum::None;
        bot->IntervalScan();
        EXPECT_EQ(bot->curTargetType, c.expected) << c.what;
    }
}

TEST_F(BotBehaviour, HungryBotsLookForFoodAndDoNotRush) {
    Play();
    BotController* bot = Bot(100, {3, 0}, Level(TargetEnum::Fish));
    bot->UpdateEnergy(0.3f * static_cast<float>(bot->Data.FishData.MaxEnergy));
    EXPECT_EQ(bot->priorityTargetType(), TargetEnum::Collectable);
    bot->curTargetType = TargetEnum::Moving;
    bot->nextPosition = bot->CurPosition() + Vector2(1, 0); // well inside RushRate
    bot->TrackingTarget();
    EXPECT_FALSE(bot->IsRushing());
    bot->UpdateEnergy(static_cast<float>(bot->Data.FishData.MaxEnergy));
    bot->TrackingTarget();
    EXPECT_TRUE(bot->IsRushing());
}

TEST_F(BotBehaviour, ArrivalContactAndWalls) {
    Play();
    EnvironmentManager* env = EnvironmentManager::Instance();
    // A rushing bot past its point looks again instead of swimming on into the wall.
    BotController* runner = Bot(50, {env->MaxXBound() - 6, 0}, Level(TargetEnum::Moving));
    runner->curTargetType = TargetEnum::Moving;
    runner->nextPosition = runner->CurPosition() + Vector2(1, 0);
    runner->Move({1, 0});
    runner->TeleportFishToPos(runner->CurPosition() + Vector2(0.5f, 0));
    runner->timeDelayInput = 0;
    runner->TeleportFishToPos(runner->nextPosition + Vector2(0.17f, 0)); // one rush step past it
    EXPECT_TRUE(runner->IsTargetTimeout());

    // Touching a body turns the bot straight away from it.
    BotController* toucher = Bot(50, {-10, 0});
    BotController* big = Bot(500, {-9, 0});
    Settle();
    FishBody* body = big->GetFishBody();
    ASSERT_NE(body, nullptr);
    engine::Collider2D* bodyCollider = body->GetComponentInChildren<engine::Collider2D>();
    ASSERT_NE(bodyCollider, nullptr);
    toucher->OnCollideFishBody(bodyCollider);
    EXPECT_LT(toucher->CurDirection.x, -0.9f);

    // Cautious at the left wall with a bigger fish to its left-ahead: along the wall, not into it.
    BotController* pinned = Bot(50, {env->MinXBound() + 0.1f, 0});
    BotController* hunter = Bot(900, {env->MinXBound() + 2.f, 0.3f});
    (void)hunter;
    Settle();
    pinned->timeIntervalAvoid = 1;
    pinned->AvoidFishesScan();
    ASSERT_EQ(pinned->trackingAvoidFishes.size(), 1u);
    auto [avoid, away] = pinned->CheckAndAvoidOthers(pinned->trackingAvoidFishes);
    EXPECT_TRUE(avoid);
    EXPECT_GE(away.x, 0) << "never into the wall";
    EXPECT_NEAR(std::abs(away.y), 1, 1e-4f) << "along it";
    EXPECT_LT(away.y, 0) << "away from the threat";
}

TEST_F(BotBehaviour, AReusedBotIsBareAndThrowsNoDarts) {
    Play();
    BotController* bot = Bot(50, {5, 5});
    bot->RandomHat();
    ASSERT_NE(bot->GetFishBody()->GetHat(), nullptr);
    bot->gameObject()->AddComponent<SurikenBooster>()->Init(bot, 10, 1);
    int id = bot->BotID;
    bot->Killed();
    rt->StepFrames(20, kDt); // remains, then back to the pool
    EXPECT_FALSE(bot->gameObject()->activeSelf());
    // The pool hands the same object out again; the manager's looks are left out here.
    FishBase record = bot->Data;
    record.Id = 999;
    BotController* again = nullptr;
    for (int n = 0; n < 30 && again != bot; ++n) again = manager->InstanceBot(record, Level(), 50);
    ASSERT_EQ(again, bot);
    EXPECT_EQ(again->Data.Id, 999);
    (void)id;
    EXPECT_EQ(again->GetFishBody()->GetHat(), nullptr);
    EXPECT_EQ(again->GetComponent<SurikenBooster>(), nullptr);
    EXPECT_EQ(again->curTargetType, TargetEnum::None);
    EXPECT_FALSE(again->isDead);
}

TEST_F(BotBehaviour, LabelAgainstThePlayer) {
    struct Case {
        float mine, player;
        bool boss, canEatBoss;
        std::string expected;
    } cases[] = {
        {1200, 100, false, false, "<color=#eb4034>1,200</color>"},
        {50, 100, false, false, "<color=#34eb3a>50</color>"},
        {100, 100, false, false, "100"},
        {999999, 100, true, true, "<color=#34eb3a>999,999</color>"},
    };
    for (const Case& c : cases) {
        engine::GameObject* go = engine::GameObject::Create("p");
        auto* p = go->AddComponent<FishBehavior>();
        p->SetScalePoint(c.player);
        EXPECT_EQ(BotController::ScalePointMarkup(c.mine, c.boss, p, c.canEatBoss), c.expected);
    }
    EXPECT_EQ(BotController::ScalePointMarkup(1200, false, nullptr, false), "1,200");
}

// Three seeded matches with an idle player: the bots' figures over whole matches.
TEST_F(MatchTest, BotFairness) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    for (uint32_t seed : {1u, 2u, 3u}) {
        engine::Random::InitState(seed);
        GameConfigManager::Instance()->BotLevelConfig.RandomBotAppear(100);
        GameConfigManager::Instance()->BotNameConfig.RandomNewBotName("us");
        if (MapData* map = GameConfigManager::Instance()->FishDataConfig.GetMapById("default")) map->PlayTime = 120;
        GamePlayManager* gp = StartMatch();
        BotFairness figures;
        for (int n = 0; n < 120 * 30 && gp->CurState() != GameState::End; ++n) {
            // The player swims a wide circle, so it never rests on a wall.
            float a = static_cast<float>(n) * kDt * 0.6f;
            if (PlayerController* p = gp->Player.get()) p->SetMove({std::cos(a), std::sin(a)}, true);
            rt->Step(kDt);
            if (gp->CurState() == GameState::Playing) figures.Frame(*BotManager::Instance(), kDt);
        }
        EXPECT_LE(figures.peak, figures.maxBot) << seed;
        EXPECT_EQ(figures.curBotEnd, figures.ruleBotsEnd) << seed;
        EXPECT_LE(figures.WallPct(), 2) << seed;
        EXPECT_GE(BotFairness::Pct(figures.fleeOk, figures.fleeUpdates), 90) << seed;
        EXPECT_GE(BotFairness::Pct(figures.chasesOk, figures.chases), 60) << seed;
        RecordProperty("jitter_per_min_" + std::to_string(seed), std::to_string(figures.JitterPerMin(kDt)));
    }
}
} // namespace

// A bot turns about at most once a second (a second turn that soon swims across, a little onward),
// and never chases a pick-up its bite leaves lying: the chest, the magnet.
TEST_F(BotBehaviour, OneAboutTurnASecondAndNoChaseForWhatStaysPut) {
    Play();
    BotController* bot = Bot(50, {0, 8}, Level(TargetEnum::Moving));
    bot->Move({1, 0});
    bot->lastDirection = {1, 0};
    bot->SteerTo({-1, 0});
    EXPECT_LT(bot->CurDirection.x, -0.9f);
    bot->SteerTo({-1, 0}); // the same turn asked again in its frame (a scan, then the steering update)
    EXPECT_LT(bot->CurDirection.x, -0.9f);
    bot->lastDirection = bot->CurDirection;
    bot->SteerTo({1, 0}); // at once again: across instead
    EXPECT_GT(engine::Vector2::Dot(bot->CurDirection, {-1, 0}), 0);
    EXPECT_GT(std::abs(bot->CurDirection.y), 0.9f);
    bot->lastDirection = {-1, 0};
    bot->lastAboutTurn = engine::Time::time() - 1.1f;
    bot->SteerTo({1, 0}); // a second later it may
    EXPECT_GT(bot->CurDirection.x, 0.9f);

    gp->SetCurState(GameState::Pausing); // no pellets come meanwhile
    for (const char* pool : {"energy", "BonusEnergy"})
        if (Pool* p = PoolManager::GetPoolByName(pool))
            for (auto& go : p->pooledObjects)
                if (go) go->SetActive(false);
    using K = Collectable::TypeCollect;
    struct Case {
        const char* pool;
        K kind;
        bool chased;
    };
    for (const Case& c : {Case{"coin_chest", K::coinChest, false}, Case{"Magnet", K::magnet, false},
                          Case{"energy", K::energy, true}}) {
        SCOPED_TRACE(c.pool);
        BotController* hungry = Bot(50, {-10, -8}, Level(TargetEnum::Collectable));
        hungry->UpdateEnergy(0);
        engine::GameObject* go = PoolManager::GetPoolByName(c.pool)->GetPooledObject(true);
        go->transform()->SetPosition({-8, -8, 0});
        go->GetComponent<Collectable>()->Init(0, 0, c.kind);
        Settle();
        hungry->curTargetType = TargetEnum::None;
        hungry->IntervalScan();
        EXPECT_EQ(hungry->curTargetType == TargetEnum::Collectable, c.chased);
        go->SetActive(false);
        hungry->ReturnToPool();
    }
}

// A cautious bot's flight never leads toward the nearest bigger fish, though the sum over all of
// them or the wall it stands on would: across from it instead, or along the wall the other way.
TEST_F(BotBehaviour, AFlightNeverLeadsTowardTheNearestBiggerFish) {
    Play();
    EnvironmentManager* env = EnvironmentManager::Instance();
    const float top = env->MaxYBound();
    struct Case {
        const char* what;
        Vector2 at;
        std::vector<Vector2> threats; // the first is the nearest
    } cases[] = {
        {"one fish: straight away", {0, 8}, {{3, 8}}},
        {"two farther on the far side", {0, 8}, {{3, 8}, {-4, 12}, {-4, 4}}},
        {"on the top wall, two farther the other way", {0, top - 0.1f}, {{-1.5f, top - 1.1f}, {3, top - 4}, {4, top - 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoBots();
        manager->SetEnabled(false);
        BotController* bot = Bot(50, c.at, Level(TargetEnum::Moving));
        bot->timeIntervalAvoid = 1; // cautious
        std::vector<engine::Ref<FishBehavior>> others;
        for (Vector2 at : c.threats) others.emplace_back(Bot(900, at, Level(TargetEnum::Moving)));
        auto [avoid, away] = bot->CheckAndAvoidOthers(others);
        ASSERT_TRUE(avoid);
        Vector2 toNearest = (c.threats.front() - c.at).normalized();
        EXPECT_LT(Vector2::Dot(away, toNearest), 0);
        EXPECT_NEAR(away.magnitude(), 1, 1e-4f);
        if (c.at.y > top - kDt) {
            EXPECT_LE(away.y, 0) << "never into the wall";
        }
    }

    // Within a second of a turn about: headed straight at the fish it flees, a flight turns about
    // at once; headed past it, it swims across, away from it, without turning about.
    BotController* bot = Bot(50, {0, 8}, Level(TargetEnum::Moving));
    struct Turn {
        Vector2 toThreat;
        bool turnsAbout;
    } turns[] = {{{1, 0}, true}, {Vector2(1, 1).normalized(), false}};
    for (const Turn& t : turns) {
        bot->Move({1, 0});
        bot->lastDirection = {1, 0};
        bot->lastAboutTurn = engine::Time::time() - 0.5f;
        bot->aboutTurnFrame = -1;
        bot->SteerTo(t.toThreat * -1.f, t.toThreat * -1.f);
        EXPECT_LT(Vector2::Dot(bot->CurDirection, t.toThreat), 0);
        EXPECT_EQ(Vector2::Dot(bot->CurDirection, {1, 0}) < 0, t.turnsAbout);
    }
}

// The bots' scans within a look share it: a look finds every collider a circle query finds (its
// bounds may reach a little further), nearest first, and never one switched off since.
TEST_F(BotBehaviour, ScansShareOneLook) {
    Play();
    Bot(50, {0, 8});
    Bot(60, {3, 8});
    BotController* far = Bot(70, {-6, 9});
    Settle();
    BotSight& sight = manager->sight;
    const int mask = BotSight::LookMask();
    const int looks = sight.looks();
    std::array<engine::Collider2D*, BotController::kScanSlots> seen{}, queried{};
    for (float radius : {2.f, 5.f, 9.f}) {
        SCOPED_TRACE(radius);
        int n = sight.Overlap({0, 8}, radius, seen.data(), BotController::kScanSlots, mask);
        int m = engine::Physics2D::OverlapCircleNonAlloc({0, 8}, radius, queried.data(), BotController::kScanSlots, mask);
        EXPECT_GE(n, m);
        for (int i = 0; i < m; ++i) EXPECT_NE(std::find(seen.begin(), seen.begin() + n, queried[i]), seen.begin() + n);
        for (int i = 1; i < n; ++i)
            EXPECT_LE(Vector2::Distance(Vector2(seen[i - 1]->transform()->position()), {0, 8}),
                      Vector2::Distance(Vector2(seen[i]->transform()->position()), {0, 8}));
    }
    EXPECT_EQ(sight.looks(), looks + 1) << "one look for every scan of the frame";

    far->gameObject()->SetActive(false);
    int n = sight.Overlap({0, 8}, 9, seen.data(), BotController::kScanSlots, mask);
    for (int i = 0; i < n; ++i) EXPECT_NE(seen[i]->GetComponentInParent<BotController>(true), far);
    EXPECT_EQ(sight.looks(), looks + 1);
}
