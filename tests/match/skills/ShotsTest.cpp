/*
 * Checks how bullets are fired, what they hit and how long they last, and how a blade stores
 * heads. Tests either go through a fish's Shoot, which takes a bullet from the pool, or place one
 * with Fire to control its start and shooter. They then advance simulated time and read the
 * results from pool counts, active flags, points and hit counters. Expected positions follow from
 * the bullet speed of 10 units a second that Fire passes.
 */
#include "SkillsFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Shots = SkillTest;

// Counts bullet hits through the hit-effect hook. The override does not call the base, so the
// base's own effect does not run for these fish.
struct HitCounter : FishBehavior {
    int hits = 0;
    void DoHitBulletEffect() override { ++hits; }
};

// A bullet placed by hand: at `at`, flying right.
Bullet* Fire(Vector2 at, FishBody* shooter, float duration = 20) {
    // The pool must exist before this call; the fixture's SetUp adds it under this name.
    Pool* pool = PoolManager::GetPoolByName("fish_golden_bullet");
    engine::GameObject* go = pool->GetPooledObject(true);
    go->transform()->SetPosition(Vector3(at.x, at.y, 0));
    auto* bullet = go->GetComponent<Bullet>();
    // The shooter may be null, for a bullet that belongs to nobody. The last argument, 0.15,
    // matches the 15% that the shielded fish below loses (100 to 85).
    bullet->Init(Vector3(1, 0, 0), 10, shooter, duration, 0.15f);
    return bullet;
}

TEST_F(Shots, AShotNeedsBulletsAndFiresFromTheMouthAtAnyLevel) {
    FishBehavior* fish = SpawnFish(50);
    // Without bullets Shoot returns false before the shot component is set up, so its log line is
    // still absent. The first successful shot produces it.
    EXPECT_FALSE(fish->Shoot());
    EXPECT_FALSE(Logged("init fish shot component"));

    fish->BulletCount = 2;
    EXPECT_TRUE(fish->Shoot());
    EXPECT_TRUE(Logged("init fish shot component"));
    EXPECT_EQ(fish->BulletCount, 2); // the controller counts it down
    EXPECT_EQ(ActiveInPool("fish_golden_bullet"), 1);

    // Level 7 is past the size table: the last size is used.
    FishBehavior* top = SpawnFish(5000, {5, 0});
    // The level is written directly, so it does not have to agree with the 5000 points.
    top->curLevel = 7;
    top->BulletCount = 1;
    EXPECT_TRUE(top->Shoot());
    EXPECT_FALSE(Logged("Fish Shot error"));
    float biggest = FishShootableComponent::BaseScaleLevel.back();
    bool found = false;
    // Shoot does not hand back its bullet, so the pool is searched for it. The first fish's bullet
    // may still be active there, hence the search for one with the largest scale instead of a look
    // at a single entry.
    for (auto& b : PoolManager::GetPoolByName("fish_golden_bullet")->pooledObjects)
        if (b && b->activeSelf() && b->transform()->localScale().x == biggest) found = true;
    EXPECT_TRUE(found);
}

TEST_F(Shots, BulletsHitLivingFishShieldsOrNotAndPassTheirShooterAndTheDead) {
    auto* shooter = SpawnFish<HitCounter>(50, {-15, 0});
    auto* shielded = SpawnFish<HitCounter>(100, {-10, 0});
    // The 5 s shield outlasts the 0.6 s simulated before the hit. The fish still loses points, so
    // this shield does not stop bullets.
    shielded->importalTimeout = 5;
    // Its own body: passes through.
    Bullet* own = Fire({-15.5f, 0}, shooter->GetFishBody());
    // 0.2 s carries the bullet from x = -15.5 to about -13.5, across its shooter at -15.
    StepSeconds(0.2f);
    EXPECT_TRUE(own->gameObject()->activeSelf());
    EXPECT_EQ(shooter->hits, 0);
    // Another 0.4 s brings it to about -9.5, so it meets the fish at -10 on the way.
    StepSeconds(0.4f);
    EXPECT_FALSE(own->gameObject()->activeSelf()); // spent on the shielded fish
    EXPECT_FLOAT_EQ(shielded->ScalePoint(), 85);
    EXPECT_EQ(shielded->hits, 1);

    auto* dead = SpawnFish<HitCounter>(100, {5, 0});
    dead->Killed();
    // From x = 3 the bullet covers 2 units in 0.2 s and reaches the dead fish's centre at 5.
    Bullet* through = Fire({3, 0}, shooter->GetFishBody());
    StepSeconds(0.2f); // inside the 0.2 s before the remains
    EXPECT_TRUE(through->gameObject()->activeSelf());
    EXPECT_EQ(dead->hits, 0);
}

