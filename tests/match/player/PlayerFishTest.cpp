/*
 * Plays real matches on a stepped clock and checks what happens to the player fish: steering,
 * kills and their bookkeeping, death and revival, golden boosters, level events and on-screen
 * feedback. A test finishes the tutorials, boots the game and calls Play(), which must come before
 * Prey() or Eat() because both work on the player it stores. Collisions are mostly replaced by
 * direct calls to the player's handlers. Analytics are read back from files on disk, so their
 * counts add up over the matches of one test.
 */
#include <fstream>
#include <sstream>

#include "engine/render/Renderers.h"
#include "match/arena/CameraController.h"
#include "match/controller/MatchFixture.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishRenderer.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/hud/UIGamePlay.h"
#include "match/pickups/Collectable.h"
#include "match/skills/Shots.h"
#include "framework/Utils/Pool.h"
#include "match/player/PointFloating.h"
#include "framework/Utils/Utils.h"

namespace {
using engine::Vector2;

// What the player reads of a boss before the boss class exists: its answer to isBoss.
class StandInBoss : public FishBehavior {
public:
    // This answer is separate from the record's IsBoss flag; Prey() sets both for a boss, so code
    // reading either one sees the same thing.
    bool isBoss() const override { return true; }
};

// Matches on the stepped clock with every tutorial done; fish to eat are plain entities with a view.
class PlayerFish : public MatchTest {
protected:
    // Starts a match and waits up to 2 s for it to reach Playing. The player pointer is taken
    // afresh each time, so prey and pointers from an earlier match should not be carried over. The
    // wait uses EXPECT because gtest's ASSERT macros need a function returning void.
    GamePlayManager* Play(const std::string& map = "default") {
        GamePlayManager* gp = StartMatch(map);
        EXPECT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 2));
        player = gp->Player.get();
        return gp;
    }

    // Builds a fish one unit to the right of the player, with its data taken from the boss or the
    // ordinary table according to the flag. An id missing from that table leaves the record's
    // FishData at its default and the fish is still created.
    FishBehavior* Prey(int id, const std::string& assetFish, int points, bool boss = false) {
        engine::GameObject* go =
            engine::GameObject::Create("prey" + std::to_string(id), GamePlayManager::Instance()->transform());
        FishBehavior* fish =
            boss ? static_cast<FishBehavior*>(go->AddComponent<StandInBoss>()) : go->AddComponent<FishBehavior>();
        FishRenderer::AddTo(go);
        FishBase record;
        record.Id = id;
        record.Name = go->name;
        record.IsBoss = boss;
        const FishDataConfig& data = GameConfigManager::Instance()->FishDataConfig;
        std::optional<FishData> fd = boss ? data.GetBossById(assetFish) : data.GetFishById(assetFish);
        if (fd) record.FishData = *fd;
        fish->Init(record, Vector2(player->CurPosition()) + Vector2(1, 0), false, points);
        return fish;
    }

    // What the mouth rule does on a bite.
    void Eat(FishBehavior* victim) {
        // The victim dies before the kill is credited, so UpdateKill sees a fish that is already
        // dead. CanEat is not asked here; tests that care about permission check it themselves.
        victim->Killed();
        player->UpdateKill(victim);
    }

    // Counts lines, not occurrences, in each analytics.jsonl below the test directory. The closing
    // quote is part of the search text, so "d0_first_kill" does not also count
    // "d0_first_kill_before_first_die".
    int CloudEvents(const std::string& name) const {
        int n = 0;
        for (auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.path().filename() != "analytics.jsonl") continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                n += line.find("\"name\":\"" + name + "\"") != std::string::npos;
        }
        return n;
    }

    // Counts the death copies by object name and leaves out those already marked destroyed.
    int Clones() const {
        int n = 0;
        for (auto* body : engine::FindObjectsOfType<FishBody>(true))
            n += body->gameObject()->name == "CloneFishBeforeKilled" && !body->gameObject()->destroyed();
        return n;
    }

    // Null until Play() runs, and replaced by each later call.
    PlayerController* player = nullptr;
};

