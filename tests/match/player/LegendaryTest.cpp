/*
 * Drives a player fish through its legendary form: the takeover once its points reach the
 * threshold, the timed skill, and the feathers the angel form drops. The fixture loads user data
 * and fish templates and sets up the feather pool, after which Player() picks a form and spawns
 * the fish. Tests then move points, energy and the rushing flag by hand, step the clock, and read
 * the result from the player's fields and from the pool's active objects.
 */
#include <gtest/gtest.h>

#include "match/fish/FishFixture.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishTemplates.h"
#include "match/player/FeatherFloating.h"
#include "match/player/PlayerController.h"

namespace {
class Legendary : public FishTest {
protected:
    UserDataService* users = nullptr;
    void SetUp() override {
        FishTest::SetUp();
        users = UserDataService::Instance();
        // Init is a routine, so the step after it gives it a frame to run before Player() writes
        // to UserData().
        rt->StartRoutine(users->Init(), users);
        rt->Step(kDt);
        FishTemplates::RegisterAll();
        AddPool(FeatherFloating::POOL, FeatherFloating::POOL, 2);
    }
    PlayerController* Player(const std::string& legend, int points = 100) {
        // The selection has to be stored before the spawn, because the legendary body is prepared
        // while the fish is set up. With 50000 points the level check below takes over at once;
        // with the default 100 it does not.
        users->UserData()->LegendaryIdSelected = legend;
        auto* p = SpawnFish<PlayerController>(points, {0, 0});
        match->Player.Reset(p);
        p->CheckAndActiveLegendaryForm(); // the player's level check
        return p;
    }
    // Rushes for `seconds` with the energy kept full, and counts the feathers out.
    int RushFor(PlayerController* p, float seconds) {
        // The half rounds to the nearest step: at 0.1 s a step, 3 s gives 30 turns even if the
        // division lands just under 30.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            p->UpdateEnergy(30);
            p->isRushing = true;
            rt->Step(kDt);
        }
        p->isRushing = false;
        return ActiveInPool(FeatherFloating::POOL);
    }
};
} // namespace

TEST_F(Legendary, TakesOverOnceAtTheThresholdOfTheSelectedFish) {
    PlayerController* none = Player("");
    none->SetScalePoint(90000);
    EXPECT_FALSE(none->CheckAndActiveLegendaryForm()) << "no selection never takes over";
    EXPECT_FALSE(none->IsActiveLengendaryForm());
    // Called directly, past the threshold but with no form selected, this leaves a log line.
    none->ActiveLegend();
    EXPECT_TRUE(Logged("ActiveLegend"));

    PlayerController* p = Player("angel_guard");
    ASSERT_NE(p->legendaryForm, nullptr) << "the body is prepared at set-up";
    EXPECT_FALSE(p->legendaryForm->gameObject()->activeSelf());
    EXPECT_FALSE(p->CheckAndActiveLegendaryForm());
    // Energy is lowered first so that the 30 read after the takeover proves a refill.
    p->UpdateEnergy(3);
    p->SetScalePoint(50000);
    ASSERT_TRUE(p->CheckAndActiveLegendaryForm());
    EXPECT_EQ(p->GetFishBody(), p->legendaryForm.get());
    EXPECT_TRUE(p->legendaryForm->gameObject()->activeSelf());
    EXPECT_NE(p->GetFishBody()->GetHat(), nullptr) << "the record's hat";
    EXPECT_NE(p->GetFishBody()->GetTrail(), nullptr) << "the record's trail";
    EXPECT_EQ(p->CurEnergy(), 30.f) << "energy refilled";
    LegendaryForm* form = p->activeLegendaryForm.get();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->activeType, LegendaryFormType::Angel);
    EXPECT_FALSE(form->isActiveSkill);

    p->SetScalePoint(80000);
    EXPECT_TRUE(p->CheckAndActiveLegendaryForm());
    EXPECT_EQ(p->activeLegendaryForm.get(), form) << "reaching the threshold again changes nothing";
    EXPECT_EQ(p->GetFishBody(), p->legendaryForm.get());
}

TEST_F(Legendary, AngelFeathersFallOnlyWhileTheSkillRunsAndTheFishRushes) {
    PlayerController* p = Player("angel_guard", 50000);
    ASSERT_TRUE(p->IsActiveLengendaryForm());
    EXPECT_EQ(RushFor(p, 3), 0) << "no feathers before the skill button";

    p->ActiveLegendSkill();
    EXPECT_TRUE(p->IsActiveSkillLengendaryForm());
    EXPECT_FLOAT_EQ(p->importalTimeout, 10);
    EXPECT_FLOAT_EQ(p->noComsumeEnegryRushTimeout, 10);
    for (int i = 0; i < 30; ++i) rt->Step(kDt); // three seconds gliding
    EXPECT_EQ(ActiveInPool(FeatherFloating::POOL), 0) << "none while not rushing";
    EXPECT_GE(RushFor(p, 2.5f), 1);
    // The skill's 10 s are used up by 3 s gliding, 2.5 s rushing and these 6 s, 11.5 s in all. The
    // last feather is then at least 6 s old, past its 4 s life.
    StepSeconds(6); // the skill runs out
    EXPECT_FALSE(p->activeLegendaryForm->isActiveSkill);
    EXPECT_EQ(ActiveInPool(FeatherFloating::POOL), 0) << "feathers live 4 s";
    EXPECT_EQ(RushFor(p, 3), 0) << "none after the skill";
}

TEST_F(Legendary, OtherFormsDropNoFeathersAndAFeatherLeavesWithItsOwner) {
    PlayerController* demon = Player("demon_lord", 50000);
    ASSERT_TRUE(demon->IsActiveLengendaryForm());
    demon->ActiveLegendSkill();
    EXPECT_EQ(RushFor(demon, 3), 0);
    EXPECT_GT(demon->x3PointBoostTime, 0.f);

    // a feather hurts another fish that bites it, and goes back when its owner dies
    demon->activeLegendaryForm->SpawnFeatherFloating();
    ASSERT_EQ(ActiveInPool(FeatherFloating::POOL), 1);
    engine::GameObject* feather = nullptr;
    for (auto& go : PoolManager::GetPoolByName(FeatherFloating::POOL)->pooledObjects)
        if (go->activeSelf()) feather = go.get();
    FishBehavior* bot = SpawnFish(1000, {8, 0}, Record(2));
    // The mouth handler is called directly, so the hit does not depend on the two colliders
    // meeting.
    bot->OnMouthCollider2D(feather->GetComponent<engine::Collider2D>());
    EXPECT_FLOAT_EQ(bot->ScalePoint(), 800);
    demon->isDead = true;
    rt->Step(kDt);
    EXPECT_FALSE(feather->activeSelf());
}

TEST_F(Legendary, TheSkillWithoutAFormIsHarmless) {
    PlayerController* p = Player("angel_guard", 100);
    ASSERT_FALSE(p->IsActiveLengendaryForm());
    // The timeout is compared with its own earlier value, so the check holds whatever the spawn
    // left in it.
    float before = p->importalTimeout;
    p->ActiveLegendSkill();
    EXPECT_EQ(p->importalTimeout, before);
    EXPECT_FALSE(p->IsActiveSkillLengendaryForm());
    EXPECT_TRUE(Logged("ActiveLegendSkill without a legendary form"));
}