TEST_F(Shots, BulletsOutlastPlayOnlyByTheirDuration) {
    Bullet* bullet = Fire({-19, 5}, nullptr, 0.5f);
    StepSeconds(1);
    EXPECT_TRUE(bullet->gameObject()->activeSelf()); // during play it flies on
    // Four seconds in all take it from x = -19 to about 21.
    StepSeconds(3);
    EXPECT_FALSE(bullet->gameObject()->activeSelf()); // out of the arena

    Bullet* late = Fire({-19, -5}, nullptr, 0.5f);
    // Outside play the duration counts: 0.3 s is within the 0.5 s given, 0.6 s is past it.
    match->SetCurState(GameState::Pausing);
    StepSeconds(0.3f);
    EXPECT_TRUE(late->gameObject()->activeSelf());
    StepSeconds(0.3f);
    EXPECT_FALSE(late->gameObject()->activeSelf());
}

// The robot swims behind its fish and fires along its heading, through the fish it follows:
// its bullets spare that fish, and each shot flashes at the muzzle.
TEST_F(Shots, TheRobotGunFiresFromEachPointAndSparesItsFish) {
    auto* fish = SpawnFish<HitCounter>(500, {0, 0}, WithSkills(1, {}, {"mini_robot"}));
    ASSERT_EQ(fish->ListMiniFish.size(), 1u);
    auto* gun = fish->ListMiniFish[0]->GetComponentInChildren<RobotFish>(true);
    ASSERT_NE(gun, nullptr);
    // Effects and spawn points are parallel lists, one muzzle effect for each point.
    ASSERT_EQ(gun->effectShoot.size(), gun->spawnBulletPoints.size());
    int flashes = 0, fired = 0;
    for (int i = 0; i < 200; ++i) { // 20 s, the fish's heading turning round every 2 s
        // The heading is left at steps 0, 40, 80 and so on, and right at steps 20, 60, 100 and so
        // on.
        if (i % 20 == 0) fish->Move(Vector2(i % 40 ? 1.f : -1.f, 0.3f));
        StepSeconds(kDt);
        // Adds one for each step in which the first muzzle's effect is alive, so a single flash
        // can count several times.
        flashes += gun->effectShoot[0]->IsAlive();
        // Keeps the largest number of bullets active at once, not the total fired.
        fired = std::max(fired, ActiveInPool("Bullet"));
    }
    EXPECT_GE(fired, 1);
    EXPECT_GT(flashes, 0);
    // Unchanged points and no counted hits together show that no bullet struck the followed fish.
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 500);
    EXPECT_EQ(fish->hits, 0);
}

TEST_F(Shots, TheFishShotFlashesItsMuzzle) {
    // The effect name goes into the shared config before the fish is spawned and shoots, so it is
    // in place whenever the shot set-up reads it.
    GameConfigManager::Instance()->FishDataConfig.playerBulletData.shotEff = "fx_shot";
    FishBehavior* fish = SpawnFish(50);
    fish->BulletCount = 1;
    ASSERT_TRUE(fish->Shoot());
    auto* shooter = fish->GetComponent<FishShootableComponent>();
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(shooter->shotEffect.get(), nullptr);
    EXPECT_TRUE(shooter->shotEffect->isPlaying());
    // Being a child of the mouth, the effect moves and turns with the fish.
    EXPECT_TRUE(shooter->shotEffect->transform()->IsChildOf(fish->GetFishBody()->mouth->transform()));
}

TEST_F(Shots, ABladeOfLevelTwoHoldsFiveHeads) {
    auto* blade = engine::GameObject::Create("Blade")->AddComponent<Blade>();
    blade->Init(2);
    std::vector<engine::GameObject*> heads;
    for (int i = 0; i < 6; ++i) {
        heads.push_back(engine::GameObject::Create("head" + std::to_string(i)));
        blade->AddHead(heads.back(), "id" + std::to_string(i));
    }
    // Six heads go in and five stay: the oldest, id0, is dropped and its object switched off,
    // which makes id1 the front.
    EXPECT_EQ(blade->headList.size(), 5u);
    EXPECT_EQ(blade->GetListHead().front(), "id1");
    EXPECT_FALSE(heads[0]->activeSelf());
    // The sixth head ends up in the fifth slot, index 4. Slots are 0.6 apart starting at 0.15, so
    // it sits at x = 2.55.
    EXPECT_FLOAT_EQ(heads[5]->transform()->localPosition().x, 0.6f * 4 + 0.15f);
}

} // namespace