TEST_F(PlayerFish, SteeringTable) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    Play();
    // The stick steers only when it is held and away from the centre. The first row has a
    // direction but is released, the second is held but has none, and both must leave the heading
    // alone.
    struct Case {
        const char* what;
        Vector2 stick;
        bool held;
        bool turns;
    } cases[] = {
        {"released stick", {0, 1}, false, false},
        {"held at the centre", {0, 0}, true, false},
        {"held up-left", {-1, 1}, true, true},
        {"held down", {0, -0.3f}, true, true},
    };
    for (const Case& c : cases) {
        // Each row starts from a heading to the right, so its result does not depend on the row
        // before. The speed is read after this call, as the value SetMove must keep.
        player->Move({1, 0}, Utils::ToAngle({1, 0}));
        float speed = player->TotalSpeed();
        player->SetMove(c.stick, c.held);
        if (c.turns) {
            // The stick gives a direction only: {0, -0.3} becomes {0, -1}, and the short push does
            // not slow the fish.
            EXPECT_FLOAT_EQ(player->CurAngle, Utils::ToAngle(c.stick.normalized())) << c.what;
            EXPECT_EQ(player->CurDirection, c.stick.normalized()) << c.what;
        } else {
            EXPECT_FLOAT_EQ(player->CurAngle, Utils::ToAngle({1, 0})) << c.what;
            EXPECT_EQ(player->CurDirection, Vector2(1, 0)) << c.what;
        }
        EXPECT_FLOAT_EQ(player->TotalSpeed(), speed) << c.what;
    }
    // Released, the fish keeps swimming on its heading.
    player->TeleportFishToPos({0, 0});
    player->Move({1, 0}, Utils::ToAngle({1, 0}));
    rt->Step(kDt);
    Vector2 before = player->CurPosition();
    // The released stick still points up, so a change in y over the next ten frames would mean
    // that its direction was used.
    player->SetMove({0, 1}, false);
    rt->StepFrames(10, kDt);
    EXPECT_GT(player->CurPosition().x, before.x);
    EXPECT_NEAR(player->CurPosition().y, before.y, 1e-4f);
}

TEST_F(PlayerFish, KillsHeadsFloaterAndFirstTimeEvents) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    const auto& data = GameConfigManager::Instance()->FishDataConfig;
    // Kinds are taken from the loaded tables by position, so the test does not depend on
    // particular ids.
    std::string kind = data.FishDatas.at(1).Id;
    std::string bossKind = data.BossDatas.at(0).Id;

    GamePlayManager* gp = Play();
    player->SetScalePoint(400);
    FishBehavior* a = Prey(100, kind, 50);
    FishBehavior* b = Prey(101, kind, 60);
    gp->AddPlayer(100, a);
    Eat(a);
    Eat(b);
    FishBehavior* boss = Prey(102, bossKind, 5000, true);
    EXPECT_FALSE(player->CanEat(boss));
    // Nothing but this flag changes between the two CanEat checks, so it alone decides whether a
    // boss may be eaten.
    player->canEatBoss = true;
    EXPECT_TRUE(player->CanEat(boss));
    Eat(boss);
    std::string bossAsset = boss->Data.FishData.AssetId;
    // The map counts ordinary heads by asset id, here one kind twice, and leaves the boss out. The
    // ordered list below holds all three kills, the boss last.
    EXPECT_EQ(player->listFishHeadCollected, (std::map<std::string, int>{{a->Data.FishData.AssetId, 2}}));
    EXPECT_EQ(player->listHeadInOrder,
              (std::vector<std::string>{a->Data.FishData.AssetId, a->Data.FishData.AssetId, bossAsset}));
    EXPECT_EQ(player->CurKill, 3);
    // The ranking row follows the player's points; the floater shows the last kill's yield.
    std::vector<FishPoint> rows = gp->playerPointList().Sorted();
    // The player's row has id 0; the prey use ids from 100 up, so they cannot be mistaken for it.
    auto row = std::find_if(rows.begin(), rows.end(), [](const FishPoint& r) { return r.fID == 0; });
    ASSERT_NE(row, rows.end());
    // The row holds whole points, hence the cast, which drops a fraction.
    EXPECT_EQ(row->fPoint, static_cast<int>(player->Data.Point));
    EXPECT_GT(player->Data.Point, 0);
    PointFloating* floater = gp->PlayerPointWhenKill.get();
    ASSERT_NE(floater, nullptr);
    EXPECT_EQ(floater->mPoint->text, "+ " + std::to_string(player->lastPointFishKilled));
    EXPECT_FLOAT_EQ(floater->mPoint->color().a, 1);
    rt->StepFrames(70, kDt); // rises and fades over 2 s
    EXPECT_FLOAT_EQ(floater->mPoint->color().a, 0);
    // The boss was the last victim, so the floater ends three units above the boss and not above
    // the player.
    EXPECT_NEAR(floater->transform()->localPosition().y, boss->transform()->localPosition().y + 3, 1e-3f);

    // Match one: killed first; match two: a kill and a death. Each first-time event once.
    EXPECT_EQ(CloudEvents("d0_first_kill"), 1);
    EXPECT_EQ(CloudEvents("d0_first_kill_before_first_die"), 1);
    // This death follows three kills, so it must not raise the event for dying before a first
    // kill.
    player->Killed();
    gp = Play();
    Eat(Prey(100, kind, 1));
    player->Killed();
    // The files now cover both matches, so a count still at 1 shows that the second match's kill
    // added nothing.
    EXPECT_EQ(CloudEvents("d0_first_kill"), 1);
    EXPECT_EQ(CloudEvents("d0_first_kill_before_first_die"), 1);
    EXPECT_EQ(CloudEvents("d0_first_die_before_first_kill"), 0);
    // The default of 0 stands for a flag that was not stored, so reading 1 proves that it was
    // written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isFirstDie", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isFirstKill", 0), 1);
}

