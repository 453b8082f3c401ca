/*
 * Runs the fish view without a running match: a renderer borrows a body and two tags from pools,
 * and the tests drive it through headings, states, visual levels and screen visibility. SetUp
 * registers templates before the pools that use them and places the name canvas and camera before
 * any fish exists, since the view's set-up uses both. Most checks follow one pattern: change
 * something, step the runtime if the effect takes time, then read the engine objects. Pools are
 * shared by the fish of a test, so a body returned by one can turn up on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/config/FirebaseConfig.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "framework/Utils/Pool.h"
#include "match/MatchPools.h"
#include "match/app/GameService.h"
#include "match/arena/CameraController.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishName.h"
#include "match/fish/view/FishRenderer.h"
#include "match/fish/view/FishTemplates.h"
#include "match/fish/view/FishTrailParent.h"
#include "match/fish/view/Mouth.h"

using namespace engine;

namespace {

FishAsset Asset(const std::string& id, const std::string& silhouette) {
    FishAsset a;
    a.Id = id;
    a.Body = id + "Body"; // the view's own pool name, so no configuration is needed
    a.silhouette = silhouette;
    a.bodyColor = "#FF8C1A";
    a.accentColor = "#FFFFFF";
    return a;
}

HatAsset Accessory(const std::string& id, std::vector<std::string> levels) {
    HatAsset h;
    h.Id = id;
    // The first level is read before the list is moved away on the next line; the other order
    // would read an emptied list. With no levels the id itself is the template name.
    h.Hat = levels.empty() ? id : levels.front();
    h.hatLevels = std::move(levels);
    return h;
}

// A match-like scene: pools for two bodies (one skeletal), the tags and the bitten effect, a name
// canvas, the play camera and its controller.
class FishView : public ::testing::Test {
protected:
    // As a member, the runtime exists before SetUp creates the first object and lasts until the
    // test is over.
    Runtime rt;
    PoolManager* pm = nullptr;
    GamePlayManager* match = nullptr;

    void SetUp() override {
        // This fixture starts no render device, so the cameras need a screen size from here to
        // turn world positions into pixels.
        Camera::SetFallbackScreenSize(540, 960);
        FishTemplates::RegisterEffects();
        pm = GameObject::Create("Services")->AddComponent<PoolManager>();
        pm->Init();
        for (auto& a : {Asset("reef", "round"), Asset("krakenBoss", "puffer")}) {
            RegisterTemplate(a.Body, [a](Transform* parent) { return FishTemplates::BuildBody(a, parent); });
            Pool p;
            // Pool, template and asset body share one name, so asset id "reef" leads to "reefBody"
            // in all three places.
            p.name = p.objectToPool = a.Body;
            // With a single body in stock, a test can tell whether a returned body is lent again
            // or another one is made.
            p.poolSize = 1;
            pm->AddPools({p});
        }
        // Trails are described by the same type as hats. The trail has one template for all levels
        // and the cap has two, and the level test depends on that difference.
        HatAsset trail = Accessory("spark", {"spark_lv1"});
        FishTemplates::RegisterTrail(trail);
        FishTemplates::RegisterHat(Accessory("cap", {"cap_lv1", "cap_lv2"}));
        GameObject* gp = GameObject::Create("GamePlay");
        match = gp->AddComponent<GamePlayManager>();
        match->SetEnabled(false); // the view only reads its name canvas; no match runs
        match->UIName.Reset(GameObject::Create("UIName", gp->transform())->AddComponent<UIName>());
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->transform()->SetPosition({0, 0, -10});
        auto* cam = camGo->AddComponent<Camera>();
        // Half the visible height, so 10 units cover 960 pixels and one unit is 96 pixels.
        cam->orthographicSize = 5;
        GameObject::Create("Env")->AddComponent<EnvironmentManager>()->GPCamera.Reset(cam);
        MatchPools::Ensure();
        for (const char* pool : {"playerName", "playerLevel", "BittenEffect"})
            EXPECT_NE(PoolManager::GetPoolByName(pool), nullptr);
    }

    FishRenderer* MakeFish(const std::string& name, const std::string& assetId, Vector3 at = {}) {
        GameObject* fish = GameObject::Create(name);
        // Placed before Init, because the tags are put at the fish's position during set-up.
        fish->transform()->SetPosition(at);
        auto* view = FishRenderer::AddTo(fish);
        view->Init(name, assetId, false, "VN", 1234, false);
        return view;
    }
};

// ---- heading --------------------------------------------------------------------------------

TEST_F(FishView, TurnsThroughZeroBoundedByTurnSpeedAndLandsExactly) {
    FishRenderer* view = MakeFish("turner", "reef");
    // From 350 to 10 the short way is 20 degrees through zero, and the long way is 340.
    view->Root->transform()->SetLocalEulerZ(350);
    view->Init("turner", "reef", false, "", 0, false); // set-up reads the current heading
    view->SetAngle(10);
    const float dt = 0.004f, step = 750 * dt; // 3 degrees a frame
    float prev = view->CurrentAngle();
    // At 3 degrees a frame the 20 degrees take 7 frames; the limit of 20 keeps a turn that never
    // lands from looping on.
    for (int i = 0; i < 20 && view->CurrentAngle() != 10; ++i) {
        rt.Step(dt);
        float now = view->CurrentAngle();
        // The difference is taken round the circle, so a step from 359 to 2 counts as 3 degrees
        // and not as 357. The small extra allows for float rounding.
        EXPECT_LE(std::fabs(Mathf::DeltaAngle(prev, now)), step + 1e-3f);
        // Headings between 20 and 340 are passed only when the turn goes the long way.
        EXPECT_FALSE(now > 20 && now < 340) << "turned the long way: " << now;
        prev = now;
    }
    // Compared exactly, because the last step has to stop on the target instead of passing it or
    // coming close.
    EXPECT_EQ(view->CurrentAngle(), 10.f);
    EXPECT_FLOAT_EQ(view->Root->transform()->localEulerZ(), 10.f);

    struct Case {
        float heading;
        bool mirrored;
    };
    // The view is mirrored for headings strictly between 0 and 180, the leftward ones. Straight up
    // and straight down are not mirrored, and 360 counts as 0.
    for (Case c : {Case{0, false}, Case{1, true}, Case{90, true}, Case{179, true}, Case{180, false}, Case{270, false},
                   Case{360, false}}) {
        view->SetAngle(c.heading);
        rt.Step(1.f); // one frame turns far enough to land
        EXPECT_EQ(view->IsMirrored(), c.mirrored) << c.heading;
        EXPECT_EQ(view->Renderer->transform()->localScale().x < 0, c.mirrored) << c.heading;
    }
}

TEST_F(FishView, TheMouthLeadsTheWayAndTheBackStaysUp) {
    FishRenderer* view = MakeFish("compass", "reef", {0, 0, 0});
    FishBody* body = view->GetFishBody();
    struct Case {
        float heading;
        Vector3 ahead;
    };
    for (Case c : {Case{360, {0, 1, 0}}, Case{90, {-1, 0, 0}}, Case{180, {0, -1, 0}}, Case{270, {1, 0, 0}}}) {
        view->SetAngle(c.heading);
        rt.Step(1.f);
        Vector3 mouth = body->GetMouth()->transform()->position();
        // The fish stands at the origin, so the mouth's position is its offset. This product
        // measures how far it lies ahead: facing left, with ahead (-1, 0), a mouth at x = -0.5
        // gives 0.5.
        EXPECT_GT(mouth.x * c.ahead.x + mouth.y * c.ahead.y, 0.3f) << c.heading;
        // The cross product measures the offset to the side, which has to stay near zero so that
        // the mouth lies on the heading.
        EXPECT_NEAR(mouth.x * c.ahead.y - mouth.y * c.ahead.x, 0, 0.1f) << c.heading;
        // Checked for left and right only, since the back of a fish facing straight up or down
        // points sideways.
        if (c.ahead.y == 0) { EXPECT_GT(body->GetCrownParent()->position().y, 0.1f) << "back up at " << c.heading; }
    }
}

// ---- states ---------------------------------------------------------------------------------

TEST_F(FishView, ControllerBodyStateTable) {
    FishRenderer* view = MakeFish("reef", "reef");
    FishBody* body = view->GetFishBody();
    ASSERT_NE(body, nullptr);
    ASSERT_FALSE(body->isSpine());
    Animator* anim = body->GetAnimator();
    // The frame consumes the trigger fired by set-up. After it, a non-zero IsMove can only come
    // from a new SetFishState call.
    rt.Step(1.f / 60); // set-up's Move has fired
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Move");
    view->SetFishState(FishState::Move);
    EXPECT_EQ(anim->GetFloat("IsMove"), 0.f) << "a repeat without force fires nothing";
    view->SetFishState(FishState::Move, true);
    EXPECT_EQ(anim->GetFloat("IsMove"), 1.f) << "a forced repeat fires again";

    const HatAsset trail = Accessory("spark", {"spark_lv1"});
    // The asset names no trail, so the test attaches one to see which states turn its particles on
    // and off.
    GameObject* trailGo = body->InitTrail(&trail);
    ASSERT_NE(trailGo, nullptr);
    auto emitting = [&] { return trailGo->GetComponentInChildren<ParticleSystem>(true)->emission.enabled; };
    int swimFast = anim->GetLayerIndex("SwimFast");
    view->SetFishState(FishState::Rush);
    EXPECT_TRUE(anim->GetBool("isRushing"));
    EXPECT_TRUE(emitting());
    // The layer weight is given 30 frames to reach exactly 1. Eating must then clear it at once,
    // as no frame is stepped before that check.
    rt.StepFrames(30);
    EXPECT_EQ(anim->GetLayerWeight(swimFast), 1.f) << "the rush mouth stays on until another state";
    view->SetFishState(FishState::Eat);
    EXPECT_TRUE(anim->GetBool("isRushing")) << "eating leaves the rush flag";
    EXPECT_TRUE(emitting()) << "eating leaves the trail";
    EXPECT_EQ(anim->GetLayerWeight(swimFast), 0.f);
    // Moving ends what eating left in place: the rush flag and the trail both go off.
    view->SetFishState(FishState::Move);
    EXPECT_FALSE(anim->GetBool("isRushing"));
    EXPECT_FALSE(emitting());

    // Scaled before the death, because the effect is expected to take the fish's size and position
    // at that moment.
    view->transform()->SetLocalScale({2.5f, 2.5f, 1});
    view->SetFishState(FishState::Dead);
    Pool* bitten = PoolManager::GetPoolByName("BittenEffect");
    ASSERT_NE(bitten, nullptr);
    int shown = 0;
    for (auto& go : bitten->pooledObjects) {
        if (!go || !go->activeSelf()) continue;
        ++shown;
        EXPECT_EQ(go->transform()->position(), body->transform()->position());
        EXPECT_EQ(go->transform()->localScale(), Vector3(2.5f, 2.5f, 1));
    }
    EXPECT_EQ(shown, 1);
    rt.StepFrames(60); // the effect hides itself
    for (auto& go : bitten->pooledObjects) EXPECT_FALSE(go && go->activeSelf());
}

TEST_F(FishView, SkeletalBodyStateTable) {
    FishRenderer* view = MakeFish("kraken", "krakenBoss");
    FishBody* body = view->GetFishBody();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->isSpine());
    SkeletonAnimation* skel = body->GetSkeletonAnimation();
    struct Row {
        FishState state;
        const char* animation;
        bool loop;
        GameObject* effect;
    };
    // Each row differs from the state before it, because an unforced repeat does nothing. Set-up
    // already leaves the body in Move, so the table does not begin with that state.
    const Row rows[] = {{FishState::Rush, "Swim_fast", true, body->EffectWaveFast.get()},
                        {FishState::Idle, "Idle", true, nullptr},
                        {FishState::Move, "Swim", true, body->EffectWaveSlow.get()},
                        {FishState::Eat, "Bite", false, nullptr},
                        {FishState::Dead, "Get_Hit", false, body->EffectSlash.get()}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.animation);
        view->SetFishState(r.state);
        EXPECT_EQ(skel->AnimationName, r.animation);
        EXPECT_EQ(skel->loop, r.loop);
        // At most one effect may be on. Where the row names none, the comparison is false for all
        // three, so each must be off.
        for (GameObject* fx : {body->EffectWaveSlow.get(), body->EffectWaveFast.get(), body->EffectSlash.get()})
            EXPECT_EQ(fx->activeSelf(), fx == r.effect);
    }
    // Playback has to be past zero first; otherwise a restart could not be told apart from no
    // change.
    rt.StepFrames(10);
    float t = skel->trackTime();
    ASSERT_GT(t, 0.f);
    view->SetFishState(FishState::Dead);
    EXPECT_EQ(skel->trackTime(), t) << "a repeat without force does nothing";
    view->SetFishState(FishState::Dead, true);
    EXPECT_EQ(skel->trackTime(), 0.f);
}

// ---- visual level ---------------------------------------------------------------------------

TEST_F(FishView, VisualLevelPicksTheLookAuraHatAndTrail) {
    FishRenderer* view = MakeFish("reef", "reef");
    FishBody* body = view->GetFishBody();
    // Joins the names of all active looks, so two shown together would read "lv2lv3" and fail the
    // comparison.
    auto shownLook = [&] {
        std::string name;
        for (auto& a : body->animatorByLevels)
            if (a->gameObject()->activeSelf()) name += a->gameObject()->name;
        return name;
    };
    const HatAsset cap = Accessory("cap", {"cap_lv1", "cap_lv2"});
    const HatAsset trail = Accessory("spark", {"spark_lv1"});
    GameObject* hat = body->InitHat(&cap);
    GameObject* trailGo = body->InitTrail(&trail);
    ASSERT_NE(hat, nullptr);
    ASSERT_NE(trailGo, nullptr);

    // Level 1 selects the second look and the cap's second template, so the hat is a new object.
    // The trail has one template, so the same object moves to the new look's anchor.
    body->SetLevel(1);
    EXPECT_EQ(shownLook(), "lv2");
    EXPECT_FALSE(body->auraEffect->activeSelf());
    EXPECT_NE(body->GetHat(), nullptr);
    EXPECT_NE(body->GetHat(), hat) << "another template rebuilds the hat";
    GameObject* second = body->GetHat();
    EXPECT_EQ(second->transform()->parent()->gameObject()->name, "HatAnchor");
    EXPECT_TRUE(second->transform()->IsChildOf(body->animatorByLevels[1]->transform()));
    Transform* anchor = body->animatorByLevels[1]->GetComponent<FishTrailParent>()->trailParent->transform();
    EXPECT_EQ(body->GetTrail()->transform()->parent(), anchor) << "the trail follows the look";

    // Level 5 is above the three looks and the two cap templates, so both use their last entry.
    // The hat keeps its template and therefore stays the same object under a new parent.
    body->SetLevel(5);
    EXPECT_EQ(shownLook(), "lv3");
    EXPECT_TRUE(body->auraEffect->activeSelf());
    EXPECT_EQ(body->GetAnimator(), body->animatorByLevels[2].get());
    EXPECT_EQ(body->GetHat(), second) << "the same template only moves the hat";
    EXPECT_TRUE(second->transform()->IsChildOf(body->animatorByLevels[2]->transform()));
    EXPECT_EQ(body->GetTrail(), trailGo);
    EXPECT_TRUE(trailGo->transform()->IsChildOf(body->animatorByLevels[2]->transform()));

    // Created only now, so that the levels above were chosen without the remote switch. With it
    // on, level 0 shows the second look.
    auto* flow = GameObject::Create("Flow")->AddComponent<GameService>();
    flow->SetEnabled(false); // no start-up: only its remote switches are read
    FirebaseConfig config;
    config.StartFromLv2 = true;
    flow->SetFirebaseRemoteConfig(config);
    body->SetLevel(0);
    EXPECT_EQ(shownLook(), "lv2");
}

TEST_F(FishView, SortingFollowsTheLooksTreeAndHatAsTheyAreNow) {
    FishBody* body = MakeFish("reef", "reef")->GetFishBody();
    Transform* look = body->GetAnimator()->transform();
    // Looks the sprite up again on each call, so it reads the current order and not a remembered
    // one.
    auto order = [&](const std::string& path) { return look->Find(path)->GetComponent<SpriteRenderer>()->sortingOrder; };
    body->UpdateSortingOrder(10);
    // This write and the sprite added next come after the first pass. The second pass must
    // overwrite the one and find the other, so it cannot rely on results kept from before.
    look->Find("Art/TailTip")->GetComponent<SpriteRenderer>()->sortingOrder = 3; // someone else's write
    auto* extra = GameObject::Create("Extra", look->Find("Art"))->AddComponent<SpriteRenderer>();
    const HatAsset cap = Accessory("cap", {"cap_lv1", "cap_lv2"});
    GameObject* hat = body->InitHat(&cap);
    ASSERT_NE(hat, nullptr);
    body->UpdateSortingOrder(20);
    struct Case {
        const char* path;
        int order;
    };
    // the first sprite walked takes the order, later ones one less, open mouths one more; marked ones keep theirs
    for (Case c : {Case{"Art/Body", 20}, Case{"Art/TailTip", 19}, Case{"Art/openmouth", 21}, Case{"Art/Belly", 12},
                   Case{"Art/Extra", 19}})
        EXPECT_EQ(order(c.path), c.order) << c.path;
    EXPECT_EQ(extra->sortingOrder, 19);
    for (Transform* child : hat->transform()->children()) {
        if (auto* s = child->GetComponent<SpriteRenderer>()) {
            // Hat sprites keep order 15 although the body was just given 20.
            EXPECT_EQ(s->sortingOrder, 15) << child->gameObject()->name;
        }
    }
}

TEST_F(FishView, ABodysColliderListFollowsItsTreeWhereverItHangs) {
    FishBody* body = MakeFish("reef", "reef")->GetFishBody();
    GameObject* go = body->gameObject();
    Transform* look = body->GetAnimator()->transform();
    GameObject* holder = GameObject::Create("Segment");
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Declared ahead of the steps, which capture it by reference. It stays null until the step
    // that creates the child, so the later steps depend on the order of the list.
    GameObject* added = nullptr;
    std::vector<Step> steps = {
        {"as built", [] {}},
        {"moved under another parent", [&] { body->transform()->SetParent(holder->transform(), false); }},
        {"a collider deep in a look", [&] { look->Find("Art/Body")->gameObject()->AddComponent<CircleCollider2D>(); }},
        {"a collider on the body itself", [&] { go->AddComponent<BoxCollider2D>(); }},
        {"a new child with a collider",
         [&] {
             added = GameObject::Create("Extra", body->transform());
             added->AddComponent<CircleCollider2D>();
         }},
        {"children reordered", [&] { added->transform()->SetAsFirstSibling(); }},
        {"a child hidden", [&] { added->SetActive(false); }},
        {"a deep collider destroyed",
         [&] { DestroyImmediate(look->Find("Art/Body")->GetComponent<CircleCollider2D>()); }},
        {"a child destroyed", [&] { DestroyImmediate(added); }},
        {"moved back", [&] { body->transform()->SetParent(nullptr, false); }},
    };
    // The changes add up from step to step, each altering the tree in another way. The list has to
    // match a fresh search after each of them.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Whole lists are compared, so order matters as well as content, and a hidden child's
        // collider still belongs in them.
        EXPECT_EQ(body->Colliders(), go->GetComponentsInChildren<Collider2D>(true));
        EXPECT_EQ(body->Colliders(), go->GetComponentsInChildren<Collider2D>(true)); // and when read again
    }
}

TEST_F(FishView, ABodyOffScreenWritesNoPoseRunsNoParticlesAndComesBackInStep) {
    // Both fish use the same asset and start together, so their tails swing in step. The one that
    // stays visible shows where the other should be after its absence.
    FishBody* stays = MakeFish("a", "reef")->GetFishBody();
    FishBody* leaves = MakeFish("b", "reef", {40, 0, 0})->GetFishBody();
    for (FishBody* b : {stays, leaves}) b->SetLevel(2); // the rich look, with its sparkles
    auto tail = [](FishBody* b) { return b->GetAnimator()->transform()->Find("Art/TailTip")->localEulerZ(); };
    auto* sparkle = leaves->GetAnimator()->transform()->Find("Art/Sparkle")->GetComponent<ParticleSystem>();
    for (int i = 0; i < 10; ++i) rt.Step(0.1f);
    ASSERT_GT(sparkle->particleCount(), 0);
    ASSERT_EQ(tail(leaves), tail(stays));

    leaves->SetOnScreen(false);
    EXPECT_EQ(sparkle->particleCount(), 0) << "dropped, not frozen where they were";
    float frozen = tail(leaves);
    // Seven frames move the visible tail away from the frozen pose, so an unchanged angle really
    // means that nothing was written.
    for (int i = 0; i < 7; ++i) rt.Step(0.1f);
    EXPECT_EQ(tail(leaves), frozen);
    EXPECT_NE(tail(stays), frozen);
    EXPECT_EQ(sparkle->particleCount(), 0);

    leaves->SetOnScreen(true);
    // No frame is stepped before this check. The pose must be written by the call itself and
    // include the 0.7 seconds that passed while the body was hidden.
    EXPECT_EQ(tail(leaves), tail(stays)) << "the pose of this moment, at once";
    for (int i = 0; i < 5; ++i) rt.Step(0.1f);
    EXPECT_EQ(tail(leaves), tail(stays));
    EXPECT_GT(sparkle->particleCount(), 0);

    leaves->SetOnScreen(false);
    // Init must bring the body back on screen even though its last owner left it hidden.
    leaves->Init(); // a new owner's body animates
    EXPECT_TRUE(leaves->IsOnScreen());
    EXPECT_FALSE(leaves->GetAnimator()->offScreen);
}

// ---- pool round trip and relays -------------------------------------------------------------

TEST_F(FishView, ReturnedBodyIsInertAndASecondSetUpTakesAFreshOne) {
    FishRenderer* a = MakeFish("a", "reef");
    FishBody* first = a->GetFishBody();
    ASSERT_NE(first, nullptr);
    int bodyHits = 0, mouthHits = 0;
    a->OnFishBodyCollider2D.Add([&](Collider2D*) { ++bodyHits; });
    a->OnMouthCollider2D.Add([&](Collider2D*) { ++mouthHits; });
    // Contacts are raised by hand with a null collider, which is enough here because the handlers
    // only count the calls.
    first->OnTriggerEnter2D(nullptr);
    first->GetMouth()->OnTriggerEnter2D(nullptr);
    EXPECT_EQ(bodyHits, 1);
    EXPECT_EQ(mouthHits, 1);

    a->ReturnToPool();
    EXPECT_EQ(a->GetFishBody(), nullptr);
    EXPECT_EQ(a->UserName, nullptr);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    int late = 0;
    // This handler is attached after the return, so its silence shows that the body itself ignores
    // contacts and has not merely lost its old listeners.
    first->OnContactEnterEvent.Add([&](Collider2D*) { ++late; });
    first->OnTriggerEnter2D(nullptr);
    first->GetMouth()->OnTriggerEnter2D(nullptr);
    FishState before = first->CurState();
    // Even a forced state is ignored while the body is back in its pool.
    first->SetState(FishState::Rush, true);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(mouthHits, 1);
    EXPECT_EQ(first->CurState(), before);

    FishRenderer* b = MakeFish("b", "reef");
    EXPECT_EQ(b->GetFishBody(), first) << "the free body is lent again";
    EXPECT_EQ(first->CurState(), FishState::Move);
    // The first fish is set up again while its former body belongs to the second. It has to take
    // another one and leave the lent body where it is.
    a->Init("a", "reef", false, "", 10, false);
    FishBody* fresh = a->GetFishBody();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(b->GetFishBody(), first);
    EXPECT_TRUE(first->transform()->IsChildOf(b->transform()));
    EXPECT_EQ(first->GetFishRenderer(), b);
}

TEST_F(FishView, TagsFollowTheFishAndGoBackToTheirPools) {
    FishRenderer* view = MakeFish("tagged", "reef", {1, 2, 0});
    ASSERT_NE(view->UserName, nullptr);
    ASSERT_NE(view->UserLevel, nullptr);
    EXPECT_EQ(view->UserName->NameText->text(), "tagged");
    EXPECT_EQ(view->UserLevel->levelText->text(), "1,234");
    EXPECT_EQ(view->UserLevel->gameObject()->name, "tagged_level");
    Camera* cam = EnvironmentManager::Instance()->GPCamera.get();
    // At scale 1 the level tag sits 1.75 units above the fish, which is 168 pixels at 96 pixels
    // per unit.
    Vector3 above = cam->WorldToScreenPoint({1, 2 + 1.75f, 0});
    EXPECT_NEAR(view->UserLevel->transform()->position().x, above.x, 1e-3f);
    EXPECT_NEAR(view->UserLevel->transform()->position().y, above.y, 1e-3f);
    view->OnScalePointChanged(50000);
    EXPECT_EQ(view->UserLevel->levelText->text(), "50,000");
    view->SetActiveUsername(false); // a hidden fish (after a win) leaves no tag on screen
    EXPECT_FALSE(view->UserName->NameText->enabled());
    EXPECT_FALSE(view->UserLevel->levelText->enabled());
    view->SetActiveUsername(true);
    EXPECT_TRUE(view->UserLevel->levelText->enabled());

    // a grown fish: the tags ease toward their new place and grow half as much
    view->transform()->SetLocalScale({3, 3, 1});
    // The tags ease to their place, so they get 30 frames and one pixel of tolerance.
    rt.StepFrames(30);
    // The offset grows with the fish: 1.75 * 3 = 5.25 units below it, at y = -3.25.
    Vector3 below = cam->WorldToScreenPoint({1, 2 - 1.75f * 3, 0});
    EXPECT_NEAR(view->UserName->transform()->position().y, below.y, 1.f);
    // The tag takes half of the fish's growth: 1 + (3 - 1) / 2 = 2.
    EXPECT_EQ(view->UserName->transform()->localScale(), Vector3(2, 2, 1));

    // Kept apart because the view drops its own reference when the tag goes back.
    FishName* name = view->UserName.get();
    view->ReturnUsernameToPool();
    EXPECT_EQ(view->UserName, nullptr);
    EXPECT_EQ(view->UserLevel, nullptr);
    EXPECT_FALSE(name->gameObject()->activeSelf());
    EXPECT_EQ(name->transform()->parent(), PoolManager::ObjectsContainerTransform());
}

TEST_F(FishView, NoCanvasOrUnknownBodyLeavesTheFishGoing) {
    // Removed before the fish is made, so its set-up finds no canvas; the fish still gets its
    // body.
    match->UIName.Reset();
    // Cleared so that messages from set-up cannot satisfy the checks below.
    Debug::ClearHistory();
    FishRenderer* view = MakeFish("plain", "reef");
    EXPECT_EQ(view->UserName, nullptr);
    EXPECT_EQ(view->UserLevel, nullptr);
    EXPECT_NE(view->GetFishBody(), nullptr);
    EXPECT_TRUE(Debug::HistoryContains("no name canvas"));

    FishRenderer* lost = MakeFish("lost", "nosuchfish");
    EXPECT_EQ(lost->GetFishBody(), nullptr);
    EXPECT_TRUE(Debug::HistoryContains("Didn't found this body: lost "));
    lost->SetFishState(FishState::Rush);
    EXPECT_TRUE(Debug::HistoryContains("FishBody is null in fish: lost"));

    HatAsset missing = Accessory("ghost", {"ghost_lv1"});
    EXPECT_EQ(view->GetFishBody()->InitHat(&missing), nullptr);
    EXPECT_EQ(view->GetFishBody()->InitTrail(&missing), nullptr);
    EXPECT_TRUE(Debug::HistoryContains("hat template is not registered: 'ghost_lv1'"));
}

// ---- off-screen sign ------------------------------------------------------------------------

TEST_F(FishView, SignShowsOnlyOutsideTheCameraRectangle) {
    GameObject* camGo = Camera::main()->gameObject();
    camGo->AddComponent<CameraController>();
    FishRenderer* view = MakeFish("far", "reef");
    // The cases below treat x and y as the centre and width and height as half the size, so the
    // right edge is at x + width. A fish exactly on an edge counts as inside.
    Rect bound = CameraController::Instance()->CameraBound();
    ASSERT_GT(bound.width, 0.f);
    struct Case {
        Vector3 at;
        bool sign;
    };
    for (Case c : {Case{{bound.x + bound.width, bound.y + bound.height, 0}, false},
                   Case{{bound.x - bound.width, bound.y, 0}, false},
                   Case{{bound.x + bound.width + 0.01f, bound.y, 0}, true}, Case{{0, -40, 0}, true}}) {
        view->transform()->SetPosition(c.at);
        // Called directly instead of stepping a frame, so that nothing else in the scene moves
        // between placing the fish and reading the sign.
        view->LateUpdate();
        EXPECT_EQ(view->SignTran->activeSelf(), c.sign) << c.at.x << "," << c.at.y;
        if (!c.sign) continue;
        Vector3 p = view->SignTran->transform()->position();
        // The sign is held at least half a unit inside the edge, however far away the fish is; the
        // last case lies 40 units down.
        EXPECT_LE(std::fabs(p.x - bound.x), bound.width - 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(p.y - bound.y), bound.height - 0.5f + 1e-4f);
        EXPECT_NEAR(view->SignTran->transform()->lossyScale().x, 1.f, 1e-5f);
    }
}

TEST_F(FishView, ParticlesNamedGlowInAnyCaseDrawAtFullSize) {
    FishBody* body = MakeFish("reef", "reef")->GetFishBody();
    Transform* look = body->GetAnimator()->transform();
    struct Case {
        const char* name;
        float size;
    };
    // The name needs "glow" somewhere in it, in any case, to get size 1. "Glo" is one letter short
    // and an empty name has no match, so both get 0.5.
    const Case cases[] = {{"Glow", 1},        {"fx_glow_ring", 1}, {"GLOWING", 1}, {"gLoW", 1},
                          {"Bubbles", 0.5f}, {"Glo", 0.5f},       {"", 0.5f}};
    std::vector<ParticleSystemRenderer*> made;
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.name, look);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Uses the renderer that came with the particle system if there is one, and adds one
        // otherwise, so each case has one renderer to check.
        made.push_back(ps->renderer() ? ps->renderer() : go->AddComponent<ParticleSystemRenderer>());
    }
    body->UpdateParticleScale();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_FLOAT_EQ(made[i]->maxParticleSize, cases[i].size) << cases[i].name;
}

} // namespace
