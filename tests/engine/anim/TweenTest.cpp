/*
 * Checks easing functions, single tweens, loops, sequences and kills by target. Tweens are started
 * through the static Tween functions and then move as a Runtime is stepped, mostly in frames of
 * 0.1 s, so expected values follow from counting frames. Transforms, colours, callback counters
 * and the number of playing tweens are read back afterwards. Time settings are shared by the whole
 * process, so the fixture resets the clock before a test and restores the time scale after it.
 * Several tests change the tween list from inside a callback, while a step or a kill is still
 * going through it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"

using namespace engine;

namespace {
// Ten frames make one second, so five frames are halfway through the 1 s tweens used below.
constexpr float kDt = 0.1f;
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    // One test sets the scale to 0. Restoring it here also covers a test that ends early, so later
    // tests do not run with time standing still.
    void TearDown() override { Time::SetTimeScale(1); }
    Runtime rt;
};
} // namespace

TEST(Ease, EndPointsAndShapes) {
    struct Case {
        Ease ease;
        float mid; // value at t = 0.5
    };
    // At 0.5 the In shapes give the plain power, 0.25 and 0.125, and the Out shapes give one minus
    // that, 0.75 and 0.875.
    const Case cases[] = {{Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},   {Ease::OutQuad, 0.75f},
                          {Ease::InOutQuad, 0.5f}, {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}};
    for (auto c : cases) EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.mid, 1e-4f) << static_cast<int>(c.ease);
    // Goes through the enum by number, so an ease added after InOutBounce is not covered until
    // this bound is moved.
    for (int e = 1; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-4f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-4f) << e;
    }
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.f); // overshoots
    // Names match without regard to case, and an unknown name gives Ease::Unset instead of
    // failing.
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("inoutsine"), Ease::InOutSine);
    EXPECT_EQ(EaseFromName("bogus"), Ease::Unset);
}

TEST_F(TweenTest, MoveReachesEndAndCompletesOnce) {
    auto* t = GameObject::Create("a")->transform();
    int completes = 0, kills = 0;
    // The returned handle is dropped at once; the tween has to keep running without it.
    Tween::Move(t, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    rt.StepFrames(5, kDt);
    EXPECT_NEAR(t->position().x, 5, 1e-3f);
    // Fifteen frames in all, well past the 1 s end, so a callback that repeats on later frames
    // would be counted. OnKill is expected after a normal completion as well.
    rt.StepFrames(10, kDt);
    // An exact comparison: the last step must set the end value itself, not a sum of small steps.
    EXPECT_EQ(t->position(), Vector3(10, 0, 0));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Tween::TotalPlayingTweens(), 0);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOtherTweensGoOn) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    int completes = 0, kills = 0;
    // This tween is started before the one on b and both end on the second frame, so the exception
    // must not stop the rest of that frame. Its own OnKill still has to be heard.
    Tween::Move(a, {1, 0, 0}, 0.2f)
        .OnComplete([&] {
            ++completes;
            throw std::runtime_error("boom");
        })
        .OnKill([&] { ++kills; });
    Tween::Move(b, {2, 0, 0}, 0.2f);
    rt.StepFrames(2, kDt); // both end in this frame
    EXPECT_EQ(b->position(), Vector3(2, 0, 0));
    // The extra frames show that the tween whose callback threw is gone and does not complete
    // again.
    rt.StepFrames(3, kDt);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Tween::TotalPlayingTweens(), 0);
}

TEST(Tween, LoopsTable) {
    struct Case {
        int loops;
        LoopType type;
        float afterSeconds;
        float expectX;
    };
    // Yoyo at 1.2 s has come back 2 from 10, so 8, while three yoyo loops end on the far side, at
    // 10. Incremental starts its second loop where the first ended, 10 to 20, so 1.5 s gives 15.
    // The endless one has done ten loops at 10.5 s and is halfway out again.
    const Case cases[] = {
        {2, LoopType::Restart, 1.5f, 5},                                    // second loop, halfway
        {2, LoopType::Yoyo, 1.5f, 5},                                       // coming back, halfway
        {2, LoopType::Yoyo, 1.2f, 8},         {2, LoopType::Yoyo, 3.0f, 0}, // yoyo with even loops ends at the start
        {3, LoopType::Yoyo, 3.0f, 10},        {2, LoopType::Restart, 3.0f, 10},
        {2, LoopType::Incremental, 1.5f, 15}, {-1, LoopType::Yoyo, 10.5f, 5}, // endless keeps going
    };
    for (auto c : cases) {
        Runtime local;
        auto* t = GameObject::Create("a")->transform();
        auto tw = Tween::LocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        // Rounded because the float quotient can land just under a whole number, and plain
        // truncation would then lose a frame.
        local.StepFrames(static_cast<int>(std::lround(c.afterSeconds / kDt)), kDt);
        EXPECT_NEAR(t->localPosition().x, c.expectX, 1e-3f)
            << c.loops << " " << static_cast<int>(c.type) << " @" << c.afterSeconds;
    }
}

TEST_F(TweenTest, SequenceOrderWithJoinInsertIntervalAndCallbacks) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    std::vector<std::string> log;
    Sequence s;
    // On the time line the first move and the joined scale run from 0 to 1, the callback is at 1,
    // the pause lasts until 1.5 and the second move runs to 2.5. The inserted move covers 0.2 to
    // 0.3 and does not push the end out.
    s.Append(Tween::LocalMoveX(a, 1, 1).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a1"); }))
        .Join(Tween::Scale(b, 2, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { log.push_back("cb"); })
        .AppendInterval(0.5f)
        .Append(Tween::LocalMoveX(a, 3, 1).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a2"); }))
        .Insert(0.2f, Tween::LocalMoveY(b, 4, 0.1f).SetEase(Ease::Linear));
    s.OnComplete([&] { log.push_back("seq"); });
    EXPECT_NEAR(s.Duration(), 2.5f, 1e-4f);
    rt.StepFrames(5, kDt);
    EXPECT_NEAR(a->localPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(b->localScale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(b->localPosition().y, 4, 1e-3f);
    rt.StepFrames(7, kDt); // t = 1.2: inside the interval
    EXPECT_NEAR(a->localPosition().x, 1, 1e-3f);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "cb"}));
    rt.StepFrames(8, kDt); // t = 2.0: second move starts from where the first ended
    // Halfway from 1 to 3 is 2. Had the start been taken when the tween was created, at x = 0,
    // this would read 1.5.
    EXPECT_NEAR(a->localPosition().x, 2, 1e-3f);
    rt.StepFrames(6, kDt);
    EXPECT_NEAR(a->localPosition().x, 3, 1e-3f);
    // The last child's completion comes before that of the sequence itself.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "cb", "a2", "seq"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillByTargetDistinguishesTargets) {
    auto* go = GameObject::Create("fish");
    auto* sr = go->AddComponent<SpriteRenderer>();
    auto move = Tween::LocalMoveX(go->transform(), 5, 1);
    // The target is the renderer, not the transform, so killing by transform leaves the fade alone
    // although both belong to one object.
    auto fade = Tween::Fade(sr, 0, 1);
    bool called = false;
    auto call = Tween::DelayedCall(0.5f, [&] { called = true; });
    EXPECT_EQ(Tween::Kill(go->transform()), 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(fade.IsActive());
    EXPECT_TRUE(call.IsActive());
    // A delayed call has a target of its own, which is how it can be killed before it fires. The 2
    // s that follow go well past its 0.5 s.
    EXPECT_EQ(Tween::Kill(call.target()), 1);
    rt.StepFrames(20, kDt);
    EXPECT_FALSE(called);
    EXPECT_NEAR(sr->color().a, 0, 1e-4f);
    // The move was killed before its first frame, so x has not changed at all.
    EXPECT_EQ(go->transform()->localPosition().x, 0);

    // kill with complete jumps to the end and reports completion
    auto* t2 = GameObject::Create("b")->transform();
    int done = 0;
    Tween::LocalMoveX(t2, 7, 1).OnComplete([&] { ++done; });
    EXPECT_EQ(Tween::Kill(t2, true), 1);
    EXPECT_EQ(t2->localPosition().x, 7);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, DiesWithItsTarget) {
    auto* go = GameObject::Create("a");
    auto tw = Tween::Move(go->transform(), {5, 5, 0}, 1);
    Sequence s;
    auto* other = GameObject::Create("b");
    // Only the second part belongs to the object destroyed below. The first part must still
    // finish, and the 3 s of stepping go past the time at which the second would start.
    s.Append(Tween::Move(other->transform(), {1, 0, 0}, 1)).Append(Tween::Move(go->transform(), {2, 0, 0}, 1));
    rt.Step(kDt);
    Destroy(go);
    rt.StepFrames(30, kDt); // must not touch the freed transform
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(other->transform()->position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, UnscaledRunsUnderTimeScaleZeroAndDelayHolds) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    // SetUpdate(true) puts the tween on unscaled time, and the last argument of DelayedCall below
    // does the same. With the scale at 0 these two move on while the plain tween on b stays at 0.
    Tween::LocalMoveX(a, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    Tween::LocalMoveX(b, 1, 1).SetEase(Ease::Linear);
    bool called = false;
    Tween::DelayedCall(
        0.5f, [&] { called = true; }, true);
    Time::SetTimeScale(0);
    rt.StepFrames(5, kDt);
    EXPECT_NEAR(a->localPosition().x, 0.5f, 1e-3f);
    EXPECT_EQ(b->localPosition().x, 0);
    EXPECT_TRUE(called);
    Time::SetTimeScale(1);

    auto* c = GameObject::Create("c")->transform();
    // The first five frames use up the delay; the next five are half of the 1 s move.
    Tween::LocalMoveX(c, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    rt.StepFrames(5, kDt);
    EXPECT_EQ(c->localPosition().x, 0);
    rt.StepFrames(5, kDt);
    EXPECT_NEAR(c->localPosition().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, JumpArcsAndLandsColourAndCameraSize) {
    auto* t = GameObject::Create("a")->transform();
    // One hop of height 2 over 1 s, so the halfway point is both x = 2 and the peak.
    Tween::Jump(t, {4, 0, 0}, 2, 1, 1);
    rt.StepFrames(5, kDt);
    EXPECT_NEAR(t->position().x, 2, 1e-3f);
    EXPECT_NEAR(t->position().y, 2, 1e-3f); // top of the hop
    rt.StepFrames(6, kDt);
    EXPECT_EQ(t->position(), Vector3(4, 0, 0));

    auto* go = GameObject::Create("cam");
    auto* cam = go->AddComponent<Camera>();
    auto* sr = go->AddComponent<SpriteRenderer>();
    // Half of the 1 s run reads 7.5, midway between the starting size 5 and 10.
    Tween::OrthoSize(cam, 10, 1).SetEase(Ease::Linear);
    Tween::ColorTo(sr, Color(0, 0, 0, 1), 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    rt.StepFrames(5, kDt);
    EXPECT_NEAR(cam->orthographicSize, 7.5f, 1e-3f);
    EXPECT_NEAR(sr->color().r, 0.5f, 1e-3f);
    EXPECT_EQ(Tween::Kill(cam), 1); // camera size tweens die by their camera
    rt.StepFrames(5, kDt);
    EXPECT_NEAR(cam->orthographicSize, 7.5f, 1e-3f);
    // The colour tween targets the renderer, so killing the camera's tween left it running. At 1 s
    // it is at the dark end and turns back.
    EXPECT_NEAR(sr->color().r, 0.f, 1e-3f);
    rt.StepFrames(5, kDt);
    EXPECT_NEAR(sr->color().r, 0.5f, 1e-3f); // yoyo back
}

// Kills by target see each tween's target as it stands (set at creation, moved by SetTarget, a
// delayed call's own), many at once, and callbacks that kill or start tweens while a kill or a step
// is under way.
TEST_F(TweenTest, KillsByTargetFollowRetargetsAndCallbacks) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    std::vector<Tween> onA;
    for (int i = 0; i < 40; ++i) onA.push_back(Tween::LocalMoveX(a, 1, 1));
    // Moves indices 0, 4 and so on up to 36, ten tweens, over to b. That leaves 30 on a, and the
    // delayed call retargeted below makes 31.
    for (int i = 0; i < 40; i += 4) onA[i].SetTarget(b);
    auto call = Tween::DelayedCall(5, [] {});
    call.SetTarget(a);
    Tween started;
    int killsHeard = 0;
    // Index 1 is not a multiple of 4, so this tween still targets a and its callback runs inside
    // the outer kill.
    onA[1].OnKill([&] {
        ++killsHeard;
        EXPECT_EQ(Tween::Kill(b), 10) << "a kill from a kill's callback";
        started = Tween::LocalMoveX(b, 3, 1); // made during the kill: not one it kills
    });
    // Counts only what this call killed, the 31 on a; the ten killed by the nested call are
    // reported there.
    EXPECT_EQ(Tween::Kill(a), 31);
    EXPECT_EQ(killsHeard, 1);
    for (auto& t : onA) EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(call.IsActive());
    EXPECT_TRUE(started.IsActive());
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_TRUE(Tween::IsTweening(b));

    // A step's callback kills a tween further down the list and starts one: the kill holds at once,
    // the new one first moves on the next frame.
    auto* c = GameObject::Create("c")->transform();
    Tween fresh;
    // Must be created before the tween it kills, so that it is stepped first and the victim has
    // not yet moved in that frame. The check on fresh lets only the first update act, since an
    // empty handle tests false.
    Tween first = Tween::LocalMoveY(b, 1, 1).OnUpdate([&] {
        if (fresh) return;
        Tween::Kill(c);
        fresh = Tween::LocalMoveY(c, 2, 1);
    });
    Tween later = Tween::LocalMoveX(c, 9, 1);
    rt.Step(kDt);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(c->localPosition().x, 0);
    EXPECT_EQ(c->localPosition().y, 0);
    rt.Step(kDt);
    EXPECT_GT(c->localPosition().y, 0);
    // Only fresh is left on c, because the earlier x move was already killed from the callback.
    EXPECT_EQ(Tween::Kill(c), 1);
    rt.StepFrames(20, kDt);
    EXPECT_EQ(b->localPosition().x, 3);
    EXPECT_EQ(Tween::TotalPlayingTweens(), 0);
}

// A looping sequence lengthened by its own step callback goes on within the longer loop it now has.
TEST_F(TweenTest, SequenceLengthenedByItsStepCallbackPlaysOnInItsNewLength) {
    auto* a = GameObject::Create("a")->transform();
    Sequence s;
    s.Append(Tween::LocalMoveX(a, 10, 1).SetEase(Ease::Linear)).SetLoops(3);
    bool lengthened = false;
    // The flag limits the lengthening to the first loop; without it the sequence would grow at the
    // end of every loop.
    s.OnStepComplete([&] {
        if (!lengthened) s.AppendInterval(1);
        lengthened = true;
    });
    s.Goto(1.5f, true); // the first loop ends, the loop is now 2 s long, and 1.5 s is inside it
    EXPECT_TRUE(lengthened);
    EXPECT_EQ(s.CompletedLoops(), 1);
    // With a loop still 1 s long, 1.5 s would be halfway through a second move, at x = 5. Reading
    // 10 shows that the position was worked out with the new length.
    EXPECT_NEAR(a->localPosition().x, 10, 1e-3f); // past the move, in the appended interval
    rt.StepFrames(6, kDt);                        // t = 2.1: the second loop has begun again
    // 0.1 s into the second round of the 2 s loop, and 0.1 s of the move gives x = 1.
    EXPECT_NEAR(a->localPosition().x, 1, 1e-3f);
}