TEST_F(PlayerFish, DeathSlowsTheWorldEndsOnceAndLeavesOneClone) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = Play();
    int loses = 0;
    gp->OnGameStateChanged.Add([&](GameState s) { loses += s == GameState::Pausing; });
    player->Killed();
    player->Killed(); // already dead: nothing
    // The second Killed() call must leave the slow-down, the End state and the number of copies as
    // the first one set them.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.05f);
    EXPECT_EQ(gp->CurState(), GameState::End);
    EXPECT_EQ(Clones(), 1);
    ASSERT_TRUE(player->CloneFishBeforeKilled);
    // The copy is parked far from the player's position.
    EXPECT_EQ(player->CloneFishBeforeKilled->transform()->position(), engine::Vector3(5000, 2000, 0));
    rt->StepFrames(30, kDt);
    // Time recovers gradually: after 30 frames the scale has left 0.05 but not yet reached 1.
    float climbing = engine::Time::timeScale();
    EXPECT_GT(climbing, 0.05f);
    EXPECT_LT(climbing, 1.f);
    // Back in the match (a revive), then a second death: the older copy is gone.
    player->Revive(3);
    EXPECT_TRUE(player->gameObject()->activeSelf());
    player->Killed();
    // A step is taken before counting, so the removal of the older copy has a frame to finish.
    rt->Step(kDt);
    EXPECT_EQ(Clones(), 1);
    // Continuing with the same fish data clears the remaining copy, where the revive and second
    // death above left one.
    player->Continue(player->Data.FishData);
    rt->Step(kDt);
    EXPECT_EQ(Clones(), 0);
    // Whole lines are compared, and the count covers the log collected so far, so neither the
    // revive nor the continue may have written this message.
    EXPECT_EQ(
        std::count_if(logs.begin(), logs.end(), [](const std::string& l) { return l == "wait for revive from skill"; }),
        0);
}

