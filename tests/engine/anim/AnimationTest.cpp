/*
 * Exercises curve evaluation, the Animator state machine, the Animation clip player,
 * SkeletonAnimation and AnimationBindings on clips built in memory. Small helpers make one-curve
 * clips and a two-layer fish controller, and the tests that need a scene put players on
 * GameObjects while a local Runtime is alive. Time is moved on in one of three ways:
 * Animator::Update with a chosen step, Runtime steps, or a direct Sample at a given time. Results
 * are then read back from transforms, active flags, state info and recorded event names. Clips and
 * controllers are shared by pointer, and several tests edit them after playback has begun to check
 * that the player follows.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
AnimationEvent Ev(float t, const char* fn) {
    AnimationEvent e;
    e.time = t;
    e.functionName = fn;
    return e;
}
// Builds a clip with a single straight-line curve from v0 at time 0 to v1 at len. The empty path
// binds it to the object that carries the player, not to a child. Passing v0 equal to v1 gives a
// constant pose, so a check on it does not depend on the play time.
std::shared_ptr<AnimationClip> Clip(const std::string& name, const std::string& prop, float v0, float v1, float len,
                                    WrapMode wrap = WrapMode::Once) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = wrap;
    c->SetCurve("", prop, AnimationCurve::Linear(0, v0, len, v1));
    return c;
}

// Keeps event names in arrival order, so comparing the whole list checks the order, missing events
// and repeats at once. It has to sit on the same GameObject as the player whose events it records.
struct Receiver : Component, AnimationEventReceiver {
    std::vector<std::string> got;
    void OnAnimationEvent(const AnimationEvent& e) override { got.push_back(e.functionName); }
};

// The base states give localPosition.x values that tell them apart: Idle holds 0, the mouth opens
// from 0 to 1, Swim holds 5 and Hurt holds -1. A check on x thus confirms which state really wrote
// the pose, beside the state name. Every call returns a new controller, so one test's edits do not
// reach another.
std::shared_ptr<AnimatorController> FishController() {
    auto c = std::make_shared<AnimatorController>();
    // The order counts: the rebind test renames the entry at index 1, which must be "Fast".
    c->parameters = {{"Eat", AnimatorControllerParameterType::Trigger},
                     {"Fast", AnimatorControllerParameterType::Bool},
                     {"Hurt", AnimatorControllerParameterType::Trigger}};
    AnimatorControllerLayer base;
    base.name = "Base";
    auto open = Clip("fish_open_mouth", "localPosition.x", 0, 1, 0.5f);
    // The event lies exactly on the clip's last key, so it also checks that an event at the very
    // end is delivered.
    open->AddEvent(Ev(0.5f, "OnMouthOpen"));
    base.states = {{"Idle", Clip("Idle", "localPosition.x", 0, 0, 1, WrapMode::Loop), 1, true},
                   {"fish_open_mouth", open, 1, false},
                   {"Swim", Clip("Swim", "localPosition.x", 5, 5, 1), 1, true},
                   {"Hurt", Clip("Hurt", "localPosition.x", -1, -1, 1), 1, false}};
    // The order counts here too: another test erases the entry at index 4, the one that leads to
    // Hurt. The way back from fish_open_mouth has no conditions and depends on exit time 1 alone,
    // which is the full 0.5 s of its clip. An empty source name matches whatever state is current.
    base.transitions = {{"Idle", "fish_open_mouth", {{AnimatorConditionMode::If, "Eat"}}},
                        {"fish_open_mouth", "Idle", {}, true, 1},
                        {"Idle", "Swim", {{AnimatorConditionMode::If, "Fast"}}},
                        {"Swim", "Idle", {{AnimatorConditionMode::IfNot, "Fast"}}},
                        {"", "Hurt", {{AnimatorConditionMode::If, "Hurt"}}}};
    AnimatorControllerLayer fast;
    fast.name = "SwimFast";
    // Full weight from the start lets Tilt write its 40 degrees without any setup. It drives only
    // localEulerZ, which no base state touches, so the two layers can be checked separately.
    fast.defaultWeight = 1;
    fast.states = {{"Tilt", Clip("Tilt", "localEulerZ", 40, 40, 1), 1, true}};
    c->layers = {base, fast};
    return c;
}
} // namespace

TEST(AnimationCurve, KeysTimesAndEvaluation) {
    AnimationCurve c({{0, 0}, {1, 10}, {2, 0}});
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c[1].time, 1);
    // Outside its keys the curve holds the nearest end value: 0 before the first key, and 0 again
    // at time 5, after the last.
    EXPECT_EQ(c.Evaluate(-1), 0);
    EXPECT_EQ(c.Evaluate(1), 10);
    EXPECT_NEAR(c.Evaluate(0.5f), 5, 1e-4f); // flat tangents: smooth and symmetric
    EXPECT_EQ(c.Evaluate(5), 0);
    // The line rises from 2 at time 0 to 6 at time 4, a slope of 1, so time 1 gives 3.
    auto lin = AnimationCurve::Linear(0, 2, 4, 6);
    EXPECT_NEAR(lin.Evaluate(1), 3, 1e-4f);
    // AddKey returns the index at which the key lands, here 1, between the keys at 0 and 4. A
    // second key at an occupied time is refused with -1 and the count stays at 3.
    EXPECT_EQ(lin.AddKey(2, 100), 1);
    EXPECT_EQ(lin.AddKey(2, 5), -1); // one key per time
    EXPECT_EQ(lin.length(), 3);
    lin.postWrapMode = WrapMode::Loop;
    // The loop period is the 4 s key range, so time 5 wraps round to time 1.
    EXPECT_NEAR(lin.Evaluate(5), lin.Evaluate(1), 1e-4f);

    // Each time lands in its own segment, short curves and long ones alike, a step (two keys at one
    // time) included: the key after t decides.
    for (int n : {3, 12}) {
        std::vector<Keyframe> keys;
        for (int i = 0; i < n; ++i) keys.push_back({static_cast<float>(i), static_cast<float>(10 * i)});
        // For n = 3 the keys are (0,0), (1,10), (1,55), (2,20). Inserting at index 2 keeps the
        // list sorted by time and puts 55 after 10. The constructor keeps both keys at time 1,
        // unlike AddKey, which refuses the second.
        keys.insert(keys.begin() + 2, {1, 55}); // at t = 1 the curve jumps from 10 to 55
        AnimationCurve c2(keys);
        SCOPED_TRACE(n);
        // Just before the step the curve is still climbing towards 10; at exactly 1 the later of
        // the two keys holds.
        EXPECT_LT(c2.Evaluate(0.999f), 11);
        EXPECT_EQ(c2.Evaluate(1), 55);
        EXPECT_NEAR(c2.Evaluate(1.5f), (55 + 20) / 2.f, 1e-4f);
        EXPECT_EQ(c2.Evaluate(2), 20);
        // This is the middle of the last segment. With n = 3 that is time 1.5, between 55 and 20,
        // so 37.5; with n = 12 it is time 10.5, between 100 and 110, so 105.
        EXPECT_NEAR(c2.Evaluate(n - 1.5f), n == 3 ? (55 + 20) / 2.f : 10 * (n - 1.5f), 1e-3f);
        EXPECT_EQ(c2.Evaluate(n - 1.f), 10 * (n - 1.f));
    }
}

TEST(Animator, TriggersBoolsLayersTable) {
    Runtime rt;
    auto* go = GameObject::Create("fish");
    auto* rec = go->AddComponent<Receiver>();
    auto* an = go->AddComponent<Animator>();
    an->SetController(FishController());
    // One row: do act, advance the animator by that many seconds, then compare the state name and
    // x. Rows are not independent, since each starts in the state the row before it left behind.
    struct Step {
        std::function<void()> act;
        float advance;
        const char* expectState;
        float expectX;
    };
    // A transition is taken and the new state advanced within the same Update: Eat plus 0.25 s
    // lands halfway through the 0.5 s clip, at x = 0.5. Another 0.25 s reaches the end but still
    // reports fish_open_mouth; the exit happens in the Update after that. Play takes a normalized
    // start, so 0.5 with no advance also gives x = 0.5.
    const Step steps[] = {
        {[] {}, 0, "Idle", 0},
        {[&] { an->SetTrigger("Eat"); }, 0.25f, "fish_open_mouth", 0.5f},
        {[] {}, 0.25f, "fish_open_mouth", 1}, // end of the one-shot
        {[] {}, 0.1f, "Idle", 0},             // exit time reached
        {[&] { an->SetBool("Fast", true); }, 0, "Swim", 5},
        {[] {}, 0.5f, "Swim", 5}, // bools hold
        {[&] { an->SetBool("Fast", false); }, 0, "Idle", 0},
        {[&] { an->SetTrigger("Hurt"); }, 0, "Hurt", -1}, // from any state
        {[] {}, 0.1f, "Hurt", -1},                        // used-up trigger does not re-enter
        {[&] { an->Play("fish_open_mouth", 0, 0.5f); }, 0, "fish_open_mouth", 0.5f},
        {[&] { an->Rebind(); }, 0, "Idle", 0},
    };
    int i = 0;
    for (auto& s : steps) {
        s.act();
        // Update is called directly instead of stepping the Runtime, so a row can ask for an
        // advance of exactly 0 and still have transitions and poses worked out.
        an->Update(s.advance);
        auto info = an->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(s.expectState)) << "step " << i << " in " << info.name;
        EXPECT_NEAR(go->transform()->localPosition().x, s.expectX, 1e-3f) << "step " << i;
        ++i;
    }
    // The event is reached once, in the third row. The later Play row starts at 0.25 s and is
    // ended by Rebind before it gets to 0.5 s, so it adds nothing.
    EXPECT_EQ(rec->got, std::vector<std::string>{"OnMouthOpen"});
    EXPECT_FALSE(an->GetBool("Fast"));

    // second layer: weight scales its pose; weight 0 leaves the value alone
    int layer = an->GetLayerIndex("SwimFast");
    ASSERT_EQ(layer, 1);
    // Earlier updates ran this layer at full weight, so the angle is cleared first; otherwise an
    // untouched value could not be told from a written one.
    go->transform()->SetLocalEulerZ(0);
    an->SetLayerWeight(layer, 0);
    an->Update(0);
    EXPECT_EQ(go->transform()->localEulerZ(), 0);
    an->SetLayerWeight(layer, 0.5f);
    an->Update(0);
    // Half of Tilt's 40 degrees.
    EXPECT_NEAR(go->transform()->localEulerZ(), 20, 1e-3f);
    EXPECT_EQ(an->GetLayerWeight(layer), 0.5f);
    an->SetLayerWeight(7, 1); // out of range: logged, ignored
    // Setting an unknown trigger must not create a parameter by that name.
    an->SetTrigger("NoSuchTrigger");
    EXPECT_FALSE(an->HasParameter("NoSuchTrigger"));
}

// A rebind reads the controller's parameters as they stand: new defaults under the same names, a
// renamed or added parameter, and a name given twice (the later one holds).
TEST(Animator, RebindReadsTheParametersAsTheyStandNow) {
    Runtime rt;
    auto* an = GameObject::Create("fish")->AddComponent<Animator>();
    auto controller = FishController();
    // Depth goes in last so that parameters.back() below reaches it. No transition reads it, so it
    // shows the defaults alone without moving the state machine.
    controller->parameters.push_back({"Depth", AnimatorControllerParameterType::Float, 1});
    an->SetController(controller);
    // Both values are moved away from their defaults, so that finding the defaults afterwards
    // proves the rebind restored them.
    an->SetFloat("Depth", 7);
    an->SetBool("Fast", true);
    an->Rebind();
    EXPECT_EQ(an->GetFloat("Depth"), 1);
    EXPECT_FALSE(an->GetBool("Fast"));

    controller->parameters.back().defaultValue = 3; // same names, new default
    an->Rebind();
    EXPECT_EQ(an->GetFloat("Depth"), 3);
    an->Update(0); // the transitions are compiled against these names
    an->Rebind();
    // After a rebind with unchanged names, setting Fast must still drive Idle to Swim. This fails
    // if the transitions are left reading old parameter storage.
    an->SetBool("Fast", true);
    an->Update(0);
    EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Swim")) << "a rebind under the same names";
    an->Rebind();

    // Only the parameter is renamed; the transitions go on naming "Fast". The second Depth, with
    // default 5, follows the first with default 3, so reading 5 shows that the later entry wins.
    controller->parameters[1].name = "Quick";
    controller->parameters.push_back({"Depth", AnimatorControllerParameterType::Float, 5});
    an->Rebind();
    EXPECT_FALSE(an->HasParameter("Fast"));
    EXPECT_TRUE(an->HasParameter("Quick"));
    EXPECT_EQ(an->GetFloat("Depth"), 5);
    an->SetBool("Quick", true);
    EXPECT_TRUE(an->GetBool("Quick"));
    an->Update(0);
    EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "the Swim transition still asks for Fast";
}

TEST(Animation, ClipPlayerLengthsEventsAndSkeletalLoops) {
    Runtime rt;
    auto* go = GameObject::Create("chest");
    auto* rec = go->AddComponent<Receiver>();
    auto* anim = go->AddComponent<Animation>();
    auto open = Clip("Open", "localScale", 1, 2, 0.4f);
    open->AddEvent(Ev(0.2f, "Half")).AddEvent(Ev(0.4f, "Done"));
    anim->AddClip(open, "Open");
    EXPECT_NEAR(anim->GetClip("Open")->length(), 0.4f, 1e-6f);
    EXPECT_FALSE(anim->Play("Missing"));
    ASSERT_TRUE(anim->Play("Open"));
    // Three frames make 0.3 s of a 0.4 s clip: 1 + 0.3 / 0.4 = 1.75. The event at 0.2 s has been
    // passed, the one at 0.4 s has not.
    rt.StepFrames(3, 0.1f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.75f, 1e-3f);
    EXPECT_EQ(rec->got, std::vector<std::string>{"Half"});
    // Two more frames run past the end. A Once clip then stops, leaves its last value in place and
    // delivers its final event a single time.
    rt.StepFrames(2, 0.1f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(go->transform()->localScale().y, 2, 1e-3f);
    EXPECT_EQ(rec->got, (std::vector<std::string>{"Half", "Done"}));

    auto* body = GameObject::Create("boss");
    // The bone is a child of the object with the component because the curve path "tail" is looked
    // up from there.
    auto* tail = GameObject::Create("tail", body->transform());
    auto data = std::make_shared<SkeletonData>();
    auto swim = std::make_shared<AnimationClip>();
    swim->SetCurve("tail", "localEulerZ", AnimationCurve::Linear(0, -10, 1, 10));
    data->animations["swim"] = swim;
    data->animations["bite"] = Clip("bite", "localScale", 1, 1.5f, 0.5f);
    // Nothing asks for an animation before the first frames, so seeing "swim" afterwards shows
    // that the default was started. The asset is assigned after AddComponent and must still be
    // picked up.
    data->defaultAnimation = "swim";
    auto* sk = body->AddComponent<SkeletonAnimation>();
    sk->skeletonDataAsset = data;
    std::vector<std::string> completes;
    sk->complete.Add([&](const std::string& n) { completes.push_back(n); });
    rt.StepFrames(5, 0.1f);
    EXPECT_EQ(sk->AnimationName, "swim");
    // Half of the 1 s swing from -10 to 10 gives an angle of 0.
    EXPECT_NEAR(tail->transform()->localEulerZ(), -10 + 20 * 0.5f, 1e-2f);
    EXPECT_FALSE(sk->SetAnimation(0, "nope", false));
    ASSERT_TRUE(sk->SetAnimation(0, "bite", false));
    // The looping swim is queued on track 0 behind the 0.5 s bite. Six frames cover 0.6 s, so bite
    // completes and swim has run for only about 0.1 s. The first swim was replaced halfway
    // through, which is why "bite" is the only completion heard.
    sk->AddAnimation(0, "swim", true);
    rt.StepFrames(6, 0.1f);
    EXPECT_EQ(completes, std::vector<std::string>{"bite"});
    EXPECT_EQ(sk->AnimationName, "swim");
    // Swim has no scale curve, so the last value written by bite stays on the body.
    EXPECT_NEAR(body->transform()->localScale().x, 1.5f, 1e-3f);
}

namespace {
// Hides itself when told to: its OnDisable swaps the bone "Bone" beside it for a fresh one.
struct BoneSwapper : Component {
    void OnDisable() override {
        // The component must be on an object that has a parent, because the parent is used without
        // a check.
        Transform* parent = transform()->parent();
        // The old bone must be gone at once, before the new one is made, so that the name "Bone"
        // leads to a single object when the clip looks it up next.
        if (Transform* old = parent->Find("Bone")) DestroyImmediate(old->gameObject());
        GameObject::Create("Bone", parent);
    }
};
// A missing bone gives -1, which differs from the angle expected by the caller, so a failed lookup
// shows up as a failed check instead of a null access.
float TurnOf(Transform* root, const char* path) {
    Transform* t = root->Find(path);
    return t ? t->localEulerZ() : -1;
}
} // namespace

// A player keeps what its clip's bone paths found, and follows the tree when it changes.
TEST(Animation, BonesAreFoundAgainWhenTheTreeChanges) {
    Runtime rt;
    auto* fish = GameObject::Create("fish");
    auto* art = GameObject::Create("Art", fish->transform());
    auto* tail = GameObject::Create("Tail", art->transform());
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Swim";
    clip->wrapMode = WrapMode::Loop;
    // A constant 30 makes the sample time irrelevant; what is checked is which bone receives the
    // value.
    clip->SetCurve("Art/Tail", "localEulerZ", AnimationCurve::Constant(0, 1, 30));
    auto* anim = fish->AddComponent<Animation>();
    anim->AddClip(clip, "Swim");
    ASSERT_TRUE(anim->Play("Swim"));
    rt.Step(0.1f);
    EXPECT_NEAR(tail->transform()->localEulerZ(), 30, 1e-3f);

    // A new bone in the old one's place is the one animated.
    DestroyImmediate(tail);
    // The new bone starts with its own rotation, so 30 can only come from the clip having looked
    // the path up again.
    auto* tail2 = GameObject::Create("Tail", art->transform());
    rt.Step(0.1f);
    EXPECT_NEAR(tail2->transform()->localEulerZ(), 30, 1e-3f);

    // Moved out of the path: no longer animated.
    tail2->transform()->SetParent(fish->transform(), false);
    // Clears the 30 left by the step before, so that any further write would be seen. "Art/Tail"
    // now leads nowhere, and the step has to cope with that.
    tail2->transform()->SetLocalEulerZ(0);
    rt.Step(0.1f);
    EXPECT_NEAR(tail2->transform()->localEulerZ(), 0, 1e-3f);

    // A binding added to the clip after it played is sampled too.
    clip->SetCurve("Art", "localPosition.x", AnimationCurve::Constant(0, 1, 2));
    rt.Step(0.1f);
    EXPECT_NEAR(art->transform()->localPosition().x, 2, 1e-3f);

    // A bone hidden by the clip whose callbacks change the tree: the bindings after it find the
    // tree as it now stands (the destroyed bone is not written, the fresh one is).
    auto* swapper = GameObject::Create("Switch", art->transform());
    swapper->AddComponent<BoneSwapper>();
    GameObject::Create("Bone", art->transform());
    // A constant 0 hides Switch, which runs BoneSwapper::OnDisable in the middle of sampling. The
    // Bone curve is set after this one, so its target is destroyed and replaced before its turn
    // comes.
    clip->SetCurve("Art/Switch", "active", AnimationCurve::Constant(0, 1, 0));
    clip->SetCurve("Art/Bone", "localEulerZ", AnimationCurve::Constant(0, 1, 45));
    rt.Step(0.1f);
    EXPECT_FALSE(swapper->activeSelf());
    // The bone is looked up by path because the one created above no longer exists; the swapper
    // made the current one during the step.
    EXPECT_NEAR(TurnOf(fish->transform(), "Art/Bone"), 45, 1e-3f);
}

// The length is the largest of the last curve key, the last event and minLength: 0.8 from the
// curve, then 1.2 from the event, then 3 from the minimum. Reading it between the changes catches
// a stored length that is not refreshed.
TEST(Animation, ClipLengthFollowsItsCurvesEventsAndMinimum) {
    AnimationClip clip;
    clip.SetCurve("", "localScale", AnimationCurve::Linear(0, 1, 0.5f, 2));
    EXPECT_EQ(clip.length(), 0.5f);
    clip.SetCurve("", "localScale", AnimationCurve::Linear(0, 1, 0.8f, 2)); // same binding, longer curve
    EXPECT_EQ(clip.length(), 0.8f);
    clip.AddEvent(Ev(1.2f, "Late"));
    EXPECT_EQ(clip.length(), 1.2f);
    clip.minLength = 3;
    EXPECT_EQ(clip.length(), 3);
}

TEST(Animator, TransitionsAddedAfterTheFirstUpdateAreTaken) {
    Runtime rt;
    auto* go = GameObject::Create("fish");
    auto* an = go->AddComponent<Animator>();
    auto controller = FishController();
    an->SetController(controller);
    // Runs once with the original lists, so that anything the animator prepares from them exists
    // before they change.
    an->Update(0);
    controller->layers[0].states.push_back({"Dash", Clip("Dash", "localPosition.x", 9, 9, 1), 1, true});
    controller->layers[0].transitions.push_back({"", "Dash", {{AnimatorConditionMode::If, "Hurt"}}});
    // The old entry must go, since it and the new one both answer to "Hurt" from any state. Index
    // 4 is still right because the new transition was appended behind it.
    controller->layers[0].transitions.erase(controller->layers[0].transitions.begin() + 4); // the old "Hurt" one
    an->SetTrigger("Hurt");
    an->Update(0);
    EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Dash"));
    EXPECT_NEAR(go->transform()->localPosition().x, 9, 1e-3f);
    EXPECT_FALSE(an->GetBool("Hurt")); // the trigger was used up
}

TEST(Animator, AStateLeftAloneForLongStillHearsEveryKindOfParameter) {
    Runtime rt;
    auto* go = GameObject::Create("fish");
    auto* an = go->AddComponent<Animator>();
    auto c = std::make_shared<AnimatorController>();
    // One parameter of each type, because an animator that skips work in a settled state has to be
    // woken by every kind of setter.
    c->parameters = {{"Speed", AnimatorControllerParameterType::Float},
                     {"Stage", AnimatorControllerParameterType::Int},
                     {"Go", AnimatorControllerParameterType::Trigger},
                     {"Stop", AnimatorControllerParameterType::Bool}};
    AnimatorControllerLayer base;
    base.states = {{"Rest", Clip("Rest", "localPosition.x", 0, 0, 1, WrapMode::Loop), 1, true},
                   {"Run", Clip("Run", "localPosition.x", 1, 1, 1, WrapMode::Loop), 1, true}};
    // Three separate ways from Rest to Run, each with its own parameter, so each case below can
    // succeed through one transition only. The thresholds are met by the values set there: 3 is
    // greater than 2, and 3 equals 3.
    base.transitions = {{"Rest", "Run", {{AnimatorConditionMode::Greater, "Speed", 2}}},
                        {"Rest", "Run", {{AnimatorConditionMode::Equals, "Stage", 3}}},
                        {"Rest", "Run", {{AnimatorConditionMode::If, "Go"}}},
                        {"Run", "Rest", {{AnimatorConditionMode::If, "Stop"}}}};
    c->layers = {base};
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {{"float", [&] { an->SetFloat("Speed", 3); }},
                          {"int", [&] { an->SetInteger("Stage", 3); }},
                          {"trigger", [&] { an->SetTrigger("Go"); }}};
    for (const Case& k : cases) {
        // Setting the controller again puts the animator back in Rest with default parameters;
        // otherwise the second case would begin in Run.
        an->SetController(c);
        // Two seconds, or two rounds of the 1 s looping clip, with no condition met.
        for (int i = 0; i < 20; ++i) an->Update(0.1f); // nothing to take: the state settles
        EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Rest")) << k.name;
        k.set();
        an->Update(0.1f);
        EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Run")) << k.name;
        EXPECT_NEAR(go->transform()->localPosition().x, 1, 1e-4f) << k.name;
    }
    for (int i = 0; i < 20; ++i) an->Update(0.1f);
    // The last case entered Run by the trigger, which is used up by now, and Speed and Stage are
    // back at their defaults. Nothing therefore sends Rest straight on to Run again.
    an->SetBool("Stop", true); // from the new state too
    an->Update(0.1f);
    EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("Rest"));
}

// A show/hide binding sets the bone as its curve's value at that time says (above 0.5 shows), flat
// curves included, and puts a bone the game toggled back the way the clip has it.
TEST(Animation, ShowHideBindingsFollowTheirCurveAtEveryTime) {
    Runtime rt;
    auto* root = GameObject::Create("fish");
    auto* bone = GameObject::Create("Bone", root->transform());
    // The values 0.5 and 0.5001 sit on either side of the threshold: exactly 0.5 hides. The sixth
    // curve drops from 1 to 0 between 0.3 s and 0.31 s, and the last has a single key, which gives
    // the same value at every time.
    const AnimationCurve curves[] = {
        AnimationCurve::Constant(0, 1, 1),    AnimationCurve::Constant(0, 1, 0),
        AnimationCurve::Constant(0, 1, 0.5f), AnimationCurve::Constant(0, 1, 0.5001f),
        AnimationCurve::Constant(0, 1, -3),   AnimationCurve({{0, 1}, {0.3f, 1}, {0.31f, 0}, {1, 0}}),
        AnimationCurve({{0.5f, 1}}),
    };
    // One clip kept bound while its curve is set again and again follows each new curve too.
    auto kept = std::make_shared<AnimationClip>();
    // Lives across all the curves, so it has to notice that the clip's curve was replaced. The
    // bindings inside the loop start fresh for each curve.
    AnimationBindings keptBindings;
    for (size_t i = 0; i < std::size(curves); ++i) {
        auto clip = std::make_shared<AnimationClip>();
        clip->SetCurve("Bone", "active", curves[i]);
        kept->SetCurve("Bone", "active", curves[i]);
        AnimationBindings bindings;
        for (float t : {-1.f, 0.f, 0.2f, 0.3f, 0.305f, 0.5f, 1.f, 7.f}) {
            SCOPED_TRACE("curve " + std::to_string(i) + " at " + std::to_string(t));
            // The expectation comes from the curve itself, so times before the first key and after
            // the last follow the same rule as those between.
            const bool shows = curves[i].Evaluate(t) > 0.5f;
            bone->SetActive(!shows); // the game turned it the other way meanwhile
            bindings.Sample(clip, root, t);
            EXPECT_EQ(bone->activeSelf(), shows);
            // Turned the wrong way again, so that the first sample's result cannot pass for the
            // second's.
            bone->SetActive(!shows);
            keptBindings.Sample(kept, root, t);
            EXPECT_EQ(bone->activeSelf(), shows) << "the kept clip";
        }
    }
}
