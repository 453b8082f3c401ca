/*
 * Checks the effects that skills have on a fish's speed, size, energy, shield and points. Fish are
 * spawned with chosen skills and the triggering calls, such as UpdateKill, AddStun, Rush or
 * SetScalePoint, are made directly. Time is then stepped to points just before and after an effect
 * should end. Several effects share plusSpeed or negativeSpeed on the fish, so the tests also
 * check that one effect's end leaves the right remainder for another.
 */
#include "SkillsFixture.h"

namespace {

using engine::Vector2;
using SkillEffects = SkillTest;

TEST_F(SkillEffects, PerKillHandlers) {
    // Dart per kill, but never for a kill made by a dart.
    FishBehavior* darter = SpawnFish(150, {}, WithSkills(1, {SkillEnum::FireDartPerKill}));
    // UpdateKill is told of a kill directly; the freshly spawned fish passed in only plays the
    // victim.
    darter->UpdateKill(SpawnFish(0, {5, 5}));
    EXPECT_EQ(Active<FishDartForward>().size(), 1u);
    // This flag marks the kill as made by a dart. Without that check, each dart kill would launch
    // another dart.
    darter->isFromDart = true;
    darter->UpdateKill(SpawnFish(0, {5, 5}));
    darter->isFromDart = false;
    // No time has been stepped, so the first dart cannot have expired: a count of 1 means no
    // second one was launched.
    EXPECT_EQ(Active<FishDartForward>().size(), 1u);

    // Sushi mini fish: every third kill refills the energy.
    FishBehavior* sushi = SpawnFish(150, {}, WithSkills(2, {SkillEnum::MiniSushiFish1}));
    std::vector<float> energy;
    for (int i = 0; i < 6; ++i) {
        // Energy is put back to 5 before each kill, so a reading of 30 can only come from that
        // kill. It appears at the third and sixth.
        sushi->SetCurEnergy(5);
        sushi->UpdateKill(SpawnFish(0, {-5, -5}));
        energy.push_back(sushi->CurEnergy());
    }
    EXPECT_EQ(energy, (std::vector<float>{5, 5, 30, 5, 5, 30}));

    // Flash: each kill replaces the bonus by one that grows with the combo.
    FishBehavior* flash = SpawnFish(150, {}, WithSkills(3, {SkillEnum::MiniFlashFish2}));
    flash->UpdateKill(SpawnFish(0, {5, -5}));
    EXPECT_NEAR(flash->plusSpeed, 5 * 0.2f, 1e-4f);
    flash->UpdateKill(SpawnFish(0, {5, -5}));
    // The bonus goes from 1.0 to 1.5. Adding the second to the first would have given 2.5.
    EXPECT_NEAR(flash->plusSpeed, 5 * 0.3f, 1e-4f);
    // Set up again: the bonus goes with the speed state and its end never runs.
    flash->Init(WithSkills(3, {}), {}, false, 150);
    // Gives a leftover timer of the old bonus time to end. If it still took its amount off,
    // plusSpeed would drop below 0.
    StepSeconds(1);
    EXPECT_FLOAT_EQ(flash->plusSpeed, 0);
}

TEST_F(SkillEffects, SizeBonusGrowsTheFishForItsTime) {
    // A bonus of 0.3 makes the scale 1.3, and 1 s is the time that the steps below are measured
    // against.
    Tuning().ExpandPerKillTimeout = 1;
    Tuning().ExpandPerKillSize = 0.3f;
    FishBehavior* fish = SpawnFish(0, {}, WithSkills(1, {SkillEnum::ExpandPerKill}));
    fish->UpdateKill(SpawnFish(0, {5, 5}));
    StepSeconds(0.5f); // the surge pulse is over
    EXPECT_NEAR(fish->transform()->localScale().x, 1.3f, 1e-3f);
    fish->UpdateKill(SpawnFish(0, {5, 5})); // renews, does not add
    // Now 1.2 s after the first kill but 0.7 s after the second. The size holds because the second
    // kill restarted the time, and it stays 1.3 rather than 1.6.
    StepSeconds(0.7f);
    EXPECT_NEAR(fish->transform()->localScale().x, 1.3f, 1e-3f);
    // 1.2 s after the second kill the renewed bonus has run out as well.
    StepSeconds(0.5f);
    EXPECT_NEAR(fish->transform()->localScale().x, 1.0f, 1e-3f);
}

TEST_F(SkillEffects, StunsReplaceEachOtherAndWavesOnlyRestart) {
    FishBehavior* fish = SpawnFish();
    fish->Move({1, 0});
    fish->AddStun(0.5f);
    StepSeconds(0.3f);
    fish->AddStun(0.5f);
    // At 0.7 s the first stun alone would have ended at 0.5 s. The second, added at 0.3 s, holds
    // until 0.8 s.
    StepSeconds(0.4f);
    EXPECT_NEAR(fish->CurPosition().x, 0, 1e-3f); // still held by the second stun
    StepSeconds(0.3f);
    EXPECT_GT(fish->CurPosition().x, 0.4f);

    fish->OnFishGotChillyWave();
    float slowed = fish->negativeSpeed;
    EXPECT_NEAR(slowed, 5 * Tuning().ChillyWaveReduceSpeedPercent, 1e-4f);
    StepSeconds(1.5f);
    // A second wave must not add to the slowdown, only start its time again.
    fish->OnFishGotChillyWave();
    EXPECT_FLOAT_EQ(fish->negativeSpeed, slowed);
    StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(fish->negativeSpeed, slowed); // restarted, still running
    // This is 3.6 s after the first wave but 2.1 s after the second, and the restarted wave is
    // over.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(fish->negativeSpeed, 0);
}

TEST_F(SkillEffects, AStunEndingInsideAWaveLeavesNoNegativeMalus) {
    FishBehavior* fish = SpawnFish();
    fish->OnFishGotChillyWave();
    fish->AddStun(0.5f);
    StepSeconds(0.3f);
    // During the stun the malus is at least the fish's whole speed, which is what holds it still.
    EXPECT_GE(fish->negativeSpeed, fish->CurSpeed);
    StepSeconds(0.4f); // stun over, wave goes on
    // The stun's end must take off only its own share. Clearing the whole malus would end the wave
    // early, and taking off too much would push it below zero.
    EXPECT_NEAR(fish->negativeSpeed, 5 * Tuning().ChillyWaveReduceSpeedPercent, 1e-4f);
    StepSeconds(2); // wave over
    EXPECT_FLOAT_EQ(fish->negativeSpeed, 0);
    fish->Rush(true);
    EXPECT_TRUE(fish->isRushing);
    // The rush gives the full 10, the figure with no malus left over.
    EXPECT_FLOAT_EQ(fish->TotalSpeed(), 10);
}

TEST_F(SkillEffects, StartAndRushAndShieldHandlers) {
    FishBehavior* first = SpawnFish(50, {}, WithSkills(1, {SkillEnum::FirstPlayImmortal5s}));
    EXPECT_FLOAT_EQ(first->importalTimeout, 5);
    EXPECT_TRUE(first->GetFishRenderer()->ShieldGo->activeSelf());
    FishBehavior* both = SpawnFish(50, {}, WithSkills(2, {SkillEnum::Immortal10s, SkillEnum::FirstPlayImmortal5s}));
    // With both skills the time is 6, not a sum of the numbers in their names.
    EXPECT_FLOAT_EQ(both->importalTimeout, 6);

    FishBehavior* rusher = SpawnFish(50, {}, WithSkills(3, {SkillEnum::RushSpawnDart}));
    rusher->SetCurEnergy(30);
    rusher->Rush(true);
    // The darts are dropped in the course of the rush, so the count of three belongs to this 1.6
    // s.
    StepSeconds(1.6f);
    EXPECT_EQ(Active<FishDartFloating>().size(), 3u);

    // The front shield blocks only attackers coming head-on.
    FishBehavior* shielded = SpawnFish(50, {}, WithSkills(4, {SkillEnum::GainFrontShield}));
    EXPECT_EQ(Active<FishFrontShield>().size(), 1u);
    FishBehavior* attacker = SpawnFish(80);
    // Headings of 10 and 190 degrees are exactly opposite, so the two fish face each other. At 100
    // the attacker comes from the side, 90 degrees off.
    shielded->CurAngle = 10;
    attacker->CurAngle = 190;
    EXPECT_TRUE(shielded->CanBlockAttack(attacker));
    attacker->CurAngle = 100;
    EXPECT_FALSE(shielded->CanBlockAttack(attacker));
}

TEST_F(SkillEffects, AlgaeCountersAndGainFactors) {
    // The threshold has to match the three CollectAlgae calls below; the speed gain is due on the
    // third.
    Tuning().NumberAlgaesToGainSpeed = 3;
    FishBehavior* fish =
        SpawnFish(50, {}, WithSkills(1, {SkillEnum::GainSpeedAfterEatAlgaes, SkillEnum::MiniChefFish1}));
    // Applies the mini fish's passive skills by hand, which the 1.3 energy factor below depends
    // on.
    fish->CheckPassiveSkillMiniFishAtInit(false);
    for (int i = 0; i < 3; ++i) fish->CollectAlgae();
    EXPECT_FLOAT_EQ(fish->plusSpeed, Tuning().SpeedGainAfterEatAlgaes);
    engine::GameObject* go = Collectable::BuildEnergyTemplate(nullptr);
    auto* pellet = go->GetComponent<Collectable>();
    pellet->Init(10, 0, Collectable::TypeCollect::energy);
    EXPECT_EQ(fish->GetEnergyCollectable(pellet), 13); // x 1.3
}

TEST_F(SkillEffects, LevelUpHandlersRunOnARiseOnly) {
    FishBehavior* fish =
        SpawnFish(350, {}, WithSkills(1, {SkillEnum::GainScoreAfterLevelUp, SkillEnum::MiniPantheonFish1}));
    EXPECT_FLOAT_EQ(fish->precentPoint, 1); // starting at level 2 is no level-up
    // Drops the fish from level 2 to level 0, so that the next call is a real rise.
    fish->SetScalePoint(50);
    fish->SetScalePoint(150); // level 0 -> 1
    EXPECT_FLOAT_EQ(fish->precentPoint, Tuning().GainPercentPointLevel1);
    EXPECT_EQ(fish->CurCombo, 5);
    // The combo reaches 5 without this skill being added to the fish's own list.
    EXPECT_FALSE(Holds(fish, SkillEnum::DefaultMaxComboBuff));
    fish->SetScalePoint(350); // level 2
    // The level 2 factor takes the place of the level 1 factor and is not added to it.
    EXPECT_FLOAT_EQ(fish->precentPoint, Tuning().GainPercentPointLevel2);
}

} // namespace
