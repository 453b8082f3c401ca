/*
 * Checks how a snake's chain follows its points: growth, rushing, cuts, kills, blocked moves and
 * the return of bodies to their pools. Most tests spawn StraightSnake, which takes no decisions,
 * let the growth routine fill the chain, then call the mouth, rush or move method directly instead
 * of waiting for a collision. TrailCount includes the head while Segments leaves it out, so a
 * snake of 500 points has 5 entries but four segments. Tests that loop over cases return their
 * snakes before the next round.
 */
#include "tests/modes/snake/SnakeFixture.h"

#include "engine/anim/Tween.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "match/arena/CameraController.h"
#include "match/hud/UIGamePlay.h"
#include "modes/snake/GameplaySnakeConfig.h"
#include "modes/snake/SnakeBehaviour.h"

using engine::Vector2;

TEST_F(SnakeMatch, LengthFollowsPointsOneSegmentPerFrameEndUpToTheCap) {
    struct Case {
        float points;
        int entries;
    };
    // Below 200 points there is the head alone; from there each full 100 points is one entry, so
    // 350 gives 3. The formula may go past the cap, which is why the result is limited here:
    // 150,000 points still count as 1000 entries.
    for (Case c : {Case{0, 1}, {199, 1}, {200, 2}, {350, 3}, {1000, 10}, {100'000, 1000}, {150'000, 1000}})
        EXPECT_EQ(std::min(GameplaySnakeConfig::CalcTrailCount(c.points), GameplaySnakeConfig::MaxTrailCount),
                  c.entries)
            << c.points;

    StraightSnake* s = SpawnSnake(500);
    // The routine runs to its first wait at once, then adds one segment per frame end.
    std::vector<int> counts{s->TrailCount()};
    // 500 points ask for 5 entries: 2 are there right after the spawn, three frames add the rest,
    // and the last two frames must add nothing.
    for (int i = 0; i < 5; ++i) {
        rt->Step(kDt);
        counts.push_back(s->TrailCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 5, 5, 5}));

    // A drop of the target only waits: segments go by the rush and by cuts.
    s->SetScalePoint(200);
    // 200 points ask for only 2 entries, yet the 5 already grown stay.
    Settle(5);
    EXPECT_EQ(s->TrailCount(), 5);

    // At the cap the list takes no more, whatever the points say.
    while (s->TrailCount() < GameplaySnakeConfig::MaxTrailCount) ASSERT_NE(s->AddTrail(true), nullptr);
    EXPECT_EQ(s->AddTrail(true), nullptr);
    // Enough for 1200 entries by the formula, so the growth routine has a reason to add and only
    // the cap holds it back.
    s->SetScalePoint(120'000);
    rt->Step(kDt);
    EXPECT_EQ(s->TrailCount(), GameplaySnakeConfig::MaxTrailCount);
}

TEST_F(SnakeMatch, RushDrainsTenPointsASecondShedsTheTailAndEndsAtFifty) {
    StraightSnake* s = SpawnSnake(260);
    Settle(2);
    ASSERT_EQ(s->TrailCount(), 2);
    s->Rush(true);
    ASSERT_TRUE(s->IsRushing());
    std::vector<int> entries, rushing;
    // From 260 points down to 50 at 10 a charge makes 21 charges. The lists count from zero, so
    // charge n is found at index n - 1.
    for (int charge = 1; charge <= 21; ++charge) {
        s->SetRushingTime(1); // the next drain passes the full second
        s->ComsumeEnergy();
        entries.push_back(s->TrailCount());
        rushing.push_back(s->IsRushing());
    }
    EXPECT_EQ(entries[5], 2);  // 200 points
    EXPECT_EQ(entries[6], 1);  // the 7th charge: 190 points, the tail goes
    EXPECT_TRUE(rushing[19]);  // 60 points
    EXPECT_FALSE(rushing[20]); // the 21st: 50 points ends it
    EXPECT_FLOAT_EQ(s->ScalePoint(), 50);
    s->Rush(true);
    EXPECT_FALSE(s->IsRushing()); // no rush starts at 50 points
}