TEST_F(PlayerFish, GoldenBoostersTable) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    Play();
    const GamePlayConfig& tuning = GameConfigManager::Instance()->GamePlayConfig;
    // Makes a golden fish with only its booster set. It is handed straight to OnCollideGoldenFish,
    // so it needs no position or record.
    auto golden = [](GoldenFish::GoldenFishBooster kind) {
        auto* g = engine::GameObject::Create("golden")->AddComponent<GoldenFish>();
        g->booster = kind;
        return g;
    };
    CameraController* cam = CameraController::Instance();
    ASSERT_NE(cam, nullptr);
    player->SetScalePoint(300);

    // x3 twice: time restarted, reading doubled (never quadrupled), stack one up, zoom on the reading.
    player->OnCollideGoldenFish(golden(GoldenFish::GoldenFishBooster::x3Point));
    EXPECT_FLOAT_EQ(player->ScalePoint(), 600);
    // Some of the boost has to run out first; otherwise the second pickup's restart could not be
    // told from a timer that never moved.
    rt->StepFrames(30, kDt);
    EXPECT_LT(player->x3PointBoostTime, tuning.goldenFishx3PointTime);
    player->OnCollideGoldenFish(golden(GoldenFish::GoldenFishBooster::x3Point));
    EXPECT_FLOAT_EQ(player->x3PointBoostTime, tuning.goldenFishx3PointTime);
    EXPECT_FLOAT_EQ(player->ScalePoint(), 600);
    // The boost changes the reading and not the stored points: 300 reads as 600, after the second
    // pickup too, where doubling again would give 1200.
    EXPECT_FLOAT_EQ(player->RealScalePoint(), 300);
    EXPECT_EQ(player->x3PointStack, 1);
    // The camera size follows the boosted 600 and not the stored 300.
    EXPECT_FLOAT_EQ(cam->CurrentSize(), cam->GetCameraZoomFactor(600) * CameraController::DefaultSize);

    // Golden immortality blocks bites and keeps the shield through a break.
    FishBehavior* biter = Prey(100, GameConfigManager::Instance()->FishDataConfig.FishDatas.at(1).Id, 100000);
    // This timeout can block a bite by itself, so it is cleared to show that the fish is open to
    // attack without it.
    player->importalTimeout = 0;
    EXPECT_FALSE(player->CanBlockAttack(biter));
    player->OnCollideGoldenFish(golden(GoldenFish::GoldenFishBooster::Immortal10s));
    // Cleared again after the pickup, so the block checked next has to come from the golden
    // booster's own timer.
    player->importalTimeout = 0;
    EXPECT_TRUE(player->CanBlockAttack(biter));
    // Breaking the shield must not use up the golden booster, whose timer is checked to be still
    // running.
    player->TriggerBreakShield();
    EXPECT_GT(player->internalImportalBoostTime, 0);

    // Bullets count only after the gun booster.
    player->UpdateBullet(4);
    // The 4 is ignored because the gun booster has not been collected. The pickup then grants 5,
    // and UpdateBullet(6) makes the count 6 and not 11: it sets the number instead of adding to
    // it.
    EXPECT_EQ(player->BulletCount, 0);
    player->OnCollideGoldenFish(golden(GoldenFish::GoldenFishBooster::ActiveGun));
    EXPECT_TRUE(player->isCollectCoccoGoldenFish);
    EXPECT_EQ(player->BulletCount, 5);
    player->UpdateBullet(6);
    EXPECT_EQ(player->BulletCount, 6);

    // The mini-game fish lets the player eat bosses and leaves no booster.
    GoldenFish* cursed = golden(GoldenFish::GoldenFishBooster::Minigame2Fish);
    player->OnCollideGoldenFish(cursed);
    EXPECT_TRUE(player->canEatBoss);
    // The golden fish itself is used up by the pickup.
    EXPECT_TRUE(cursed->isDead);
}

TEST_F(PlayerFish, EarlyLevelEvents) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    const ScaleConfig& curve = GameConfigManager::Instance()->ScaleConfig;
    // Finds the lowest whole number of points that reaches a level by trying them one by one from
    // 0. The cap ends the search for a level the curve never reaches, and 1000000 is then
    // returned.
    auto firstPointOf = [&](int level) {
        int p = 0;
        while (curve.GetLevel(p) < level && p < 1000000) ++p;
        return p;
    };
    // Levels here are the ones Level() returns, one lower than the number in the event name: level
    // 2 goes with user_lv3. The seconds are time left in the match, and the limit is inclusive, so
    // 40 raises the event and 39 does not.
    struct Case {
        int level;
        float left;
        const char* event;
        int expected;
    } cases[] = {
        {2, 40, "user_lv3_before40s", 1},
        {2, 39, "user_lv3_before40s", 0},
        {3, 20, "user_lv4_before20s", 1},
        {3, 19, "user_lv4_before20s", 0},
    };
    for (const Case& c : cases) {
        GamePlayManager* gp = Play();
        // The fish is placed at the first point of the level below, so the later SetScalePoint
        // crosses exactly one level.
        player->SetScalePoint(static_cast<float>(firstPointOf(c.level - 1)));
        // The files keep the events of earlier rows, so only the difference counts. In the second
        // row the event is already there once and must not be added again.
        int before = CloudEvents(c.event);
        // The clock is set before the level is crossed, since the time left at the crossing
        // decides whether the event is sent.
        gp->SettimeGamePlay(c.left);
        player->SetScalePoint(static_cast<float>(firstPointOf(c.level)));
        EXPECT_EQ(player->Level(), c.level);
        EXPECT_EQ(CloudEvents(c.event) - before, c.expected) << c.event << " at " << c.left << " s";
    }
}
} // namespace

