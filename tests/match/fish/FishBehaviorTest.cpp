/*
 * Drives FishBehavior through rushes, movement, kills, growth, set-up and revival, and checks its
 * numbers after stepped time. Tests spawn fish through the fixture, often write fields directly to
 * reach a state, then call the method under test and read the results back. Kills enter by
 * UpdateKill, which leads to the skill pass that RecordingFish overrides. The expected numbers
 * share a few values: 30 is full energy, 5 the plain speed, 10 the rush speed and 10 the energy a
 * rush uses in a second.
 */
#include <cmath>
#include <functional>

#include "FishFixture.h"

namespace {

using engine::Vector2;

// Records, at each kill, whether the combo-top buff sat on the skill list during the skill pass.
class RecordingFish : public FishBehavior {
public:
    std::vector<int> combos;
    std::vector<bool> buffDuringPass;
    // Does not call the base, so skills only leave their mark here and have no effect on this
    // fish's numbers.
    void RunPassiveSkillPerKill(SkillEnum skill, FishBehavior* fishKilled) override {
        if (skill == SkillEnum::DefaultMaxComboBuff) buffDuringPass.back() = true;
    }
    // The false entry must be pushed before the base pass runs, because that pass calls
    // RunPassiveSkillPerKill, which overwrites the last entry. Both lists therefore gain one entry
    // for each kill and stay aligned.
    void CheckPassiveSkillPerKill(FishBehavior* fishKilled) override {
        combos.push_back(CurCombo);
        buffDuringPass.push_back(false);
        FishBehavior::CheckPassiveSkillPerKill(fishKilled);
    }
};

bool HasSkill(const FishBehavior* f, SkillEnum s) {
    const auto& list = f->Data.FishData.Skills;
    return std::find(list.begin(), list.end(), s) != list.end();
}

// ---- rush and energy ----

TEST_F(FishTest, RushStartsAndEndsByItsRules) {
    struct Case {
        const char* name;
        std::function<void(FishBehavior*)> prepare;
        bool rushing;
        float energyAfterSecond; // energy after one second of the attempted rush, -1: not checked
    };
    // A refused rush leaves the energy as it was, also at 0, so nothing refills it within the
    // second. Suspended energy use lets a fish rush on 0 and stay there, while a normal rush goes
    // from 30 to 20.
    const Case cases[] = {
        {"slowed", [](FishBehavior* f) { f->negativeSpeed = 1; }, false, 30},
        {"during the surge", [](FishBehavior* f) { f->miniRushInterval = 5; }, false, 30},
        {"no energy", [](FishBehavior* f) { f->SetCurEnergy(0); }, false, 0},
        {"energy use suspended",
         [](FishBehavior* f) {
             f->SetCurEnergy(0);
             f->noComsumeEnegryRushTimeout = 5;
         },
         true, 0},
        {"full energy", [](FishBehavior*) {}, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FishBehavior* fish = SpawnFish();
        c.prepare(fish);
        fish->Rush(true);
        EXPECT_EQ(fish->isRushing, c.rushing);
        StepSeconds(1);
        EXPECT_NEAR(fish->CurEnergy(), c.energyAfterSecond, 1e-3f);
        engine::DestroyImmediate(fish->gameObject());
    }
}

TEST_F(FishTest, RunningOutOfEnergyEndsTheRushAndAStopKeepsWholeEnergy) {
    FishBehavior* fish = SpawnFish();
    // At 10 energy a second, 1 lasts a tenth of a second, so 0.3 s is enough to run dry and fall
    // back to plain speed.
    fish->SetCurEnergy(1);
    fish->Rush(true);
    EXPECT_FLOAT_EQ(fish->CurSpeed, 10);
    StepSeconds(0.3f);
    EXPECT_FALSE(fish->isRushing);
    EXPECT_EQ(fish->CurEnergy(), 0);
    EXPECT_FLOAT_EQ(fish->CurSpeed, 5);

    // No time passes between start and stop, so the drop from 7.6 to 7 comes from the stop alone,
    // which cuts the fraction off.
    fish->SetCurEnergy(7.6f);
    fish->Rush(true);
    fish->Rush(false);
    EXPECT_EQ(fish->CurEnergy(), 7);
    EXPECT_FALSE(fish->isRushing);
}

// ---- movement ----

TEST_F(FishTest, ZeroDirectionStopsTheAdvanceButTheAngleStillTurnsTheView) {
    FishBehavior* fish = SpawnFish(50, {1, 1});
    // One second at speed 5 takes x from 1 to 6.
    fish->Move({1, 0});
    StepSeconds(1);
    EXPECT_NEAR(fish->CurPosition().x, 6, 1e-3f);
    // A direction this short counts as zero, so x stays at 6, but the angle passed with it is
    // still applied to the fish and its view.
    fish->Move({1e-7f, 0}, 45.f);
    StepSeconds(1);
    EXPECT_NEAR(fish->CurPosition().x, 6, 1e-3f);
    EXPECT_FLOAT_EQ(fish->CurAngle, 45);
    EXPECT_NEAR(fish->GetFishRenderer()->CurrentAngle(), 45, 1e-3f);
}

TEST_F(FishTest, APushedFishStaysOnTheBoundsOnBothAxes) {
    FishBehavior* fish = SpawnFish(50, {18, -8});
    // Two seconds on the diagonal cover about 7 units on each axis, which would end near (25,
    // -15). Both axes have to be clamped, and the transform has to agree with the fish's own
    // position.
    fish->Move({1, -1});
    StepSeconds(2);
    EXPECT_FLOAT_EQ(fish->CurPosition().x, 20);
    EXPECT_FLOAT_EQ(fish->CurPosition().y, -10);
    EXPECT_FLOAT_EQ(fish->transform()->position().x, 20);
    EXPECT_FLOAT_EQ(fish->transform()->position().y, -10);
}

TEST_F(FishTest, TutorialMovesOnlyAndReadyOrPausingHoldsStill) {
    FishBehavior* fish = SpawnFish();
    fish->importalTimeout = 3;
    fish->boosterTimeout = 4;
    // Starting the rush before the state change shows that the tutorial keeps its speed but takes
    // no energy: 10 units in one second, where plain speed would give 5.
    fish->Rush(true);
    fish->Move({0, 1});
    match->SetCurState(GameState::Tututorial);
    StepSeconds(1);
    EXPECT_NEAR(fish->CurPosition().y, 10, 1e-3f); // rush speed, clamped at the top
    EXPECT_FLOAT_EQ(fish->CurEnergy(), 30);
    EXPECT_FLOAT_EQ(fish->importalTimeout, 3);
    EXPECT_FLOAT_EQ(fish->boosterTimeout, 4);
    EXPECT_FLOAT_EQ(fish->timeCombo, 0);

    for (GameState s : {GameState::Ready, GameState::Pausing}) {
        // The fish was left at the top bound, where it could not rise anyway. From the origin,
        // with its upward direction still set, a movement in these states would show.
        fish->TeleportFishToPos({0, 0});
        match->SetCurState(s);
        StepSeconds(1);
        EXPECT_FLOAT_EQ(fish->CurPosition().y, 0);
        EXPECT_FLOAT_EQ(fish->importalTimeout, 3);
    }
}

// ---- kills, points and combo ----

TEST_F(FishTest, AKillYieldsEnergyPointsAndScale) {
    struct Case {
        const char* name;
        int killerPoints;
        bool snake;
        bool victimX3;
        float energyBefore;
        float expectedScale;
        float expectedEnergy;
    };
    // Growth adds the victim's reading, and energy gains that reading divided by the killer's
    // points, times 30. With x3 the 40 reads as 80, so the scale is 150 + 80 = 230 and the energy
    // 80 / 150 x 30 = 16. The snake fish grows by 100, yet its energy still counts 40. A killer at
    // zero has nothing to divide by and gains no energy.
    const Case cases[] = {
        {"killer at zero", 0, false, false, 10, 40, 10},
        {"plain", 150, false, false, 10, 190, 18}, // 10 + 40 / 150 x 30
        {"x3 victim counts double", 150, false, true, 0, 230, 16},
        {"snake fish", 150, true, false, 10, 250, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FishBehavior* killer = SpawnFish(c.killerPoints);
        FishBehavior* victim = SpawnFish(40);
        killer->SnakeFish = c.snake;
        killer->SetCurEnergy(c.energyBefore);
        if (c.victimX3) victim->x3PointBoostTime = 3;
        killer->UpdateKill(victim);
        EXPECT_EQ(killer->CurKill, 1);
        EXPECT_FLOAT_EQ(killer->ScalePoint(), c.expectedScale);
        // A level change refills the energy; none of these cases crosses a level.
        EXPECT_NEAR(killer->CurEnergy(), c.expectedEnergy, 1e-3f);
        // Match points are separate from scale points: a first kill gives 10 in each case,
        // whatever the victim's size.
        EXPECT_FLOAT_EQ(killer->Data.Point, 10);
        EXPECT_GT(killer->miniRushInterval, 0);
        engine::DestroyImmediate(killer->gameObject());
        engine::DestroyImmediate(victim->gameObject());
    }
}

// Each kill is worth 10 times its combo step, and after the fifth step the count starts again at
// 1. The buff has to join the skill list before the pass and leave it before UpdateKill returns,
// so the recorder sees it on the fifth kill while HasSkill finds nothing afterwards.
TEST_F(FishTest, QuickKillsStepTheComboAndTheTopAddsTheBuffForOneKill) {
    auto* killer = SpawnFish<RecordingFish>(1);
    std::vector<float> points;
    for (int i = 0; i < 6; ++i) {
        // A victim of 0 points keeps the killer's size unchanged across the run.
        FishBehavior* victim = SpawnFish(0);
        float before = killer->Data.Point;
        killer->UpdateKill(victim);
        points.push_back(killer->Data.Point - before);
        EXPECT_FALSE(HasSkill(killer, SkillEnum::DefaultMaxComboBuff));
        StepSeconds(1);
    }
    EXPECT_EQ(killer->combos, (std::vector<int>{1, 2, 3, 4, 5, 1}));
    EXPECT_EQ(points, (std::vector<float>{10, 20, 30, 40, 50, 10}));
    EXPECT_EQ(killer->buffDuringPass, (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_EQ(killer->lastPointFishKilled, 10);

    StepSeconds(1.5f); // 2.5 s since the last kill: still a combo
    killer->UpdateKill(SpawnFish(0));
    EXPECT_EQ(killer->CurCombo, 2);
    // 3.2 s is past the combo window, whereas the 2.5 s gap before it was not, so this kill starts
    // again at 1.
    StepSeconds(3.2f);
    killer->UpdateKill(SpawnFish(0));
    EXPECT_EQ(killer->CurCombo, 1);
}

TEST_F(FishTest, PointFactorScalesMatchPoints) {
    FishBehavior* fish = SpawnFish();
    fish->precentPoint = 1.5f;
    // 15 x 1.5 = 22.5: the match points keep the half, while the last-kill value holds the whole
    // part, 22.
    fish->UpdatePoint(15);
    EXPECT_FLOAT_EQ(fish->Data.Point, 22.5f);
    EXPECT_EQ(fish->lastPointFishKilled, 22);
}

// ---- growth ----

TEST_F(FishTest, WritingTheSameScalePointDoesNothing) {
    FishBehavior* fish = SpawnFish(500);
    int raised = 0;
    fish->OnScalePointChanged.Add([&](float) { ++raised; });
    // A size of 7 is out of line with the points, so any refresh of the view would overwrite it.
    // It survives the repeated 500 and gives way to 1.6 at 600.
    fish->transform()->SetLocalScale(engine::Vector3(7, 7, 7));
    fish->SetScalePoint(500);
    EXPECT_EQ(raised, 0);
    EXPECT_FLOAT_EQ(fish->transform()->localScale().x, 7);
    fish->SetScalePoint(600);
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(fish->transform()->localScale().x, 1.6f);
}

TEST_F(FishTest, ABossIsCappedAtItsMaximumSize) {
    FishBase boss = Record(100, "boss");
    boss.IsBoss = true;
    // The same 1000 points give a plain fish size 2, so the 1.5 here comes from the boss limit.
    FishBehavior* fish = SpawnFish(1000, {}, boss);
    EXPECT_FLOAT_EQ(fish->transform()->localScale().x, 1.5f);
    FishBehavior* plain = SpawnFish(1000);
    EXPECT_FLOAT_EQ(plain->transform()->localScale().x, 2);
}

TEST_F(FishTest, LevelChangesRefillEnergyAndOnlyARiseShowsTheEffect) {
    FishBehavior* fish = SpawnFish(150);
    engine::GameObject* effect = engine::GameObject::Create("LevelUp", fish->transform(), false);
    fish->levelUpEffect = effect;
    ASSERT_EQ(fish->Level(), 1);

    // Low energy makes the refill visible: falling from level 1 to 0 also brings it back to 30,
    // but without the effect.
    fish->SetCurEnergy(3);
    fish->SetScalePoint(50);
    EXPECT_EQ(fish->Level(), 0);
    EXPECT_FLOAT_EQ(fish->CurEnergy(), 30);
    EXPECT_FALSE(effect->activeSelf());

    // With the time scale at a twentieth, the effect still goes off between 1.9 and 2.1 stepped
    // seconds, so its duration does not stretch with the slow motion.
    engine::Time::SetTimeScale(0.05f);
    fish->SetScalePoint(350);
    EXPECT_EQ(fish->Level(), 2);
    EXPECT_TRUE(effect->activeSelf());
    StepSeconds(1.9f);
    EXPECT_TRUE(effect->activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(FishTest, X3DoublesTheReadingUntilItsTimeRunsOut) {
    FishBehavior* fish = SpawnFish(100);
    std::vector<float> seen;
    fish->OnScalePointChanged.Add([&](float v) { seen.push_back(v); });
    // Setting the time directly changes the reading to 200 without raising the event. The single
    // 100 recorded later comes from the boost running out.
    fish->x3PointBoostTime = 0.5f;
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 200);
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 100);
    EXPECT_EQ(seen, (std::vector<float>{100}));
}

// ---- set-up and the mends ----

TEST_F(FishTest, SettingUpAgainStartsCleanAfterABoostedLife) {
    FishBehavior* fish = SpawnFish(100);
    fish->x3PointBoostTime = 3;
    fish->internalImportalBoostTime = 3;
    fish->importalTimeout = 2;
    fish->activeBooster = GoldenFish::GoldenFishBooster::x3Point;
    fish->boosterTimeout = 4;
    fish->boosterWarningInterval = 0.2f;
    fish->BulletCount = 5;
    fish->isCollectCoccoGoldenFish = true;
    fish->noComsumeEnegryRushTimeout = 3;
    fish->plusSpeed = 4;

    // Init on a used fish must clear what the earlier life left behind. A reading of 60 instead of
    // 120 shows the x3 time is gone, and the warning interval returns to 1, not 0.
    fish->Init(Record(101), {}, false, 60);
    EXPECT_FLOAT_EQ(fish->ScalePoint(), 60);
    EXPECT_FALSE(fish->anyImportalBuff());
    EXPECT_TRUE(fish->CanCatch());
    EXPECT_EQ(fish->activeBooster, GoldenFish::GoldenFishBooster::None);
    EXPECT_FLOAT_EQ(fish->boosterTimeout, 0);
    EXPECT_FLOAT_EQ(fish->boosterWarningInterval, 1);
    EXPECT_EQ(fish->BulletCount, 0);
    EXPECT_FALSE(fish->isCollectCoccoGoldenFish);
    EXPECT_TRUE(fish->ShouldComsumeEnergy());
    EXPECT_FLOAT_EQ(fish->plusSpeed, 0);
    EXPECT_TRUE(fish->IsInited());
}

TEST_F(FishTest, ASpeedMalusNeverReversesOrSpeedsUpTheFish) {
    FishBehavior* fish = SpawnFish();
    fish->Move({1, 0});
    // A malus above the speed of 5 stops the fish at zero instead of driving it backwards.
    fish->negativeSpeed = 100;
    StepSeconds(1);
    EXPECT_FLOAT_EQ(fish->CurPosition().x, 0);
    // A negative malus is not taken as a bonus: the fish covers 5 units in the second, not 10.
    fish->negativeSpeed = -5;
    StepSeconds(1);
    EXPECT_NEAR(fish->CurPosition().x, 5, 1e-3f);
}

TEST_F(FishTest, AFishWithoutAViewLogsAndStaysNotSetUp) {
    engine::GameObject* go = engine::GameObject::Create("Bare");
    FishBehavior* fish = go->AddComponent<FishBehavior>();
    // Init logs and leaves the fish not set up, so the later Move, Rush and steps must pass
    // without effect.
    fish->Init(Record(1), {}, false, 50);
    EXPECT_TRUE(Logged("Can't found fishRenderer"));
    EXPECT_FALSE(fish->IsInited());
    fish->Move({1, 0});
    fish->Rush(true);
    StepSeconds(0.5f);
    EXPECT_FALSE(fish->isRushing);
    EXPECT_FLOAT_EQ(fish->CurPosition().x, 0);
}

TEST_F(FishTest, ReviveRestoresSpeedEnergyAndShieldTime) {
    FishBehavior* fish = SpawnFish();
    fish->CurCombo = 3;
    fish->SetCurEnergy(2);
    // Death is set by hand through both flags, and Revive has to put both back. Its argument
    // becomes the shield time, during which the fish cannot be caught.
    fish->isDead = true;
    fish->isInited = false;
    fish->Revive(2);
    EXPECT_TRUE(fish->IsInited());
    EXPECT_FALSE(fish->isDead);
    EXPECT_FLOAT_EQ(fish->CurEnergy(), 30);
    EXPECT_FLOAT_EQ(fish->importalTimeout, 2);
    EXPECT_EQ(fish->CurCombo, 0);
    EXPECT_FALSE(fish->CanCatch());
}

} // namespace