TEST_F(SnakeMatch, EnergyIsPointsAndTheBarShowsPointsOver200) {
    auto* hud = engine::GameObject::Create("HUD")->AddComponent<UIGamePlay>();
    hud->EnergySlider = engine::GameObject::Create("Energy")->AddComponent<engine::ui::Slider>();
    // Wide enough that the expected 1.5 is not cut off at the slider's upper end.
    hud->EnergySlider->maxValue = 10;
    match->UIGame = hud;
    engine::GameObject* go = engine::GameObject::Create("PlayerSnake");
    auto* player = go->AddComponent<SnakePlayerController>();
    FishRenderer::AddTo(go);
    // Built by hand because SpawnSnake passes false where this Init passes true. The order is the
    // same there: the renderer and the trail movement are in place before Init runs.
    player->snake.trailMovement.Reset(SnakeParts::AddTrailMovement(go));
    player->Init(Record(0, "Player"), {}, true, 250);
    EXPECT_FLOAT_EQ(player->CurEnergy(), 2.f);
    player->SetCurEnergy(30);
    player->UpdateEnergy(30);
    EXPECT_FLOAT_EQ(player->CurEnergy(), 2.f); // energy writes are lost
    player->SetScalePoint(300);
    // 300 points / 200 = 1.5.
    EXPECT_FLOAT_EQ(hud->EnergySlider->value(), 1.5f);
}

namespace {
engine::Collider2D* BodyCollider(Trail* segment) {
    return segment->Body()->gameObject()->GetComponent<engine::Collider2D>();
}
// Every segment listed by any of `snakes` is in one list only, live, and owned by that list's snake.
void ExpectListsSound(const std::vector<ISnakePlayer*>& snakes) {
    std::set<Trail*> seen;
    for (ISnakePlayer* s : snakes)
        for (Trail* t : SnakeMatch::Segments(*s)) {
            // One set covers all the snakes, so it catches a segment shared by two lists as well
            // as one listed twice by the same snake.
            EXPECT_TRUE(seen.insert(t).second) << "a segment in two lists";
            EXPECT_FALSE(t->IsDestroyed);
            EXPECT_TRUE(t->gameObject()->activeSelf());
            EXPECT_EQ(t->Owner(), s);
            EXPECT_NE(t->Body(), nullptr);
        }
}
} // namespace

TEST_F(SnakeMatch, ACutLeavesOneSushiPerCutSegmentEachReturnedOnce) {
    struct Case {
        int victimPoints, at;
    };
    // The cut takes the touched entry and everything behind it. Of 5 entries, a cut at 1 drops
    // four and leaves the head with 100 points; at 3 it drops two and leaves 300; at 4 it drops
    // one and leaves 400.
    for (Case c : {Case{500, 1}, {500, 3}, {500, 4}}) {
        SCOPED_TRACE(c.at);
        // The attacker has more points, since a smaller mouth leaves the chain alone, and the two
        // start far apart so that the direct call below is the contact being measured.
        StraightSnake* attacker = SpawnSnake(800, {-10, 5}, 1);
        StraightSnake* victim = SpawnSnake(c.victimPoints, {10, -5}, 2);
        Settle(10);
        int n = victim->TrailCount();
        ASSERT_EQ(n, 5);
        // Taken as baselines because ignoredReturns is static and keeps counting from case to
        // case.
        int sushiBefore = ActiveInPool("Sushi"), ignored = Trail::ignoredReturns;
        std::vector<Trail*> segments = Segments(*victim);
        // Entry number at sits at index at - 1, as Segments has no head. The pointers are
        // collected before the cut, while the victim still lists them.
        std::vector<Trail*> cut(segments.begin() + (c.at - 1), segments.end());
        attacker->OnMouthCollider2D(BodyCollider(victim->TrailMovement()->GetBody(c.at)));

        EXPECT_EQ(ActiveInPool("Sushi") - sushiBefore, n - c.at);
        EXPECT_FLOAT_EQ(victim->ScalePoint(), c.victimPoints - (n - c.at) * 100.f);
        EXPECT_EQ(victim->TrailCount(), c.at);
        // An unchanged count means no segment was handed back a second time.
        EXPECT_EQ(Trail::ignoredReturns, ignored);
        for (Trail* t : cut) {
            EXPECT_TRUE(t->IsDestroyed);
            EXPECT_EQ(t->Body(), nullptr);
            EXPECT_EQ(t->Owner(), nullptr);
        }
        // Looked at again some frames later, in case a routine still running touches a returned
        // segment.
        Settle(3);
        ExpectListsSound({attacker, victim});
        EXPECT_EQ(Trail::ignoredReturns, ignored);
        attacker->ReturnToPool();
        victim->ReturnToPool();
        // The dropped sushi belongs to no snake, so returning the snakes does not remove it.
        PoolManager::GetPoolByName("Sushi")->ReturnToPoolEverything();
    }
}

