/*
 * Drives the golden-fish spawner inside a booted match and checks what it spawns, what the fish do
 * and which templates they need. Each test calls Play first, which starts a map and fills the
 * shared pointers that the helpers use. Rule tests then set the spawner's clock and fish list by
 * hand and either call its evaluation directly or step frames until it acts. The later tests place
 * single fish by hand to check the edge pointer and the eating, or walk the configured assets.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "framework/Utils/Pool.h"
#include "match/arena/CameraController.h"
#include "match/bosses/BossController.h"
#include "match/controller/MatchFixture.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/Mouth.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/goldenfish/GoldenFishController.h"
#include "match/goldenfish/GoldenFishTemplates.h"
#include "match/hud/UIGamePlay.h"

namespace {
using engine::Vector2;
using Booster = GoldenFish::GoldenFishBooster;

// A match on a golden-fish map without bots; the spawner is the one the bot manager added.
class GoldenFishTest : public MatchTest {
protected:
    // Boots, starts the map and waits for the Playing state before removing bots and looking up
    // the spawner. It returns void because the ASSERT macros leave a function with a plain return.
    void Play(const std::string& map) {
        FinishTutorials();
        ASSERT_NE(Boot(), nullptr);
        gp = StartMatch(map);
        ASSERT_TRUE(StepUntil([this] { return gp->CurState() == GameState::Playing; }, 2));
        NoBots();
        manager = BotManager::Instance();
        player = gp->Player.get();
        spawner = manager->GetComponent<GoldenFishController>();
        ASSERT_NE(spawner, nullptr);
    }

    // Every live golden fish eaten; the spawner forgets them.
    void ClearFish() {
        // Loops over a copy, since Killed takes a fish out of the spawner's own list and would
        // disturb a loop running on it.
        auto live = spawner->fishes;
        for (auto& f : live)
            if (f) f->Killed();
        ASSERT_EQ(spawner->AliveCount(), 0);
    }
    // Adds fish of the given kinds to the end of the list. CreateFish alone does not list a fish,
    // so without emplace_back AliveCount would not see it.
    void Alive(const std::vector<std::string>& kinds) {
        for (const auto& k : kinds) spawner->fishes.emplace_back(spawner->CreateFish(k));
    }
    // Ids in list order, so fish seeded by Alive come first and newly spawned ones follow. Every
    // entry must be non-null here, unlike in Freeze.
    std::vector<std::string> Kinds() {
        std::vector<std::string> out;
        for (auto& f : spawner->fishes) out.push_back(f->id());
        return out;
    }
    // Still fish that nothing can bite: counts stay the spawner's own.
    void Freeze() {
        // Affects just the fish listed now. One spawned later still moves and can be eaten, so
        // callers freeze again after stepping.
        for (auto& f : spawner->fishes)
            if (f) {
                f->currentSpeed = 0;
                f->GetComponent<engine::CircleCollider2D>()->SetEnabled(false);
            }
    }

    // Null until Play has run; none of these objects is owned by the fixture.
    GamePlayManager* gp = nullptr;
    BotManager* manager = nullptr;
    PlayerController* player = nullptr;
    GoldenFishController* spawner = nullptr;
};

TEST_F(GoldenFishTest, TableRuleByPlayTime) {
    Play("lostship");
    ASSERT_TRUE(spawner->useNewLogicGolden);
    const std::set<std::string> turtleOrStar = {GoldenFishController::GoldenTurtle,
                                                GoldenFishController::GoldenStarFish};
    const std::set<std::string> all = {GoldenFishController::GoldenTurtle, GoldenFishController::GoldenStarFish,
                                       GoldenFishController::GoldenPufferFish};
    // One row per stretch of play time. At 25 s one turtle is seeded and each evaluation adds one
    // fish, giving 2, 3, 4, 5, then staying at 5. At 75 s two arrive at a time, up to 4. At 15, 45
    // and 65 s nothing may spawn.
    struct Case {
        float seconds;
        std::vector<std::string> alive; // before the first evaluation
        std::vector<int> perSecond;     // live fish after each evaluation
        std::set<std::string> kinds;    // kinds the new fish may be
        bool distinct;                  // no kind twice
    } cases[] = {
        {5, {}, {1, 1}, turtleOrStar, true},
        {15, {}, {0, 0}, {}, true},
        {25, {GoldenFishController::GoldenTurtle}, {2, 3, 4, 5, 5}, all, false},
        {45, {}, {0}, {}, true},
        {55, {}, {1, 2, 2}, all, true},
        {65, {}, {0}, {}, true},
        {75, {}, {2, 4, 4}, all, false},
        {85, {}, {1, 2, 3, 4, 5, 6, 7, 8, 8}, all, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ClearFish();
        Alive(c.alive);
        // Set after the seeding and before the first evaluation, which picks its row by this
        // clock. No frame is stepped in the loop, so only the direct calls below spawn fish.
        spawner->playingTime = c.seconds;
        for (int expected : c.perSecond) {
            spawner->EvaluateTable();
            EXPECT_EQ(spawner->AliveCount(), expected);
        }
        std::vector<std::string> kinds = Kinds();
        // Skips the seeded fish: with one turtle placed at 25 s, checking starts at index 1.
        for (size_t i = c.alive.size(); i < kinds.size(); ++i) EXPECT_TRUE(c.kinds.count(kinds[i])) << kinds[i];
        // A set drops duplicates, so equal sizes mean that no kind was repeated.
        if (c.distinct) { EXPECT_EQ(std::set<std::string>(kinds.begin(), kinds.end()).size(), kinds.size()); }
    }
}

TEST_F(GoldenFishTest, TheWeightlessPufferComesWhenTurtleAndStarLive) {
    Play("lostship");
    // Repeated twenty times because one correct pick could be luck. The row at 25 s accepts all
    // three kinds, yet with turtle and star alive the third fish must be the puffer.
    for (int n = 0; n < 20; ++n) {
        ClearFish();
        Alive({GoldenFishController::GoldenTurtle, GoldenFishController::GoldenStarFish});
        spawner->playingTime = 25;
        spawner->EvaluateTable();
        ASSERT_EQ(spawner->AliveCount(), 3);
        EXPECT_EQ(spawner->fishes.back()->id(), GoldenFishController::GoldenPufferFish);
    }
}

TEST_F(GoldenFishTest, GoldenTimeStartsOnceOnTheRealClock) {
    Play("lostship");
    engine::GameObject* overlay = gp->UIGame->goldenTimeAppear.get();
    ASSERT_NE(overlay, nullptr);
    // Half a second short of 70, so the match's own stepping has to carry the clock over the
    // threshold.
    spawner->playingTime = 69.5f;
    ASSERT_TRUE(StepUntil([this] { return spawner->GoldenTimeStarted(); }, 3));
    EXPECT_GT(spawner->playingTime, 70);
    EXPECT_TRUE(overlay->activeSelf());
    // Hidden by hand so that a second start would show it again and fail the last check.
    overlay->SetActive(false);
    rt->StepFrames(60, kDt); // two more evaluations in the golden-time row
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(GoldenFishTest, SimpleRuleWaitsThreeSecondsAfterAnEatenFish) {
    Play("halloween");
    ASSERT_FALSE(spawner->useNewLogicGolden);
    // Freezing inside the condition catches each fish soon after it spawns, before it can drift
    // into a mouth and change the count.
    ASSERT_TRUE(StepUntil(
        [this] {
            Freeze();
            return spawner->AliveCount() == 3;
        },
        12));
    int spawned = spawner->spawnedCount;
    rt->StepFrames(120, kDt); // four seconds with three alive: no countdown runs
    Freeze();
    // Compares the total spawned, because a fish eaten and replaced would leave AliveCount
    // unchanged.
    EXPECT_EQ(spawner->spawnedCount, spawned);
    spawner->fishes.front()->Killed();
    EXPECT_EQ(spawner->AliveCount(), 2);
    rt->StepFrames(87, kDt); // 2.9 s
    Freeze();
    EXPECT_EQ(spawner->spawnedCount, spawned);
    // Together with the 87 frames before, this makes 93 frames or 3.1 s, so the two checks bracket
    // the three-second wait from 2.9 s to 3.1 s.
    rt->StepFrames(6, kDt);
    Freeze();
    EXPECT_EQ(spawner->spawnedCount, spawned + 1);
    EXPECT_EQ(spawner->AliveCount(), 3);
}

TEST_F(GoldenFishTest, PointerSitsHalfAUnitInsideTheEdge) {
    Play("lostship");
    GoldenFish* fish = spawner->CreateFish(GoldenFishController::GoldenStarFish);
    ASSERT_NE(fish, nullptr);
    fish->currentSpeed = 0;
    CameraController* cam = CameraController::Instance();
    engine::Rect r = cam->CameraBound();
    // Both coordinates lie outside, so both must be clamped: with a right edge at 10 the fish is
    // at 14 and its pointer at 9.5.
    fish->curPosition = {r.x + r.width + 4, r.y + r.height + 20}; // off the right edge, above the view
    fish->transform()->SetPosition({fish->curPosition.x, fish->curPosition.y, 0});
    // Called directly, without stepping a frame, so the fish is still exactly where it was put.
    fish->LateUpdate();
    engine::GameObject* sign = fish->SignTran.get();
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->activeSelf());
    engine::Vector3 at = sign->transform()->position();
    EXPECT_NEAR(at.x, r.x + r.width - 0.5f, 1e-3f);
    EXPECT_NEAR(at.y, r.y + r.height - 0.5f, 1e-3f);
    EXPECT_NEAR(sign->transform()->lossyScale().x, 1, 1e-3f);
    // Now only x is outside. The height r.y is within view, so the pointer keeps it without the
    // half-unit inset.
    fish->transform()->SetPosition({r.x + r.width + 4, r.y, 0});
    fish->LateUpdate();
    EXPECT_NEAR(sign->transform()->position().y, r.y, 1e-3f);
    // A fish at this point is in view and needs no pointer.
    fish->transform()->SetPosition({r.x, r.y, 0});
    fish->LateUpdate();
    EXPECT_FALSE(sign->activeSelf());
}

TEST_F(GoldenFishTest, ABotEatsItThroughItsMouthAndABossPassesThrough) {
    Play("lostship");
    BotSpawnConfig::BotSpawnRule rule{50, 1, BotSpawnConfig::SpawnType::RandomRange, 0, 30, 30};
    BotController* bot = manager->SpawnBotWithRule(rule, true);
    ASSERT_NE(bot, nullptr);
    BossController* boss = manager->SpawnBossNow(manager->CurrentMapData);
    ASSERT_NE(boss, nullptr);
    // Stops the eater, puts a listed turtle exactly on its mouth and steps three frames so the
    // contact can be handled. The mouth is read after the stop, or the fish would be left behind.
    auto feed = [this](FishBehavior* eater) {
        GoldenFish* fish = spawner->CreateFish(GoldenFishController::GoldenTurtle);
        spawner->fishes.emplace_back(fish);
        fish->currentSpeed = 0;
        eater->CurSpeed = 0;
        eater->Move({0, 0});
        engine::Vector3 mouth = eater->GetFishBody()->mouth->transform()->position();
        fish->curPosition = {mouth.x, mouth.y};
        fish->transform()->SetPosition(mouth);
        rt->StepFrames(3, kDt);
        return fish;
    };
    GoldenFish* eaten = feed(bot);
    EXPECT_TRUE(eaten->IsDead());
    EXPECT_FALSE(eaten->gameObject()->activeSelf());
    EXPECT_EQ(bot->activeBooster, Booster::Immortal10s);
    EXPECT_EQ(spawner->AliveCount(), 0);

    // The bot's turtle has already left the list, so a count of one below can only be this fish.
    GoldenFish* passed = feed(boss);
    EXPECT_FALSE(passed->IsDead());
    EXPECT_TRUE(passed->gameObject()->activeSelf());
    EXPECT_EQ(boss->activeBooster, Booster::None);
    EXPECT_EQ(spawner->AliveCount(), 1);
}

TEST_F(GoldenFishTest, EveryGoldenBodyAndChallengePieceIsAuthored) {
    Play("lostship");
    auto& assets = GameConfigManager::Instance()->FishAssetsConfig;
    std::set<Booster> boosters;
    for (const auto& a : assets.GoldenFishAssets) {
        SCOPED_TRACE(a.Id);
        ASSERT_TRUE(engine::HasTemplate(a.FishBody));
        engine::GameObject* go = engine::Instantiate(a.FishBody);
        auto* fish = go->GetComponent<GoldenFish>();
        ASSERT_NE(fish, nullptr);
        EXPECT_EQ(go->tag, "FishBody");
        EXPECT_TRUE(go->GetComponent<engine::CircleCollider2D>()->isTrigger());
        EXPECT_TRUE(fish->SignTran && fish->trail && fish->animator);
        boosters.insert(fish->booster);
    }
    // Checked after the loop because it is enough that one of the configured bodies carries this
    // booster.
    EXPECT_TRUE(boosters.count(Booster::ActiveGun));
    for (const char* kind : {GoldenFishController::GoldenTurtle, GoldenFishController::GoldenPufferFish,
                             GoldenFishController::GoldenStarFish})
        EXPECT_NE(PoolManager::GetPoolByName(kind), nullptr) << kind;
    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(assets.MinigameFishAssets.empty());
    engine::GameObject* cursed = engine::Instantiate(assets.MinigameFishAssets.front().FishBody);
    ASSERT_NE(cursed, nullptr);
    EXPECT_EQ(cursed->GetComponent<GoldenFish>()->booster, Booster::Minigame2Fish);
    for (const char* item : {GoldenFishTemplates::SoulItem, GoldenFishTemplates::GrowItem,
                             GoldenFishTemplates::EraserItem1, GoldenFishTemplates::EraserItem2})
        EXPECT_NE(PoolManager::GetPoolByName(item), nullptr) << item;
}

} // namespace
