/*
 * Checks the objects that skills put into the water: darts, ink, waves, trail pieces, vacuums,
 * shields and the suriken booster. A fish spawns the object, the test finds it with Active, and
 * then either steps time so that it moves and collides or calls the collision handler directly for
 * an exact contact. Ownership runs through most tests: what an object does depends on whether it
 * touches its owner, and some objects end when the owner dies. Dart positions rely on the speed of
 * 3 and timeout of 3 s set by the fixture.
 */
#include "SkillsFixture.h"
#include "match/skills/SurikenBooster.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using SkillObjects = SkillTest;

// Counts ink, wave and trail contacts. Ink is only counted, while the other two also call the base
// so that the speed changes still happen and can be read from negativeSpeed and plusSpeed.
struct InkCounter : FishBehavior {
    int inked = 0, waved = 0, trailed = 0;
    void OnFishGotInk() override { ++inked; }
    void OnFishGotChillyWave() override {
        ++waved;
        FishBehavior::OnFishGotChillyWave();
    }
    void OnFishGotTrailBuffSpeed() override {
        ++trailed;
        FishBehavior::OnFishGotTrailBuffSpeed();
    }
};

TEST_F(SkillObjects, AFloatingDartExpiresWithItsOwnerAndStingsOthers) {
    FishBehavior* owner = SpawnFish(50, {-10, 0});
    owner->SpawnDartFloating(false);
    ASSERT_EQ(Active<FishDartFloating>().size(), 1u);
    FishDartFloating* dart = Active<FishDartFloating>().front();
    // Spawned with false, the dart shows its bot mesh. The suriken booster's darts show the player
    // mesh.
    EXPECT_TRUE(dart->BotMesh->activeSelf());
    EXPECT_FALSE(dart->PlayerMesh->activeSelf());

    // Another fish biting it loses 8% of its points; the owner biting its own dart does not.
    FishBehavior* other = SpawnFish(100, {10, 0});
    engine::Collider2D* dartCollider = dart->GetComponent<engine::Collider2D>();
    // The handler is called directly, without a physics step, so the same dart can be tried on
    // both fish.
    other->OnMouthCollider2D(dartCollider);
    EXPECT_FLOAT_EQ(other->ScalePoint(), 92);
    owner->OnMouthCollider2D(dartCollider);
    EXPECT_FLOAT_EQ(owner->ScalePoint(), 50);

    owner->Killed();
    // One step is needed after the death before the dart is seen to be switched off.
    rt->Step(kDt);
    EXPECT_FALSE(dart->gameObject()->activeSelf());
}

TEST_F(SkillObjects, AForwardDartKillsForItsOwnerAndStopsOrCollectsAndFliesOn) {
    FishBehavior* owner = SpawnFish(100, {0, -8});
    // The dart takes its direction from the owner's heading, so the owner is turned upward before
    // the dart is spawned.
    owner->Move({0, 1}, 0.f);
    owner->SpawnDartForward();
    owner->Move({0, 0}); // the owner stays behind
    ASSERT_EQ(Active<FishDartForward>().size(), 1u);
    FishDartForward* dart = Active<FishDartForward>().front();
    // The dart starts 2 units ahead of its owner: -8 + 2 = -6.
    EXPECT_NEAR(Vector2(dart->transform()->position()).y, -6, 1e-3f);

    // A pellet on its way: collected for the owner, the dart flies on.
    engine::GameObject* go = Collectable::BuildEnergyTemplate(nullptr);
    go->transform()->SetPosition(Vector3(0, -5.5f, 0));
    go->SetActive(true);
    // The second number is the points the pellet is worth, and the owner's total must rise by
    // these 3.
    go->GetComponent<Collectable>()->Init(2, 3, Collectable::TypeCollect::energy);
    // At speed 3 the dart moves 0.9 units, from y = -6 to about -5.1, passing the pellet at -5.5.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(owner->Data.Point, 3);
    EXPECT_TRUE(dart->gameObject()->activeSelf());

    // A smaller fish ahead: killed for the owner, the dart stops on its next step.
    FishBehavior* victim = SpawnFish(40, {0, -3.5f});
    // Another 1.8 units take it to about -3.3, through the victim at -3.5.
    StepSeconds(0.6f);
    EXPECT_TRUE(victim->isDead);
    EXPECT_EQ(owner->CurKill, 1);
    EXPECT_FALSE(dart->gameObject()->activeSelf());
}