TEST_F(SnakeMatch, AKillGrowsTheKillerFromSegmentsNoListHolds) {
    StraightSnake* killer = SpawnSnake(600, {-10, 5}, 1);
    StraightSnake* victim = SpawnSnake(500, {10, -5}, 2);
    Settle(10);
    int sushiBefore = ActiveInPool("Sushi"), ignored = Trail::ignoredReturns;
    // The victim's segments go back first, so the killer's growth reuses them at once.
    killer->OnMouthCollider2D(victim->GetFishBody()->gameObject()->GetComponent<engine::Collider2D>());
    // The mouth met the body of the snake's own head this time, so the victim dies instead of
    // losing part of its chain.
    EXPECT_TRUE(victim->isDead);
    EXPECT_EQ(killer->CurKill, 1);
    EXPECT_FLOAT_EQ(killer->ScalePoint(), 700); // a snake fish gains one segment's worth
    EXPECT_EQ(victim->TrailCount(), 1);
    EXPECT_EQ(ActiveInPool("Sushi") - sushiBefore, 4);
    // Checked in the frame of the kill and again after the growth, because the killer may take
    // over the very segments the victim has just given up.
    ExpectListsSound({killer, victim});
    Settle(10);
    // 700 points ask for 7 entries.
    EXPECT_EQ(killer->TrailCount(), 7);
    ExpectListsSound({killer, victim});
    EXPECT_EQ(Trail::ignoredReturns, ignored);
}

TEST_F(SnakeMatch, TouchingAHeadSegmentKillsWithoutCredit) {
    StraightSnake* attacker = SpawnSnake(600, {-10, 5}, 1);
    StraightSnake* victim = SpawnSnake(300, {10, -5}, 2);
    Settle(5);
    // A head segment of its own, outside the fish's hierarchy, with a body trigger.
    Trail* head = victim->TrailMovement()->Head();
    // Detached so that the touched trigger is found on the head segment and not somewhere under
    // the fish.
    head->transform()->SetParent(nullptr);
    head->gameObject()->tag = "FishBody";
    auto* trigger = head->gameObject()->AddComponent<engine::CircleCollider2D>();
    trigger->SetIsTrigger(true);
    attacker->OnMouthCollider2D(trigger);
    EXPECT_TRUE(victim->isDead);
    // Unlike a bite into the fish itself, this death brings the attacker neither a kill nor the
    // 100 points.
    EXPECT_EQ(attacker->CurKill, 0);
    EXPECT_FLOAT_EQ(attacker->ScalePoint(), 600);

    // A smaller mouth leaves a bigger chain alone.
    StraightSnake* big = SpawnSnake(900, {0, -8}, 3);
    Settle(10);
    int n = big->TrailCount();
    SpawnSnake(300, {5, 8}, 4)->OnMouthCollider2D(BodyCollider(big->TrailMovement()->GetBody(2)));
    EXPECT_EQ(big->TrailCount(), n);
}