// What the player sees of its coins and of the hits it takes: a "+N" in the coin colour over a
// coin or the chest it took, the red flash of a bullet hit on the HUD and the tag, the ink on the HUD.
TEST_F(PlayerFish, CoinFloatersAndHitAndInkFeedback) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = Play();
    PointFloating* floater = gp->PlayerPointWhenKill.get();
    ASSERT_NE(floater, nullptr);
    using K = Collectable::TypeCollect;
    struct Case {
        const char* pool;
        K kind;
        int value;
    };
    // The match total runs on over both pickups: 2 after the coin, then 17 after the chest.
    int coins = 0;
    for (const Case& c : {Case{"coin_collect", K::coin, 2}, Case{"coin_chest", K::coinChest, 15}}) {
        SCOPED_TRACE(c.pool);
        engine::GameObject* go = PoolManager::GetPoolByName(c.pool)->GetPooledObject(true);
        go->transform()->SetParent(gp->transform(), false);
        // The offset from the player lets the position check tell a floater over the pickup from
        // one over the fish.
        go->transform()->SetPosition({player->CurPosition().x + 2, player->CurPosition().y + 1, 0});
        auto* pickup = go->GetComponent<Collectable>();
        pickup->Init(0, 0, c.kind);
        // The value is set after Init so that the table's number is the one in force when the
        // pickup is taken.
        pickup->CoinValue = c.value;
        // The position is noted before the pickup is taken, so later changes to the object cannot
        // affect the comparison.
        engine::Vector3 at = go->transform()->position();
        player->OnCollideCollectable(pickup);
        coins += c.value;
        EXPECT_EQ(gp->collectedCoin(), coins);
        EXPECT_EQ(floater->mPoint->text, "+ " + std::to_string(c.value));
        EXPECT_EQ(floater->mPoint->color(), FishBehavior::CoinFloaterColor);
        engine::Vector3 shown = floater->transform()->position();
        EXPECT_NEAR(shown.x, at.x, 1e-3f);
        EXPECT_NEAR(shown.y, at.y, 1e-3f);
        rt->StepFrames(10, kDt);
    }

    UIGamePlay* hud = gp->UIGame.get();
    ASSERT_NE(hud, nullptr);
    engine::ui::Text* tag = player->GetFishRenderer()->UserLevel->levelText.get();
    ASSERT_NE(tag, nullptr);
    EXPECT_FALSE(hud->HitBulletEffect->activeSelf());
    // A bullet from elsewhere hits the player.
    engine::GameObject* go = PoolManager::GetPoolByName("Bullet")->GetPooledObject(true);
    Vector2 me = player->CurPosition();
    // The bullet starts 1.5 units left of the player and is given a direction to the right, so it
    // reaches the fish by flying there during the next six frames.
    go->transform()->SetPosition({me.x - 1.5f, me.y, 0});
    go->GetComponent<Bullet>()->Init({1, 0, 0}, 10, nullptr, 5, 0.1f);
    float before = player->ScalePoint();
    rt->StepFrames(6, kDt);
    EXPECT_LT(player->ScalePoint(), before);
    EXPECT_TRUE(hud->HitBulletEffect->activeSelf());
    EXPECT_NE(tag->color, engine::Color::white()); // the tag flashes red
    // The flash is temporary: it is on after six frames and gone 30 frames later.
    rt->StepFrames(30, kDt);
    EXPECT_FALSE(hud->HitBulletEffect->activeSelf());

    EXPECT_FALSE(hud->InkOnCamera->activeSelf());
    player->OnFishGotInk();
    // The ink is checked after one frame, not straight after the call.
    rt->Step(kDt);
    EXPECT_TRUE(hud->InkOnCamera->activeSelf());
}