// Fish objects are reused, so a dart's pointer to its owner can later refer to a different fish.
// The dart must notice the change and not credit kills to the newcomer.
TEST_F(SkillObjects, ADartOfAReturnedBotKillsNothing) {
    FishBehavior* bot = SpawnFish(100, {0, -8}, Record(100, "bot"));
    bot->Move({0, 1}, 0.f);
    bot->SpawnDartForward();
    ASSERT_EQ(Active<FishDartForward>().size(), 1u);
    FishDartForward* dart = Active<FishDartForward>().front();
    // The bot is eaten and comes back from its pool as a new bot, far away.
    bot->Killed();
    // Long enough to get past the 0.2 s between a death and its remains before the same object is
    // set up again.
    StepSeconds(0.3f);
    // The same object now carries a new record and is alive again, so a check for a dead owner
    // alone would not tell the two bots apart.
    bot->Init(Record(101, "new bot"), {15, 8}, false, 100);
    FishBehavior* victim = SpawnFish(40, {0, -3});
    // After 1.8 s in all, the dart has moved about 5.4 units to y = -0.6, past the victim at -3
    // and still within its 3 s.
    StepSeconds(1.5f);
    EXPECT_GT(dart->transform()->position().y, -2.5f); // it went through the victim
    EXPECT_FALSE(victim->isDead);
    EXPECT_EQ(bot->CurKill, 0);
}

TEST_F(SkillObjects, InkAndWavesSpareTheirOwnerAndShieldedFish) {
    auto* owner = SpawnFish<InkCounter>(50, {-10, 0});
    auto* shielded = SpawnFish<InkCounter>(50, {10, 0});
    auto* plain = SpawnFish<InkCounter>(50, {0, 5});
    shielded->importalTimeout = 5;
    owner->SpawnInkFloating();
    owner->SpawnChillyWaveFloating(false);
    auto* ink = Active<FishInkFloating>().front();
    auto* wave = Active<FishChillyWaveFloating>().front();
    for (FishBehavior* f :
         {static_cast<FishBehavior*>(owner), static_cast<FishBehavior*>(shielded), static_cast<FishBehavior*>(plain)}) {
        engine::Collider2D* body = f->GetFishBody()->GetComponent<engine::Collider2D>();
        // Contacts are delivered by hand, so each fish touches both objects once, wherever it is.
        ink->OnTriggerEnter2D(body);
        wave->OnTriggerEnter2D(body);
    }
    EXPECT_TRUE(Logged("Found Self"));
    EXPECT_EQ(owner->inked + owner->waved, 0);
    EXPECT_EQ(shielded->inked + shielded->waved, 0);
    EXPECT_EQ(plain->inked, 1);
    EXPECT_EQ(plain->waved, 1);
    // The slowdown shows that the wave really took effect on the plain fish, beyond being counted.
    EXPECT_GT(plain->negativeSpeed, 0);

    owner->Killed();
    rt->Step(kDt);
    EXPECT_FALSE(wave->gameObject()->activeSelf()); // a wave ends with its owner
    EXPECT_TRUE(ink->gameObject()->activeSelf());   // ink runs its time
}

