/*
 * Checks what follows when a fish's mouth meets another fish or a pick-up, when a golden fish is
 * caught, and when a fish dies. The fixture adds the pools that remains are drawn from, and its
 * helpers set two fish mouth to body or build one pick-up. Some tests let a physics step find the
 * contact; others call the collision handlers directly, so only the handler's effect is measured.
 * Delayed effects such as remains, booster ends and shields are checked by stepping time to just
 * before and just after they are due.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Random.h"
#include "match/fish/FishFixture.h"
#include "match/fish/view/FishRemains.h"
#include "match/fish/view/FishTemplates.h"
#include "match/pickups/Collectable.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Counts the contacts that did not end in a bite.
class BumpingFish : public FishBehavior {
public:
    int bumps = 0;
    void OnCollideFishBody(engine::Collider2D*) override { ++bumps; }
};

// The pools must exist before a fish dies: a piece whose pool is missing is skipped, which would
// lower the counts these tests expect.
class Contacts : public FishTest {
protected:
    void SetUp() override {
        FishTest::SetUp();
        // SetUp runs after the whole fixture has been constructed, so this virtual call reaches a
        // derived fixture's list. From a constructor it would get the base list.
        for (const char* name : RemainPools()) AddPool(name, "TestRemain", 4);
    }
    virtual std::vector<const char*> RemainPools() const {
        return {"fishMeat1", "fishMeat2", "fishMeat3", "sharkBone", "redBossBone"};
    }

    // The attacker at the origin facing up; its mouth sits 2 units ahead (times its size).
    // The target is placed on that mouth, so only the attacker's mouth touches a body.
    std::pair<BumpingFish*, BumpingFish*> Face(int attackerPoints, int targetPoints) {
        auto* attacker = SpawnFish<BumpingFish>(attackerPoints, {0, 0}, Record(100, "attacker"));
        // The size is read back from the spawned fish because it scales the mouth's distance: at a
        // scale of 1.5 the target would have to stand at y = 3, not 2.
        float size = attacker->transform()->localScale().x;
        auto* target = SpawnFish<BumpingFish>(targetPoints, {0, 2 * size}, Record(101, "target"));
        return {attacker, target};
    }

    // The default spot lies away from the origin, so a pick-up handed straight to a handler is not
    // also caught by a fish placed there. Note the order of the arguments: the kind comes first
    // here and last in Init.
    Collectable* Pellet(Collectable::TypeCollect kind, int energy, int points, Vector2 at = {-10, -5}) {
        engine::GameObject* go = Collectable::BuildEnergyTemplate(nullptr);
        go->transform()->SetPosition(Vector3(at.x, at.y, 0));
        go->SetActive(true);
        auto* c = go->GetComponent<Collectable>();
        c->Init(energy, points, kind);
        return c;
    }

    bool ShieldShown(FishBehavior* f) { return f->GetFishRenderer()->ShieldGo->activeSelf(); }
};

// ---- eating ----

TEST_F(Contacts, TheEatRuleByPhysicsContact) {
    struct Case {
        const char* name;
        int attacker, target;
        bool attackerIsPlayer, targetIsPlayer;
        bool eaten;
    };
    // Points decide first, and only a tie looks at who is the player. 80 against 50 is eaten and
    // 40 against 50 is not, while 50 against 50 is eaten unless a bot would be eating the player.
    const Case cases[] = {
        {"equal: a bot spares the player", 50, 50, false, true, false},
        {"equal: the player eats a bot", 50, 50, true, false, true},
        {"equal: a bot eats a bot", 50, 50, false, false, true},
        {"bigger eats smaller", 80, 50, false, false, true},
        {"smaller bumps", 40, 50, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [attacker, target] = Face(c.attacker, c.target);
        // The flags are set before the step because the contact is resolved inside it; both fish
        // already overlap from the moment they are placed.
        attacker->isPlayer = c.attackerIsPlayer;
        target->isPlayer = c.targetIsPlayer;
        rt->Step(kDt);
        EXPECT_EQ(target->isDead, c.eaten);
        EXPECT_EQ(attacker->CurKill, c.eaten ? 1 : 0);
        // The two counters exclude each other: one contact adds either a kill or a bump. A bump
        // count of 2 would mean the same contact was reported twice.
        EXPECT_EQ(attacker->bumps, c.eaten ? 0 : 1);
        EXPECT_FALSE(attacker->isDead);
        // Each case uses the same two spots, so both fish go at once and an extra step runs before
        // the next pair is placed. A leftover body would make contacts of its own.
        engine::DestroyImmediate(attacker->gameObject());
        engine::DestroyImmediate(target->gameObject());
        rt->Step(kDt);
    }
}

TEST_F(Contacts, AShieldBlocksOnceAndGoldenImmortalityAloneDoesNot) {
    auto [attacker, target] = Face(80, 50);
    // Two separate protections are given. The contact uses up importalTimeout, which drops from 3
    // to 0 at once, while internalImportalBoostTime keeps running and only keeps the shield
    // visible.
    target->importalTimeout = 3;
    target->internalImportalBoostTime = 3;
    target->SetShieldActive(true);
    rt->Step(kDt);
    EXPECT_FALSE(target->isDead);
    EXPECT_FLOAT_EQ(target->importalTimeout, 0);
    EXPECT_TRUE(ShieldShown(target)); // golden immortality keeps it shown
    EXPECT_EQ(attacker->CurKill, 0);

    // Bite again: the golden immortality alone does not block.
    target->TeleportFishToPos({10, 0});
    // Moving the target 10 units aside ends the first contact, so its return counts as a new one.
    // The two waits add up to 0.4 s, well inside the 3 s of golden immortality, which is therefore
    // still running when the bite lands.
    StepSeconds(0.2f);
    target->TeleportFishToPos({0, 2 * attacker->transform()->localScale().x});
    StepSeconds(0.2f);
    EXPECT_TRUE(target->isDead);
    EXPECT_EQ(attacker->CurKill, 1);
}

TEST_F(Contacts, TwoFishBitingEachOtherInOneStepLoseExactlyOne) {
    // Runs the whole duel from a given seed and returns the name of the loser. Both fish have 50
    // points and neither is marked as the player, so by the tie rule either may eat the other.
    auto run = [this](uint32_t seed) {
        engine::Random::InitState(seed);
        auto* a = SpawnFish<BumpingFish>(50, {3, 0}, Record(100, "a"));
        auto* b = SpawnFish<BumpingFish>(50, {13, 0}, Record(101, "b"));
        float reach = 2 * a->transform()->localScale().x;
        // The turn needs time, so it is done 10 units to the side. Turning on the spot would let
        // one mouth arrive before the other and settle the duel early.
        b->Move({0, 0}, 180.f); // facing down, still out of reach
        StepSeconds(0.5f);
        b->TeleportFishToPos({3, reach});
        StepSeconds(0.2f);
        // Each mouth sits on the other's body.
        EXPECT_NEAR(Vector2(b->GetFishBody()->mouth->transform()->position()).y, 0, 0.5f);
        // With b at y = reach and facing down, its mouth is at reach - reach = 0, on a's body, and
        // a's mouth is at 0 + reach, on b's body.
        EXPECT_NEAR(Vector2(a->GetFishBody()->mouth->transform()->position()).y, reach, 0.5f);
        int dead = (a->isDead ? 1 : 0) + (b->isDead ? 1 : 0);
        // The first bite has to cancel the second: two deaths would mean that a fish already eaten
        // could still eat.
        EXPECT_EQ(dead, 1);
        EXPECT_EQ(a->CurKill + b->CurKill, 1);
        std::string who = a->isDead ? "a" : "b";
        engine::DestroyImmediate(a->gameObject());
        engine::DestroyImmediate(b->gameObject());
        rt->Step(kDt);
        return who;
    };
    // The same seed must give the same loser. The test does not fix which of the two it is, only
    // that the choice repeats.
    EXPECT_EQ(run(11), run(11));
}

// ---- pick-ups ----

TEST_F(Contacts, APelletByContactGivesEnergyPointsAndScale) {
    struct AlgaeCounter : FishBehavior {
        int algae = 0;
        void CollectAlgae() override { ++algae; }
    };
    auto* fish = SpawnFish<AlgaeCounter>(50, {0, 0});
    // Starting from 10 rather than 0 shows that the pellet's energy is added and does not replace
    // the old value: 10 + 3 = 13.
    fish->SetCurEnergy(10);
    float mouthY = 2 * fish->transform()->localScale().x;
    Collectable* pellet = Pellet(Collectable::TypeCollect::energy, 3, 7, {0, mouthY});
    int notified = 0;
    fish->OnCollideCollectableNotify.Add([&](Collectable*) { ++notified; });
    rt->Step(kDt);
    EXPECT_FLOAT_EQ(fish->CurEnergy(), 13);
    EXPECT_FLOAT_EQ(fish->Data.Point, 7);
    // The pellet's 7 points go to Data.Point only. The score that sets the size grows by the tuned
    // ScalePointValue, whatever the pellet is worth.
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 50 + Tuning().ScalePointValue);
    EXPECT_EQ(fish->algae, 1);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(pellet->CanCatch());

    // Taken already: a second catch does nothing.
    fish->OnCollideCollectable(pellet);
    EXPECT_FLOAT_EQ(fish->CurEnergy(), 13);
    EXPECT_EQ(notified, 1);
    // Being caught and disappearing are two steps: the pellet refuses further catches at once, but
    // its object is only required to be inactive 0.3 s later.
    StepSeconds(0.3f);
    EXPECT_FALSE(pellet->gameObject()->activeSelf());
}

TEST_F(Contacts, CoinsAndChestsPayOnlyThePlayer) {
    UserDataService* users = UserDataService::Instance();
    // Init is a routine, so it is started on the runtime and given a step before the user data is
    // read.
    rt->StartRoutine(users->Init(), users);
    rt->Step(kDt);
    int coins = users->UserData()->Coin;
    FishBehavior* bot = SpawnFish(50, {-15, 0});
    FishBehavior* player = SpawnFish(50, {15, 0});
    player->isPlayer = true;
    // A save is recognised by a log line that begins with this text; rfind with position 0 matches
    // only at the start. The count is compared later to show that collecting changes the coins
    // without saving each time.
    size_t savesBefore =
        std::count_if(logs.begin(), logs.end(), [](auto& l) { return l.rfind("-----> save! ", 0) == 0; });

    Collectable* chest = Pellet(Collectable::TypeCollect::coinChest, 0, 0);
    chest->CoinValue = 40;
    bot->OnCollideCollectable(chest);
    EXPECT_TRUE(chest->CanCatch()); // a bot leaves the chest
    Collectable* coin = Pellet(Collectable::TypeCollect::coin, 0, 0);
    coin->CoinValue = 2;
    // A bot does use up a single coin, though nobody is paid for it. The chest is treated
    // differently and stays for the player.
    bot->OnCollideCollectable(coin);
    EXPECT_FALSE(coin->CanCatch());
    EXPECT_EQ(users->UserData()->Coin, coins);
    EXPECT_EQ(match->collectedCoin(), 0);

    Collectable* mine = Pellet(Collectable::TypeCollect::coin, 0, 0);
    mine->CoinValue = 2;
    player->OnCollideCollectable(mine);
    // This is the chest the bot left behind, still worth 40. With the single coin of 2 the
    // player's total rises by 42, and the match's own count rises by the same amount.
    player->OnCollideCollectable(chest);
    EXPECT_EQ(users->UserData()->Coin, coins + 42);
    EXPECT_EQ(match->collectedCoin(), 42);
    size_t savesAfter =
        std::count_if(logs.begin(), logs.end(), [](auto& l) { return l.rfind("-----> save! ", 0) == 0; });
    EXPECT_EQ(savesAfter, savesBefore);
}

TEST_F(Contacts, BulletsAddToTheStockAndUnknownKindsOnlyNotify) {
    FishBehavior* fish = SpawnFish();
    // For a bullet pick-up the energy argument is the number of bullets, so 3 here becomes a stock
    // of 3.
    fish->OnCollideCollectable(Pellet(Collectable::TypeCollect::bullet, 3, 0));
    EXPECT_EQ(fish->BulletCount, 3);

    int notified = 0;
    // The listener is added after the bullet was taken, so the count of 1 belongs to the unhandled
    // kind alone.
    fish->OnCollideCollectableNotify.Add([&](Collectable*) { ++notified; });
    fish->OnCollideCollectable(Pellet(Collectable::TypeCollect::mayaMask, 1, 1));
    EXPECT_TRUE(Logged("collectable item not handle"));
    EXPECT_EQ(notified, 1);
    EXPECT_FLOAT_EQ(fish->Data.Point, 0);
}

// ---- damage, death and remains ----

TEST_F(Contacts, DamageComesOffTheUndoubledPointsAndKillsBelowZero) {
    FishBehavior* fish = SpawnFish(100);
    // The boost doubles the score that is shown, but damage is taken from the value underneath:
    // (100 - 30) * 2 = 140. Taking it from the doubled score would give 170. The next hit leaves
    // 70 - 80 = -10, which kills.
    fish->x3PointBoostTime = 3;
    fish->TakeDamage(30);
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 140);
    fish->TakeDamage(80);
    EXPECT_TRUE(fish->isDead);

    // Hit again in the moment before its remains: no second death, points kept.
    float points = fish->ScalePoint();
    fish->TakeDamage(50);
    fish->Killed();
    EXPECT_FLOAT_EQ(fish->ScalePoint(), points);
    StepSeconds(0.5f);
    // Each piece picks one of the three meat pools at random, so only their sum is fixed. A second
    // death would have doubled it to 6.
    EXPECT_EQ(ActiveInPool("fishMeat1") + ActiveInPool("fishMeat2") + ActiveInPool("fishMeat3"), 3);
    EXPECT_EQ(ActiveInPool("sharkBone"), 1);
    EXPECT_EQ(ActiveInPool("testerBody"), 0); // the body went back once
}

TEST_F(Contacts, RemainsGrowWithKillsAndBossesLeaveMore) {
    struct Case {
        int kills;
        bool boss;
        int pieces;
    };
    // The number of pieces follows the kills, held between 3 and 10, and a boss adds 2. So 0 kills
    // give 3 or 5, and 40 kills give 10 or 12.
    for (Case c : {Case{0, false, 3}, Case{0, true, 5}, Case{40, false, 10}, Case{40, true, 12}}) {
        SCOPED_TRACE(std::to_string(c.kills) + (c.boss ? " boss" : ""));
        FishBase record = Record(100);
        record.IsBoss = c.boss;
        FishBehavior* fish = SpawnFish(50, {}, record);
        fish->CurKill = c.kills;
        fish->Killed();
        EXPECT_EQ(fish->GetFishBody()->CurState(), FishState::Dead);
        // Remains come out with a delay: none after 0.1 s, and the full number after 0.1 + 0.2 =
        // 0.3 s. The body's state, in contrast, is Dead at once.
        StepSeconds(0.1f);
        EXPECT_EQ(ActiveInPool("fishMeat1") + ActiveInPool("fishMeat2") + ActiveInPool("fishMeat3"), 0);
        StepSeconds(0.2f);
        EXPECT_EQ(ActiveInPool("fishMeat1") + ActiveInPool("fishMeat2") + ActiveInPool("fishMeat3"), c.pieces);
        EXPECT_EQ(ActiveInPool(c.boss ? "redBossBone" : "sharkBone"), 1);
        EXPECT_FLOAT_EQ(fish->transform()->localScale().x, 1);
        // Active pieces are counted per pool, so they are returned here; otherwise the next case
        // would add its pieces to these.
        for (const char* name : {"fishMeat1", "fishMeat2", "fishMeat3", "sharkBone", "redBossBone"})
            PoolManager::GetPoolByName(name)->ReturnToPoolEverything();
    }
}

class OneMeatPool : public Contacts {
protected:
    // Without fishMeat2 and fishMeat3, the pieces that pick them have no pool to come from.
    std::vector<const char*> RemainPools() const override { return {"fishMeat1", "sharkBone"}; }
};

TEST_F(OneMeatPool, AMissingMeatPoolSkipsItsPieces) {
    FishBehavior* fish = SpawnFish();
    fish->CurKill = 10;
    // The picks are rehearsed with the same seed to learn how many of the ten fall on fishMeat1.
    // This works only while ShowFishRemain makes one such draw per piece, skipped ones included,
    // and draws nothing else in between. A change in that order changes the expected number.
    engine::Random::InitState(5);
    int expected = 0;
    for (int i = 0; i < 10; ++i) expected += engine::Random::Range(1, 4) == 1 ? 1 : 0;
    engine::Random::InitState(5);
    fish->ShowFishRemain();
    EXPECT_EQ(ActiveInPool("fishMeat1"), expected);
    EXPECT_EQ(ActiveInPool("sharkBone"), 1);
}

// ---- golden boosters ----

TEST_F(Contacts, GoldenBoostersStartRunAndEnd) {
    FishBehavior* fish = SpawnFish(100);
    fish->effectActiveGolden = engine::GameObject::Create("glow", fish->transform(), false);
    fish->effectGoldenHighlight = engine::GameObject::Create("highlight", fish->transform(), false);
    Tuning().goldenFishx3PointTime = 6;
    // Builds a new golden fish for each contact, since one that was already killed gives nothing.
    auto golden = [this](GoldenFish::GoldenFishBooster b) {
        auto* g = engine::GameObject::Create("golden")->AddComponent<GoldenFish>();
        g->booster = b;
        return g;
    };

    fish->OnCollideGoldenFish(golden(GoldenFish::GoldenFishBooster::x3Point));
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 200);
    EXPECT_TRUE(fish->effectActiveGolden->activeSelf());
    StepSeconds(2);
    fish->OnCollideGoldenFish(golden(GoldenFish::GoldenFishBooster::x3Point));
    // Catching the same booster again restarts its time rather than adding to it: 4 s were left,
    // and the result is 6, not 10. The score also stays at twice 100 instead of doubling again to
    // 400.
    EXPECT_FLOAT_EQ(fish->x3PointBoostTime, 6);
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 200);

    // Eaten already by another fish this frame: nothing.
    GoldenFish* taken = golden(GoldenFish::GoldenFishBooster::ActiveGun);
    taken->Killed();
    fish->OnCollideGoldenFish(taken);
    EXPECT_EQ(fish->BulletCount, 0);
    EXPECT_EQ(fish->activeBooster, GoldenFish::GoldenFishBooster::x3Point);

    // The warning shows 0.5 s after the 5 s mark.
    StepSeconds(1.4f);
    // Counted from the restart at 6 s, the 5 s mark comes after 1 s and the warning at 1.5 s. The
    // checks at 1.4 s and 1.6 s stand on either side of it.
    EXPECT_FALSE(fish->effectGoldenHighlight->activeSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(fish->effectGoldenHighlight->activeSelf());
    // This brings the time since the restart to 6.6 s, past the booster's 6 s, so both effects
    // must be off and the score undoubled.
    StepSeconds(5);
    EXPECT_EQ(fish->activeBooster, GoldenFish::GoldenFishBooster::None);
    EXPECT_FALSE(fish->effectActiveGolden->activeSelf());
    EXPECT_FALSE(fish->effectGoldenHighlight->activeSelf());
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 100);
}

TEST_F(Contacts, ImmortalityShieldFollowsAnyImmortalityAtTheEnd) {
    FishBehavior* fish = SpawnFish(100);
    Tuning().goldenFishImortalTime = 2;
    auto* g = engine::GameObject::Create("golden")->AddComponent<GoldenFish>();
    g->booster = GoldenFish::GoldenFishBooster::Immortal10s;
    fish->OnCollideGoldenFish(g);
    EXPECT_TRUE(ShieldShown(fish));
    EXPECT_FALSE(fish->CanCatch());
    fish->importalTimeout = 5; // a longer shield from elsewhere outlives the booster
    // After 2.5 s the 2 s booster is over, but the other protection has 2.5 s left and keeps the
    // shield on. The later 3 s bring the total to 5.5 s, past its 5 s, and the shield goes.
    StepSeconds(2.5f);
    EXPECT_EQ(fish->activeBooster, GoldenFish::GoldenFishBooster::None);
    EXPECT_TRUE(ShieldShown(fish));
    StepSeconds(3);
    EXPECT_FALSE(ShieldShown(fish));

    auto* gun = engine::GameObject::Create("golden")->AddComponent<GoldenFish>();
    gun->booster = GoldenFish::GoldenFishBooster::ActiveGun;
    fish->OnCollideGoldenFish(gun);
    EXPECT_TRUE(fish->isCollectCoccoGoldenFish);
    EXPECT_EQ(fish->BulletCount, 5);
    EXPECT_FLOAT_EQ(fish->boosterTimeout, FishBehavior::BUFF_TIME);
}

} // namespace

namespace {

// The same rule on the game's own shark body: a bigger fish whose mouth reaches a smaller one eats it.
TEST_F(Contacts, TheGameBodyBitesToo) {
    FishTemplates::RegisterAll();
    // The fish finds its body by pool name, "body_" followed by the asset id, so this name and the
    // "shark" set below must agree. The templates are registered first because the pool is built
    // from one of them.
    AddPool("body_shark", "body_shark", 2);
    FishBase big = Record(100, "big");
    big.FishData.AssetId = "shark";
    FishBase small = Record(101, "small");
    small.FishData.AssetId = "shark";
    FishBehavior* a = SpawnFish(300, {4, 2}, big);
    ASSERT_NE(a->GetFishBody(), nullptr);
    // The real body's mouth position is read from the spawned fish, as the 2 unit rule holds for
    // the test body only.
    Vector2 mouth = a->GetFishBody()->mouth->transform()->position();
    FishBehavior* b = SpawnFish(120, mouth, small);
    StepSeconds(0.2f);
    EXPECT_TRUE(b->isDead);
    EXPECT_FALSE(a->isDead);
    EXPECT_EQ(a->CurKill, 1);
    StepSeconds(0.3f);
    EXPECT_EQ(ActiveInPool("body_shark"), 1); // the eaten fish gave its body back
}

} // namespace

namespace {

// With the game's remains, the pieces drift out one to each equal angle sector around the fish.
TEST_F(Contacts, RemainsDriftOneToEachSector) {
    // The templates have to be registered before the pools below are built from them.
    RegisterRemainsTemplates();
    for (const char* name : {"fishMeat1", "fishMeat2", "fishMeat3", "sharkBone"}) {
        pools->poolsDictionary.erase(name); // the test pools give way to the game's templates
        AddPool(std::string(name), name, 4);
    }
    FishBehavior* fish = SpawnFish(50, {0, 0});
    fish->CurKill = 4;
    fish->ShowFishRemain();
    StepSeconds(1.2f);
    std::vector<float> angles;
    // Four kills give four pieces. The bone is not among the objects found, so it does not disturb
    // the count or the angles.
    for (FishMeat* meat : engine::FindObjectsOfType<FishMeat>()) {
        Vector2 p = meat->transform()->position();
        float a = std::atan2(p.y, p.x) * 180.f / 3.14159265f;
        // atan2 returns -180 to 180 degrees, and negative angles are moved up by a full turn: -90
        // becomes 270. That gives the 0 to 360 range the sectors are measured in.
        angles.push_back(a < 0 ? a + 360 : a);
    }
    ASSERT_EQ(angles.size(), 4u);
    std::sort(angles.begin(), angles.end());
    // After sorting, the i-th angle must fall in the i-th quarter, for example 90 to 180 for i =
    // 1, with half a degree of slack. Two pieces in one quarter would push a later angle out of
    // its range.
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(angles[i], 90.f * i - 0.5f);
        EXPECT_LE(angles[i], 90.f * (i + 1) + 0.5f);
    }
}

} // namespace
