/*
 * Steps swarm fish through real frames and checks how they turn, stay inside the arena, keep a
 * heading, die and burst on contact. The helpers set the scene: one builds a bare fish with its
 * own root and view, one instantiates a named template, one stages a fresh contact and one counts
 * the pieces a burst leaves. Scene and pools are shared by the cases of a looping test, so such a
 * loop clears away what it made before the next case starts.
 */
#include <cmath>

#include "match/bosses/BossFixture.h"
#include "match/bosses/ZombieFish.h"
#include "match/skills/EffectBehavior.h"

namespace {

using engine::Vector2;

// Opens the turning step.
class TurningFish : public BotBase {
public:
    using BotBase::UpdateRotation;
};

class Minion : public BossTest {
protected:
    // The turn is written to a child of the fish and the mirroring to the view below that child,
    // so both references are wired by hand before Init.
    TurningFish* Turning(float from) {
        engine::GameObject* go = engine::GameObject::Create("turning");
        auto* fish = go->AddComponent<TurningFish>();
        engine::GameObject* root = engine::GameObject::Create("Root", go->transform());
        engine::GameObject* view = engine::GameObject::Create("Renderer", root->transform());
        root->transform()->SetLocalEulerZ(from);
        fish->root.Reset(root->transform());
        fish->fishRenderer.Reset(view->transform());
        fish->Init({0, 0}, 0);
        return fish;
    }
    // A swarm fish of the authored template, standing still at `at`.
    ZombieFish* Zombie(const char* templateName, Vector2 at) {
        engine::GameObject* go = engine::Instantiate(templateName);
        go->GetComponent<BotBase>()->Init(at, 0);
        return go->GetComponent<ZombieFish>();
    }
    // Sets curPosition directly instead of letting the fish swim there. The caller's pointer may
    // be stale afterwards, so tests ask Alive about the template rather than read the zombie.
    void Touch(ZombieFish* zombie, Vector2 at) {
        engine::Ref<BotBase> fish(zombie->GetComponent<BotBase>()); // a burst may take it away
        if (!fish) return;
        fish->curPosition = {at.x + 30, at.y}; // away first, so the next step begins a new contact
        rt->Step(kDt);
        if (!fish) return;
        fish->curPosition = at;
        rt->Step(kDt);
        rt->Step(kDt);
    }
    // Sums the three meat pools, so a test can expect three pieces without knowing how they are
    // spread over the pools. The bone has a pool of its own and is checked apart.
    static int Remains() {
        int n = 0;
        for (const char* pool : {"fishMeat1", "fishMeat2", "fishMeat3"}) n += ActiveInPool(pool);
        return n;
    }
};

// ---- swimming ----

TEST_F(Minion, TheRootTurnsAtMostTheRotateSpeedTheShortWay) {
    Tuning().RotateSpeed = 750; // 15 degrees in a frame of 0.02 s
    struct Case {
        float from, to, after;
        bool mirrored;
    };
    // The angle in `after` is not wrapped: from 170 the goal -170 is the same as 190, 20 degrees
    // on, so one step of 15 gives 185 and not -175.
    const Case cases[] = {
        {0, 10, 10, true},       // within one step: reached
        {0, 90, 15, true},       // at most one step
        {170, -170, 185, false}, // through 180, not back through 0
        {-30, -100, -45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        TurningFish* fish = Turning(c.from);
        fish->currentAngles = c.to;
        // Called directly rather than through rt->Step, so the frame length is the one the
        // expected angles were worked out for, not kDt.
        fish->UpdateRotation(0.02f);
        EXPECT_NEAR(fish->rootAngles.z, c.after, 1e-3f);
        EXPECT_NEAR(fish->root->localEulerZ(), c.after, 1e-3f);
        EXPECT_EQ(fish->fishRenderer->localScale().x < 0, c.mirrored);
        engine::DestroyImmediate(fish->gameObject());
    }
}

TEST_F(Minion, AFishAtTheEdgeIsHeldOnTheBoundAndPicksANewGoalInTheSameFrame) {
    engine::GameObject* go = engine::GameObject::Create("edge");
    auto* fish = go->AddComponent<BotBase>();
    fish->Init({15, 0}, 100);
    // Far above the 5 to 10 checked below, so a value in that range can only come from a new draw
    // and not from counting down.
    fish->timeIntervalUpdate = 100;
    fish->Move({1, 0}, 0.f);
    rt->Step(kDt); // 10 units ahead, held at the bound
    EXPECT_FLOAT_EQ(fish->curPosition.x, 20);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 20);
    // A marker: any other value afterwards proves that a goal was drawn. Speed 0 keeps the fish on
    // the bound meanwhile.
    fish->nextPosition = {99, 99};
    fish->currentSpeed = 0;
    rt->Step(kDt); // outside the shrunk area: a new goal and a new interval in this frame
    EXPECT_NE(fish->nextPosition, Vector2(99, 99));
    EXPECT_GE(fish->timeIntervalUpdate, 5);
    EXPECT_LE(fish->timeIntervalUpdate, 10);
    EXPECT_EQ(fish->fishState, FishState::Move);
}

TEST_F(Minion, MoveIgnoresADeadFishAndKeepsAUnitHeading) {
    engine::GameObject* go = engine::GameObject::Create("mover");
    auto* fish = go->AddComponent<BotBase>();
    fish->Move({3, 4});
    EXPECT_EQ(fish->curDirection, Vector2()); // not set up yet
    fish->Init({0, 0}, 1);
    // The length is 5e-9, so x becomes 3/5 = 0.6. A normalise that treats very short vectors as
    // zero would lose this heading.
    fish->Move({3e-9f, 4e-9f}, 30.f); // tiny but not zero: still a heading
    EXPECT_NEAR(fish->curDirection.x, 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(fish->currentAngles, 30);
    int killed = 0;
    fish->OnKilled += [&killed](BotBase*) { ++killed; };
    fish->Killed();
    EXPECT_TRUE(fish->IsDead());
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(ActiveInPool("BittenEffect"), 1);
    // Had the dead fish obeyed, x would now be 0.
    fish->Move({0, 1});
    EXPECT_NEAR(fish->curDirection.x, 0.6f, 1e-4f);
    rt->Step(kDt);
    EXPECT_EQ(engine::FindObjectsOfType<BotBase>().size(), 0u); // swarm fish are not pooled
}

// ---- zombie fish ----

TEST_F(Minion, AZombieHitsTheFirstLivingFishAfterItsFirstSecondAndBursts) {
    struct Case {
        const char* templateName;
        std::string effect; // empty: the fish gets nothing
    };
    const Case cases[] = {
        {BossTemplates::SwarmFishSlow, EffectBehavior::EffectName::DECREASE_SPEED},
        {BossTemplates::SwarmFishStun, EffectBehavior::EffectName::STUN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        FishBehavior* bot = SpawnFish(50, {0, 0});
        // Both start at the origin, so the contact begins inside the grace second. After 0.5 + 1 =
        // 1.5 s that second is over, yet the lasting contact still does nothing; it takes the
        // re-entry made by Touch.
        ZombieFish* zombie = Zombie(c.templateName, {0, 0});
        StepSeconds(0.5f);
        EXPECT_TRUE(bot->activeEffects.empty()); // touched in its first second
        StepSeconds(1);
        EXPECT_TRUE(bot->activeEffects.empty()); // the same contact does not count later
        int before = Remains();
        Touch(zombie, {0, 0});
        EXPECT_EQ(bot->activeEffects.count(c.effect), 1u);
        EXPECT_EQ(bot->activeEffects.size(), 1u);
        EXPECT_EQ(Remains() - before, 3);
        EXPECT_EQ(ActiveInPool("sharkBone"), 1);
        EXPECT_EQ(Alive(c.templateName), 0);
        // The bone count above is absolute, so remains of the first case still active here could
        // make the second case read 2 instead of 1.
        engine::DestroyImmediate(bot->gameObject());
        for (auto* p : {"fishMeat1", "fishMeat2", "fishMeat3", "sharkBone"})
            PoolManager::GetPoolByName(p)->ReturnToPoolEverything();
        rt->Step(kDt);
    }
}

TEST_F(Minion, AZombieSparesBossesAndDeadFishAndAnUnknownEffectOnlyBursts) {
    BossController* boss = SpawnBoss({0, 0});
    boss->swimTimer = 100;
    boss->CurSpeed = 0;
    ZombieFish* zombie = Zombie(BossTemplates::SwarmFishSlow, {0, 0});
    // Takes the zombie past its first second, so that what follows shows the target being spared
    // and not the grace time.
    StepSeconds(1.2f);
    Put(boss, {0, 0}, {0, 0});
    Touch(zombie, {0, 0});
    EXPECT_TRUE(boss->activeEffects.empty());
    EXPECT_EQ(Alive(BossTemplates::SwarmFishSlow), 1);
    engine::DestroyImmediate(boss->gameObject());

    FishBehavior* dead = SpawnFish(50, {0, 0});
    // Only the flag is set, without Killed, so the body stays in place to be touched.
    dead->isDead = true;
    Touch(zombie, {0, 0});
    EXPECT_EQ(Alive(BossTemplates::SwarmFishSlow), 1);
    engine::DestroyImmediate(dead->gameObject());

    // This part has to come last: the same zombie survives the boss and the dead fish, and this
    // touch uses it up.
    FishBehavior* bot = SpawnFish(50, {0, 0});
    zombie->effectName = "poison";
    Touch(zombie, {0, 0});
    EXPECT_TRUE(bot->activeEffects.empty());
    EXPECT_EQ(Alive(BossTemplates::SwarmFishSlow), 0);
    EXPECT_EQ(ActiveInPool("sharkBone"), 1);
}

} // namespace