TEST_F(SkillObjects, ATrailPieceWaitsItsDelayAndSpeedsOnlyItsOwner) {
    auto* owner = SpawnFish<InkCounter>(50, {-10, 0});
    auto* other = SpawnFish<InkCounter>(50, {10, 0});
    owner->SpawnTrailBuffSpeedFloating(false);
    auto* piece = Active<FishTrailBuffSpeed>().front();
    engine::Collider2D* ownBody = owner->GetFishBody()->GetComponent<engine::Collider2D>();
    // Touched before its delay has passed, the piece must ignore even its owner.
    piece->OnTriggerEnter2D(ownBody);
    EXPECT_EQ(owner->trailed, 0);
    StepSeconds(0.3f);
    // After the delay another fish still gets nothing, and this contact must not use up the piece
    // for its owner.
    piece->OnTriggerEnter2D(other->GetFishBody()->GetComponent<engine::Collider2D>());
    piece->OnTriggerEnter2D(ownBody);
    EXPECT_EQ(other->trailed, 0);
    EXPECT_EQ(owner->trailed, 1);
    EXPECT_FLOAT_EQ(owner->plusSpeed, Tuning().SpeedGainFromTrailBuffSpeed);
}

TEST_F(SkillObjects, AFishCarriesAtMostOneOfEachAttachedObject) {
    FishBehavior* fish = SpawnFish();
    // The second round asks for objects the fish already has, and the counts must stay at one
    // each.
    for (int i = 0; i < 2; ++i) {
        fish->SpawnVacuumAlgae();
        fish->SpawnFrontShield();
        fish->SpawnTrailBuffSpeedSelf();
    }
    EXPECT_EQ(Active<FishVacuumAlgae>().size(), 1u);
    EXPECT_EQ(Active<FishFrontShield>().size(), 1u);
    EXPECT_EQ(Active<FishTrailBuffSpeedSelf>().size(), 1u);
}

TEST_F(SkillObjects, TheVacuumPullsOnlyCatchableAlgae) {
    FishBehavior* fish = SpawnFish(50, {0, 0});
    fish->SpawnVacuumAlgae();
    // Builds an active pellet of the given kind at a given place. Its energy and points are both
    // 1, as only its movement matters here.
    auto pellet = [](Collectable::TypeCollect kind, Vector2 at) {
        engine::GameObject* go = Collectable::BuildEnergyTemplate(nullptr);
        go->transform()->SetPosition(Vector3(at.x, at.y, 0));
        go->SetActive(true);
        auto* c = go->GetComponent<Collectable>();
        c->Init(1, 1, kind);
        return c;
    };
    Collectable* algae = pellet(Collectable::TypeCollect::energy, {-3, 0});
    Collectable* taken = pellet(Collectable::TypeCollect::energy, {3, 0});
    Collectable* coin = pellet(Collectable::TypeCollect::coin, {0, -3});
    // Marks the pellet as already taken, which must keep the vacuum from moving it.
    taken->IsDestroy = true;
    rt->Step(kDt); // all three are inside the vacuum's reach
    // One step moves the algae towards the fish by the suck speed times kDt. The taken pellet and
    // the coin stay exactly where they were.
    EXPECT_NEAR(Vector2(algae->transform()->position()).x, -3 + Tuning().VacuumAlgaeSuckSpeed * kDt, 1e-3f);
    EXPECT_FLOAT_EQ(Vector2(taken->transform()->position()).x, 3);
    EXPECT_FLOAT_EQ(Vector2(coin->transform()->position()).y, -3);
}

TEST_F(SkillObjects, TheSurikenBoosterDropsPlayerDartsUntilItsTimeIsOut) {
    // Set before the collision, which starts the booster.
    Tuning().goldenFishSurikenTime = 3;
    FishBehavior* fish = SpawnFish(100);
    auto* golden = engine::GameObject::Create("golden")->AddComponent<GoldenFish>();
    golden->booster = GoldenFish::GoldenFishBooster::Suriken;
    fish->OnCollideGoldenFish(golden);
    ASSERT_NE(fish->GetComponent<SurikenBooster>(), nullptr);
    // Two darts have been dropped after 2.05 s, with the 3 s booster still running.
    StepSeconds(2.05f);
    auto darts = Active<FishDartFloating>();
    ASSERT_EQ(darts.size(), 2u);
    EXPECT_TRUE(darts.front()->PlayerMesh->activeSelf());
    // 3.25 s in all is past the booster's time, and the component has removed itself from the
    // fish.
    StepSeconds(1.2f);
    EXPECT_EQ(fish->GetComponent<SurikenBooster>(), nullptr);
}

} // namespace