TEST_F(SnakeMatch, ABiggerSnakesChainAheadBlocksTheMoveAnEqualOnePasses) {
    struct Case {
        int ownPoints, chainPoints;
        bool moves;
    };
    // Only a chain with strictly more points blocks: 300 against 500 stops, 500 against 500 and
    // 700 against 500 pass.
    for (Case c : {Case{300, 500, false}, {500, 500, true}, {700, 500, true}}) {
        SCOPED_TRACE(c.ownPoints);
        StraightSnake* chain = SpawnSnake(c.chainPoints, {10, -8}, 2);
        Settle(5);
        Trail* segment = chain->TrailMovement()->GetBody(2);
        StraightSnake* s = SpawnSnake(c.ownPoints, {0, 0}, 1);
        s->Move({1, 0});
        chain->isInited = false; // its chain stays where it is put
        // Just ahead of the origin, on the heading set by Move.
        segment->transform()->SetPosition({0.4f, 0, 0});
        Vector2 before = s->curPosition;
        // Called directly with no frame in between, so any change of x comes from this one check.
        s->CheckIncreasePosition();
        EXPECT_EQ(s->curPosition.x > before.x, c.moves);
        chain->isInited = true;
        s->ReturnToPool();
        chain->ReturnToPool();
    }
}

TEST_F(SnakeMatch, ABodyBackFromASnakeHasItsLayersScaleAndCollidersAgain) {
    StraightSnake* s = SpawnSnake(500);
    Settle(10);
    FishBody* own = s->GetFishBody();
    int headLayer = engine::LayerMask::NameToLayer("TrailHead");
    EXPECT_EQ(own->GetMouth()->gameObject()->layer, headLayer);
    // The bodies are remembered now, because after the return the snake's lists no longer lead to
    // them.
    std::vector<FishBody*> bodies;
    for (Trail* t : Segments(*s)) {
        bodies.push_back(t->Body());
        EXPECT_EQ(t->Body()->gameObject()->layer, engine::LayerMask::NameToLayer("Trail"));
        // A segment's mouth is switched off while it is part of a chain, and the return has to
        // switch it on again.
        EXPECT_FALSE(t->Body()->GetMouth()->gameObject()->GetComponent<engine::Collider2D>()->enabled());
    }
    s->SetEatState(); // the wave down the chain is still running when the snake goes
    rt->Step(kDt);
    s->Killed();
    s->ReturnToPool();
    EXPECT_EQ(own->GetMouth()->gameObject()->layer, 0);
    for (FishBody* b : bodies) {
        EXPECT_FALSE(b->gameObject()->activeSelf());
        EXPECT_EQ(b->gameObject()->layer, 0);
        EXPECT_TRUE(b->GetMouth()->gameObject()->GetComponent<engine::Collider2D>()->enabled());
        // A tween left running would go on scaling a body that the pool may already have given to
        // another fish.
        EXPECT_FALSE(engine::Tween::IsTweening(b->transform()));
        EXPECT_EQ(b->transform()->localScale(), engine::Vector3(1, 1, 1));
    }
}

TEST_F(SnakeMatch, SegmentsAnimateOnlyNearTheCameraAndGoBackToTheirPoolOnScreen) {
    // A fixed screen size keeps the visible area the same wherever the test runs.
    engine::Camera::SetFallbackScreenSize(540, 960);
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<engine::Camera>()->orthographicSize = 5;
    eye->AddComponent<CameraController>();
    // Far from the origin, where the snake spawns, so its segments start out of view.
    eye->transform()->SetPosition({100, 100, -10});
    StraightSnake* s = SpawnSnake(500);
    Settle(10);
    std::vector<FishBody*> bodies;
    for (Trail* t : Segments(*s)) bodies.push_back(t->Body());
    // With no bodies the comparisons with bodies.size() would hold as 0 == 0 and prove nothing.
    ASSERT_GE(bodies.size(), 2u);
    auto onScreen = [&] {
        int n = 0;
        for (FishBody* b : bodies) n += b->IsOnScreen() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(onScreen(), 0);
    eye->transform()->SetPosition({s->transform()->position().x, 0, -10});
    // Moving the camera is not enough: the bodies learn of it in the next frame.
    rt->Step(kDt);
    EXPECT_EQ(onScreen(), static_cast<int>(bodies.size()));
    // Out of view once more before the return, so the final check can only pass if the return
    // itself resets the on-screen state.
    eye->transform()->SetPosition({-100, 0, -10});
    rt->Step(kDt);
    EXPECT_EQ(onScreen(), 0);
    s->Killed();
    s->ReturnToPool();
    EXPECT_EQ(onScreen(), static_cast<int>(bodies.size())) << "a body goes back ready for an ordinary fish";
}
