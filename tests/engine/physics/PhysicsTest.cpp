#include <gtest/gtest.h>

#include <box2d/b2_timer.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

namespace {

struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    void Note(const char* what, Collider2D* other) {
        if (log) log->push_back(gameObject()->name + ":" + what + ":" + (other ? other->gameObject()->name : "?"));
    }
    void OnTriggerEnter2D(Collider2D* o) override { Note("enter", o); }
    void OnTriggerStay2D(Collider2D* o) override { ++stays; }
    void OnTriggerExit2D(Collider2D* o) override { Note("exit", o); }
    void OnCollisionEnter2D(Collision2D* c) override { Note("hit", c->collider); }
    void OnCollisionExit2D(Collision2D* c) override { Note("unhit", c->collider); }
    int stays = 0;
};

// A pickup that sends itself back to the "pool" (deactivates) the moment something touches it.
struct ReturnToPool : Component {
    int enters = 0;
    void OnTriggerEnter2D(Collider2D*) override {
        ++enters;
        gameObject()->SetActive(false);
    }
};

struct PhysicsFixture : ::testing::Test {
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
    std::vector<std::string> log; // outlives the runtime, which reports exits as it tears down
    Runtime rt;

    GameObject* Mover(const std::string& name, Vector2 at, float radius, bool trigger, bool kinematic = true) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector3(at));
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        go->AddComponent<Recorder>()->log = &log;
        return go;
    }
    // A kinematic body standing at a point, with nothing else on it.
    static GameObject* KinematicBody(const std::string& name, Vector2 at) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector3(at));
        go->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        return go;
    }
    void Fixed(int n = 1) { rt.StepFrames(n, 0.02f); }
    bool Has(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
};

TEST_F(PhysicsFixture, TriggerEnterStayExitBetweenMovedKinematicBodies) {
    auto* a = Mover("a", {0, 0}, 0.5f, true);
    auto* b = Mover("b", {3, 0}, 0.5f, false);
    Fixed();
    EXPECT_TRUE(log.empty());

    struct Step {
        Vector2 bAt;
        std::vector<std::string> expect;
    };
    std::vector<Step> table = {
        {{0.8f, 0}, {"a:enter:b", "b:enter:a"}},
        {{0.6f, 0}, {}}, // still inside: stays only
        {{3.0f, 0}, {"a:exit:b", "b:exit:a"}},
    };
    for (auto& s : table) {
        log.clear();
        b->transform()->SetPosition(Vector3(s.bAt));
        Fixed();
        EXPECT_EQ(log, s.expect) << "b at " << s.bAt.x;
    }
    EXPECT_GE(a->GetComponent<Recorder>()->stays, 1);

    // MovePosition sweeps a kinematic body; contacts happen without touching the transform.
    log.clear();
    b->GetComponent<Rigidbody2D>()->MovePosition({0.5f, 0});
    Fixed();
    EXPECT_TRUE(Has("a:enter:b"));
    EXPECT_NEAR(b->transform()->position().x, 0.5f, 1e-3f);
}

// Stays go only where a component handles them; one added while a pair touches is heard from the next
// delivery on: on either object of the pair, on a collider's body object, or added by another pair's
// enter handler in the same step.
TEST_F(PhysicsFixture, StaysReachHandlersAddedWhileTouching) {
    struct Stays : Component {
        int n = 0;
        void OnTriggerStay2D(Collider2D*) override { ++n; }
    };
    struct AddsStaysTo : Component {
        GameObject* target = nullptr;
        void OnTriggerEnter2D(Collider2D*) override {
            if (!target->GetComponent<Stays>()) target->AddComponent<Stays>();
        }
    };
    // A kinematic trigger with no handlers, its collider on the object or on a child one unit ahead.
    auto quiet = [](const std::string& name, Vector2 at, bool onChild = false) {
        auto* go = KinematicBody(name, at);
        GameObject* holder = go;
        if (onChild) {
            holder = GameObject::Create(name + "Mouth", go->transform());
            holder->transform()->SetLocalPosition({1, 0, 0});
        }
        auto* c = holder->AddComponent<CircleCollider2D>();
        c->SetRadius(0.5f);
        c->SetIsTrigger(true);
        return go;
    };
    auto* a = quiet("a", {0, 0});
    auto* b = quiet("b", {0.5f, 0});
    auto* fish = quiet("fish", {10, 0}, true);
    quiet("x", {11.2f, 0});
    auto* c = quiet("c", {20, 0});
    quiet("d", {20.5f, 0});
    auto* e = quiet("e", {30, 0});
    e->AddComponent<AddsStaysTo>()->target = c;
    Fixed(2);
    auto stays = [](GameObject* go) { return go->GetComponent<Stays>() ? go->GetComponent<Stays>()->n : -1; };

    a->AddComponent<Stays>();
    Fixed();
    EXPECT_EQ(stays(a), 1);
    b->AddComponent<Stays>();
    Fixed();
    EXPECT_EQ(stays(a), 2);
    EXPECT_EQ(stays(b), 1);
    fish->AddComponent<Stays>();
    Fixed();
    EXPECT_EQ(stays(fish), 1) << "the mouth's stays reach its body's object";
    fish->GetComponent<Rigidbody2D>()->SetEnabled(false);
    Fixed(3);
    EXPECT_EQ(stays(fish), 1) << "not once the mouth has no body";
    fish->GetComponent<Rigidbody2D>()->SetEnabled(true);
    Fixed(3);
    EXPECT_EQ(stays(fish), 4) << "and again once it is back on it";
    e->transform()->SetPosition({20.2f, 0, 0});
    Fixed();
    EXPECT_EQ(stays(c), 1) << "a handler added by an enter hears the stays that follow it";
}

TEST_F(PhysicsFixture, PooledObjectLeavesAndReentersCleanly) {
    auto* a = Mover("a", {0, 0}, 0.5f, true);
    auto* b = Mover("b", {0.5f, 0}, 0.5f, true);
    Fixed();
    ASSERT_TRUE(Has("a:enter:b"));

    log.clear();
    b->SetActive(false); // back to the pool
    EXPECT_EQ(log, std::vector<std::string>{"a:exit:b"});
    Fixed(3);
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    b->transform()->SetPosition({5, 0, 0});
    b->SetActive(true); // reused far away: nothing touches
    Fixed();
    EXPECT_TRUE(log.empty());
    b->transform()->SetPosition({0.2f, 0, 0});
    Fixed();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter:b", "b:enter:a"}));
    (void)a;
}

TEST_F(PhysicsFixture, HandlerReturningObjectToPoolInsideContact) {
    auto* fish = Mover("fish", {0, 0}, 0.5f, true);
    std::vector<GameObject*> pickups;
    for (int i = 0; i < 3; ++i) {
        auto* p = Mover("p" + std::to_string(i), {0.3f * i, 0.1f}, 0.3f, true);
        p->AddComponent<ReturnToPool>();
        pickups.push_back(p);
    }
    Fixed();
    for (auto* p : pickups) {
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(p->GetComponent<ReturnToPool>()->enters, 1);
        EXPECT_TRUE(Has("fish:exit:" + p->name));
    }
    Fixed(2);
    // Destroying inside a handler is safe too.
    // Eating: the handler destroys what it touched, later or at once, with two victims in one step.
    struct Killer : Component {
        void OnTriggerEnter2D(Collider2D* o) override { DestroyImmediate(o->gameObject()); }
    };
    fish->AddComponent<Killer>();
    auto* victim = Mover("victim", {0.1f, 0}, 0.3f, true);
    Fixed(2);
    EXPECT_TRUE(Has("fish:exit:victim"));
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 2.f).size(), 1u);
    (void)victim;
}

TEST_F(PhysicsFixture, CollisionCallbacksReachColliderAndBodyObjects) {
    Physics2D::SetGravity({0, -10});
    auto* floor = GameObject::Create("floor");
    floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
    floor->AddComponent<Recorder>()->log = &log;
    auto* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0, 2, 0});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<Recorder>()->log = &log;
    auto* child = GameObject::Create("ballShape", ball->transform());
    child->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    child->AddComponent<Recorder>()->log = &log;
    rt.StepFrames(60, 1.f / 60);
    EXPECT_TRUE(Has("floor:hit:ballShape"));
    EXPECT_TRUE(Has("ballShape:hit:floor"));
    EXPECT_TRUE(Has("ball:hit:floor"));
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsFixture, OverlapAndRaycastWithLayerMasks) {
    int fish = LayerMask::NameToLayer("Fish"), trail = LayerMask::NameToLayer("Trail");
    ASSERT_GE(fish, 0);
    ASSERT_GE(trail, 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    auto make = [&](const std::string& name, Vector2 at, int layer, bool trigger) {
        auto* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(Vector3(at));
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(0.5f);
        c->SetIsTrigger(trigger);
        return go;
    };
    make("f1", {2, 0}, fish, true);
    make("f2", {1, 0}, fish, false);
    make("t1", {4, 0}, trail, false);
    make("d1", {-3, 0}, 0, false);

    struct Case {
        Vector2 at;
        float r;
        int mask;
        std::vector<std::string> names;
    };
    std::vector<Case> cases = {
        {{0, 0}, 10, kAllLayers, {"f2", "f1", "d1", "t1"}},
        {{0, 0}, 10, LayerMask::GetMask("Fish"), {"f2", "f1"}},
        {{0, 0}, 10, LayerMask::GetMask("Trail", "Default"), {"d1", "t1"}},
        {{4, 0}, 0.1f, LayerMask::GetMask("Fish"), {}},
        {{2.6f, 0}, 0.2f, kAllLayers, {"f1"}},
    };
    for (auto& c : cases) {
        std::vector<std::string> got;
        for (auto* col : Physics2D::OverlapCircleAll(c.at, c.r, c.mask)) got.push_back(col->gameObject()->name);
        EXPECT_EQ(got, c.names) << "at " << c.at.x << " r " << c.r;
    }
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 10, kAllLayers, 2).size(), 2u);
    Collider2D* buf[30];
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, 10, buf, 30, LayerMask::GetMask("Fish")), 2);
    ASSERT_NE(Physics2D::OverlapPoint({4.2f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({4.2f, 0})->gameObject()->name, "t1");
    EXPECT_EQ(Physics2D::OverlapPoint({4.2f, 0}, LayerMask::GetMask("Fish")), nullptr);

    struct Ray {
        Vector2 o, d;
        float dist;
        int mask;
        const char* first;
        float at;
    };
    std::vector<Ray> rays = {
        {{0, 0}, {1, 0}, 100, kAllLayers, "f2", 0.5f},
        {{0, 0}, {1, 0}, 100, LayerMask::GetMask("Trail"), "t1", 3.5f},
        {{0, 0}, {1, 0}, 3, LayerMask::GetMask("Trail"), nullptr, 0},
        {{0, 0}, {-1, 0}, 100, LayerMask::GetMask("Fish"), nullptr, 0},
        {{4, 0}, {1, 0}, 1, LayerMask::GetMask("Trail"), "t1", 0}, // starts inside
        {{0, 0}, {0, 0}, 10, kAllLayers, nullptr, 0},              // no direction
    };
    for (auto& r : rays) {
        RaycastHit2D hit = Physics2D::Raycast(r.o, r.d, r.dist, r.mask);
        if (!r.first) {
            EXPECT_FALSE(hit) << r.o.x << "," << r.d.x;
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject()->name, r.first);
        EXPECT_NEAR(hit.distance, r.at, 1e-3f);
    }
    EXPECT_EQ(Physics2D::RaycastAll({-10, 0}, {1, 0}, 100).size(), 4u);

    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 10, LayerMask::GetMask("Fish")).size(), 1u);
    Physics2D::queriesHitTriggers = true;
}

// The single ray stops looking once something is nearer than the rest could be; it must still answer
// what the full list puts first: ties by age, a collider holding the start before its own pieces' hits,
// pieces of one collider, triggers and masks.
TEST_F(PhysicsFixture, RaycastAnswersTheFirstOfTheFullList) {
    int fish = LayerMask::NameToLayer("Fish");
    auto circle = [&](const std::string& name, Vector2 at, float r, int layer = 0, bool trigger = false) {
        auto* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(Vector3(at));
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(r);
        c->SetIsTrigger(trigger);
        return c;
    };
    Collider2D* older = circle("older", {3, 0}, 0.5f);
    Collider2D* twin = circle("twin", {3, 0}, 0.5f); // the same shape in the same place
    circle("trigger", {1.5f, 0.2f}, 0.4f, fish, true);
    circle("big", {0, 3}, 1.5f, fish);
    circle("inner", {0, 3}, 0.5f);
    // Twelve corners: one collider made of several Box2D pieces.
    std::vector<Vector2> ring;
    for (int i = 0; i < 12; ++i) {
        float a = i * 6.2831853f / 12;
        ring.push_back({1.2f * std::cos(a), 1.2f * std::sin(a)});
    }
    auto* wheel = GameObject::Create("wheel");
    wheel->transform()->SetPosition({-3, -1, 0});
    wheel->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    wheel->AddComponent<PolygonCollider2D>()->SetPoints(ring);
    auto* wall = GameObject::Create("wall");
    wall->AddComponent<EdgeCollider2D>()->SetPoints({{-5, -4}, {5, -4}});
    Fixed();

    auto same = [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.collider == b.collider && a.point.x == b.point.x && a.point.y == b.point.y &&
               a.normal.x == b.normal.x && a.normal.y == b.normal.y && a.distance == b.distance &&
               a.fraction == b.fraction;
    };
    int checked = 0, hits = 0;
    for (bool startIn : {true, false})
        for (bool triggers : {true, false})
            for (int mask : {kAllLayers, LayerMask::GetMask("Default"), LayerMask::GetMask("Fish")}) {
                Physics2D::queriesStartInColliders = startIn;
                Physics2D::queriesHitTriggers = triggers;
                for (float x = -5; x <= 5; x += 0.5f)
                    for (float y = -5; y <= 5; y += 0.5f)
                        for (int k = 0; k < 8; ++k) {
                            float a = k * 6.2831853f / 8 + 0.1f;
                            Vector2 o{x, y}, d{std::cos(a), std::sin(a)};
                            for (float dist : {0.7f, 3.f, 100.f}) {
                                auto all = Physics2D::RaycastAll(o, d, dist, mask);
                                RaycastHit2D one = Physics2D::Raycast(o, d, dist, mask);
                                ++checked;
                                if (all.empty()) {
                                    EXPECT_FALSE(one) << x << "," << y << " dir " << k;
                                    continue;
                                }
                                ++hits;
                                EXPECT_TRUE(same(one, all.front()))
                                    << x << "," << y << " dir " << k << " dist " << dist << ": "
                                    << (one ? one.collider->gameObject()->name : "none") << " against "
                                    << all.front().collider->gameObject()->name;
                            }
                        }
            }
    Physics2D::queriesStartInColliders = true;
    Physics2D::queriesHitTriggers = true;
    EXPECT_GT(hits, checked / 4);
    // Equal fractions go to the older collider, from either side.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, LayerMask::GetMask("Default")).collider, older);
    EXPECT_EQ(Physics2D::Raycast({6, 0}, {-1, 0}, 10).collider, older);
    // Starting inside both: the older one, at the start, facing back.
    RaycastHit2D inside = Physics2D::Raycast({3, 0.1f}, {0, 1}, 10);
    EXPECT_EQ(inside.collider, older);
    EXPECT_EQ(inside.distance, 0);
    EXPECT_EQ(inside.normal.y, -1);
    (void)twin;
}

// One entry a collider (a many-cornered one is several Box2D pieces), its box around all of them,
// only on the layers asked for, triggers only when queries hit them.
TEST_F(PhysicsFixture, BoundsInAreaGivesEachColliderOnceWithItsWholeBox) {
    int fish = LayerMask::NameToLayer("Fish");
    auto place = [&](const std::string& name, Vector2 at, int layer) {
        auto* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(Vector3(at));
        return go;
    };
    std::vector<Vector2> ring;
    for (int i = 0; i < 12; ++i) {
        float a = i * 6.2831853f / 12;
        ring.push_back({2 * std::cos(a), 2 * std::sin(a)});
    }
    auto* wheel = place("wheel", {5, 5}, fish)->AddComponent<PolygonCollider2D>();
    wheel->SetPoints(ring);
    auto* ball = place("ball", {-3, 0}, fish)->AddComponent<CircleCollider2D>();
    auto* sensor = place("sensor", {0, -3}, fish)->AddComponent<CircleCollider2D>();
    sensor->SetIsTrigger(true);
    place("rock", {0, 0}, 0)->AddComponent<CircleCollider2D>();
    Fixed();

    std::vector<ColliderBounds> out;
    auto names = [&] {
        std::vector<std::string> got;
        for (auto& b : out) got.push_back(b.collider->gameObject()->name);
        std::sort(got.begin(), got.end());
        return got;
    };
    Physics2D::BoundsInArea({-100, -100}, {100, 100}, out, LayerMask::GetMask("Fish"));
    EXPECT_EQ(names(), (std::vector<std::string>{"ball", "sensor", "wheel"}));
    for (auto& b : out)
        if (b.collider == wheel) {
            EXPECT_NEAR(b.min.x, 3, 0.02f);
            EXPECT_NEAR(b.max.x, 7, 0.02f);
            EXPECT_NEAR(b.min.y, 3, 0.02f);
            EXPECT_NEAR(b.max.y, 7, 0.02f);
        }
    Physics2D::BoundsInArea({-4, -1}, {-2, 1}, out); // only the ball's box is in there
    EXPECT_EQ(names(), (std::vector<std::string>{"ball"}));
    EXPECT_EQ(out[0].collider, ball);
    Physics2D::queriesHitTriggers = false;
    Physics2D::BoundsInArea({-100, -100}, {100, 100}, out);
    Physics2D::queriesHitTriggers = true;
    EXPECT_EQ(names(), (std::vector<std::string>{"ball", "rock", "wheel"}));
}

TEST_F(PhysicsFixture, IgnoredLayersMakeNoContacts) {
    int trail = LayerMask::NameToLayer("Trail"), head = LayerMask::NameToLayer("TrailHead");
    auto* a = Mover("a", {0, 0}, 0.5f, true);
    auto* b = Mover("b", {0.5f, 0}, 0.5f, true);
    a->layer = trail;
    b->layer = head;
    Physics2D::IgnoreLayerCollision(trail, head);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(head, trail));
    Fixed(2);
    EXPECT_TRUE(log.empty());
    Physics2D::IgnoreLayerCollision(trail, head, false);
    Fixed();
    EXPECT_TRUE(Has("a:enter:b"));
    // A layer changed at run time is filtered again.
    log.clear();
    Physics2D::IgnoreLayerCollision(trail, 0);
    b->layer = 0;
    Fixed();
    EXPECT_TRUE(Has("a:exit:b"));
    // Still heard once the world's lists closed the gaps of colliders made before them and switched off.
    std::vector<GameObject*> fillers;
    for (int i = 0; i < 40; ++i) fillers.push_back(Mover("filler", {50.f + 3.f * i, 0}, 0.5f, true));
    auto* c = Mover("c", {0, 0}, 0.5f, true);
    Fixed();
    for (auto* f : fillers) f->SetActive(false);
    Fixed();
    log.clear();
    c->layer = trail;
    b->layer = head;
    Fixed();
    EXPECT_TRUE(Has("a:enter:b"));
    EXPECT_TRUE(Has("c:enter:a"));
    EXPECT_FALSE(Has("c:exit:b"));
}

TEST_F(PhysicsFixture, EdgeRebuiltAtRunTimeStopsFallingCircle) {
    Physics2D::SetGravity({0, -10});
    auto* ball = Mover("ball", {0, 3}, 0.25f, false, false);
    auto* line = GameObject::Create("line");
    auto* edge = line->AddComponent<EdgeCollider2D>();
    edge->SetPoints({{5, -1}, {6, -1}}); // off to the side: the ball passes by
    rt.StepFrames(30, 1.f / 60);
    float y = ball->transform()->position().y;
    EXPECT_LT(y, 2.8f);
    edge->SetPoints({{-2, 0}, {0, 0}, {2, 0}});
    rt.StepFrames(120, 1.f / 60);
    EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.05f);
    EXPECT_TRUE(Has("ball:hit:line"));

    // Disabling the edge drops the ball through.
    edge->SetEnabled(false);
    rt.StepFrames(30, 1.f / 60);
    EXPECT_LT(ball->transform()->position().y, -0.5f);
}

TEST_F(PhysicsFixture, HingeKeepsBodyAtAnchorAndFixedJointHolds) {
    Physics2D::SetGravity({0, -10});
    auto* arm = GameObject::Create("arm");
    arm->transform()->SetPosition({1, 0, 0});
    auto* rb = arm->AddComponent<Rigidbody2D>();
    arm->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
    auto* hinge = arm->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({-1, 0}); // left end, pinned to the world at (0, 0)
    rt.StepFrames(120, 1.f / 60);
    Vector3 pin = arm->transform()->TransformPoint({-1, 0, 0});
    EXPECT_NEAR(pin.x, 0, 0.02f);
    EXPECT_NEAR(pin.y, 0, 0.02f);
    EXPECT_LT(arm->transform()->position().y, -0.5f); // swung down
    EXPECT_GT(std::fabs(rb->angularVelocity()) + std::fabs(arm->transform()->eulerZ()), 1.f);

    auto* block = GameObject::Create("block");
    block->transform()->SetPosition({5, 5, 0});
    block->AddComponent<Rigidbody2D>();
    block->AddComponent<BoxCollider2D>();
    block->AddComponent<FixedJoint2D>(); // welded to the world where it stands
    rt.StepFrames(60, 1.f / 60);
    EXPECT_NEAR(block->transform()->position().y, 5, 0.02f);
}

TEST_F(PhysicsFixture, FixedStepFollowsTimeScaleAndRuntimeChanges) {
    Physics2D::SetGravity({0, 0});
    auto* go = Mover("m", {0, 0}, 0.5f, false, false);
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});
    rt.StepFrames(50, 0.02f); // 1 s
    EXPECT_NEAR(go->transform()->position().x, 1.0f, 0.03f);
    Time::SetTimeScale(0.5f);
    Time::SetFixedDeltaTime(0.02f * 0.5f);
    rt.StepFrames(50, 0.02f); // 1 s real, 0.5 s game
    EXPECT_NEAR(go->transform()->position().x, 1.5f, 0.03f);

    // Radius changed at run time, then the collider switched off and on.
    auto* c = go->GetComponent<CircleCollider2D>();
    c->SetRadius(2);
    Fixed();
    EXPECT_EQ(Physics2D::OverlapPoint({3.2f, 0}), c);
    c->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({3.2f, 0}), nullptr);
    c->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({3.2f, 0}), c);
}

TEST_F(PhysicsFixture, AreaEffectorPushesBodiesInside) {
    Physics2D::SetGravity({0, 0});
    auto* area = GameObject::Create("current");
    auto* box = area->AddComponent<BoxCollider2D>();
    box->SetSize({10, 10});
    box->SetIsTrigger(true);
    auto* eff = area->AddComponent<AreaEffector2D>();
    eff->forceAngle = 90;
    eff->forceMagnitude = 5;
    auto* fish = Mover("fish", {0, 0}, 0.3f, false, false);
    auto* outside = Mover("outside", {20, 0}, 0.3f, false, false);
    rt.StepFrames(30, 0.02f);
    EXPECT_GT(fish->GetComponent<Rigidbody2D>()->velocity().y, 1.f);
    EXPECT_NEAR(outside->GetComponent<Rigidbody2D>()->velocity().y, 0.f, 1e-5f);
    // The area's effector swapped for one pushing the other way while the fish is inside: the new one pushes.
    const float up = fish->GetComponent<Rigidbody2D>()->velocity().y;
    DestroyImmediate(eff);
    auto* down = area->AddComponent<AreaEffector2D>();
    down->forceAngle = -90;
    down->forceMagnitude = 5;
    rt.StepFrames(10, 0.02f);
    EXPECT_LT(fish->GetComponent<Rigidbody2D>()->velocity().y, up - 0.5f);
}

} // namespace

TEST_F(PhysicsFixture, RadiusChangeKeepsTheContactAndHandlersMayDestroyOthers) {
    auto* a = Mover("a", {0, 0}, 0.5f, true);
    Mover("b", {0.5f, 0}, 0.5f, false);
    Fixed();
    ASSERT_TRUE(Has("a:enter:b"));
    log.clear();
    // Growing the mouth rebuilds its fixture each step; the touching pair must not blink out and back.
    for (int i = 0; i < 5; ++i) {
        a->GetComponent<CircleCollider2D>()->SetRadius(0.5f + 0.1f * i);
        Fixed();
    }
    EXPECT_TRUE(log.empty()) << log.size() << " " << (log.empty() ? "" : log[0]);
    log.clear();
    a->GetComponent<CircleCollider2D>()->SetEnabled(false);
    Fixed();
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit:b", "b:exit:a"}));
    log.clear();
    a->GetComponent<CircleCollider2D>()->SetEnabled(true);
    Fixed();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter:b", "b:enter:a"}));

    // Eating: the handler destroys what it touched, later or at once, with two victims in one step.
    struct Killer : Component {
        bool now = false;
        void OnTriggerEnter2D(Collider2D* o) override {
            if (now) DestroyImmediate(o->gameObject());
            else Destroy(o->gameObject());
        }
    };
    for (bool now : {false, true}) {
        auto* k = Mover("k", {10, 0}, 0.5f, true);
        k->AddComponent<Killer>()->now = now;
        auto* v1 = Mover("v1", {10.3f, 0}, 0.3f, false);
        auto* v2 = Mover("v2", {9.7f, 0}, 0.3f, false);
        Ref<GameObject> r1(v1), r2(v2);
        Fixed(3);
        EXPECT_FALSE(r1);
        EXPECT_FALSE(r2);
        DestroyImmediate(k);
        Fixed();
    }
}

TEST_F(PhysicsFixture, KinematicBodiesMeetStaticTriggersAndAreNotPushed) {
    Physics2D::SetGravity({0, 0});
    // A trigger zone with no body, a solid kinematic gate leaf and a wall.
    auto* zone = GameObject::Create("zone");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->SetSize({2, 2});
    box->SetIsTrigger(true);
    zone->AddComponent<Recorder>()->log = &log;
    auto* wall = GameObject::Create("wall");
    wall->transform()->SetPosition({0, 5, 0});
    wall->AddComponent<BoxCollider2D>()->SetSize({4, 1});
    wall->AddComponent<Recorder>()->log = &log;
    auto* gate = Mover("gate", {5, 0}, 0.5f, false);
    Fixed();
    EXPECT_TRUE(log.empty());

    gate->GetComponent<Rigidbody2D>()->MovePosition({0.5f, 0});
    Fixed();
    EXPECT_EQ(log, (std::vector<std::string>{"zone:enter:gate", "gate:enter:zone"}));

    // Into the wall: two non-dynamic solids overlap without events and without pushing.
    log.clear();
    gate->transform()->SetPosition({0, 4.8f, 0});
    Fixed(3);
    EXPECT_FALSE(Has("gate:hit:wall"));
    EXPECT_NEAR(gate->transform()->position().y, 4.8f, 1e-4f);

    // A dynamic ball thrown at the gate stops against it; the gate holds its place and its velocity.
    gate->transform()->SetPosition({10, 0, 0});
    auto* ball = Mover("ball", {7, 0}, 0.3f, false, false);
    ball->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
    Fixed(20);
    EXPECT_TRUE(Has("ball:hit:gate"));
    EXPECT_TRUE(Has("gate:hit:ball"));
    EXPECT_LT(ball->transform()->position().x, 9.25f);
    EXPECT_LT(ball->GetComponent<Rigidbody2D>()->velocity().x, 0.01f);
    EXPECT_NEAR(gate->transform()->position().x, 10, 1e-3f);
    EXPECT_NEAR(gate->GetComponent<Rigidbody2D>()->velocity().magnitude(), 0, 1e-4f);
}

TEST_F(PhysicsFixture, QueriesSeeMovesMadeSinceTheLastStep) {
    auto* fish = Mover("fish", {0, 0}, 0.5f, true);
    auto* mouth = GameObject::Create("mouth", fish->transform());
    mouth->transform()->SetLocalPosition({1, 0, 0});
    auto* m = mouth->AddComponent<CircleCollider2D>();
    m->SetRadius(0.2f);
    m->SetIsTrigger(true);
    Fixed();
    Collider2D* found[4];
    struct Case {
        const char* what;
        std::function<void()> move;
        Vector2 at;
        Collider2D* expect;
    };
    std::vector<Case> cases = {
        {"body moved",
         [&] {
             fish->transform()->SetPosition({5, 0, 0});
         },
         {6, 0},
         m},
        {"body turned", [&] { fish->transform()->SetEulerZ(90); }, {5, 1}, m},
        {"mouth moved on the body",
         [&] {
             mouth->transform()->SetLocalPosition({2, 0, 0});
         },
         {5, 2},
         m},
        {"body grown",
         [&] {
             fish->transform()->SetLocalScale({2, 2, 1});
         },
         {5, 4},
         m},
    };
    auto* body = fish->GetComponent<CircleCollider2D>();
    for (auto& c : cases) {
        c.move();
        ASSERT_EQ(Physics2D::OverlapCircleNonAlloc(c.at, 0.05f, found, 4), 1) << c.what;
        EXPECT_EQ(found[0], c.expect) << c.what;
        // Nearest first, measured from where the transforms stand now: just either side of halfway
        // between the fish and its mouth the order turns.
        Vector2 from(fish->transform()->position()), to(mouth->transform()->position());
        for (auto [share, first] : {std::pair<float, Collider2D*>{0.45f, body}, {0.55f, m}}) {
            ASSERT_EQ(Physics2D::OverlapCircleNonAlloc(from + (to - from) * share, 20, found, 4), 2) << c.what;
            EXPECT_EQ(found[0], first) << c.what << " at " << share;
        }
    }
    // Nearest first, cut at the buffer's size.
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({5, 0}, 10, found, 1), 1);
    EXPECT_EQ(found[0], fish->GetComponent<CircleCollider2D>());
}

// A fish as the match builds it: the body on the root, the mouth two links down under a turning view.
TEST_F(PhysicsFixture, TurningTheViewReshapesTheMouthInPlaceAndKeepsItsContacts) {
    auto* fish = Mover("fish", {0, 0}, 0.5f, true);
    auto* view = GameObject::Create("view", fish->transform());
    auto* mouthGo = GameObject::Create("mouth", view->transform());
    mouthGo->transform()->SetLocalPosition({1, 0, 0});
    auto* mouth = mouthGo->AddComponent<CircleCollider2D>();
    mouth->SetRadius(0.2f);
    mouth->SetIsTrigger(true);
    mouthGo->AddComponent<Recorder>()->log = &log;
    Mover("food", {1.2f, 0}, 0.1f, true);
    Fixed();
    ASSERT_TRUE(Has("mouth:enter:food"));
    Collider2D* found[4];
    auto mouthAt = [&](Vector2 p) {
        int n = Physics2D::OverlapCircleNonAlloc(p, 0.05f, found, 4);
        return std::find(found, found + n, mouth) != found + n;
    };

    struct Case {
        const char* what;
        std::function<void()> change;
        long rebuilt, reshaped; // expected growth of the world's counts
        Vector2 mouthAt;
        std::vector<std::string> events;
    };
    std::vector<Case> cases = {
        {"view turned a little: still on the food", [&] { view->transform()->SetLocalEulerZ(10); }, 0, 1,
         {0.985f, 0.174f}, {}},
        {"the same pose set again", [&] {
             view->transform()->SetLocalEulerZ(10);
             view->transform()->SetLocalScale({1, 1, 1});
         }, 0, 0, {0.985f, 0.174f}, {}},
        {"the fish swims and turns", [&] {
             fish->transform()->SetPosition({0.1f, 0, 0});
             fish->transform()->SetEulerZ(-10);
         }, 0, 0, {1.1f, 0}, {}},
        {"view turned away: the mouth leaves in this step", [&] { view->transform()->SetLocalEulerZ(100); }, 0, 1,
         {0.1f, 1}, {"mouth:exit:food", "fish:exit:food", "food:exit:mouth"}},
        {"turned back: it meets the food again in this step", [&] { view->transform()->SetLocalEulerZ(10); }, 0, 1,
         {1.1f, 0}, {"mouth:enter:food", "fish:enter:food", "food:enter:mouth"}},
        {"mouth grown", [&] { mouth->SetRadius(0.3f); }, 0, 1, {1.35f, 0}, {}},
    };
    for (auto& c : cases) {
        PhysicsStepStats before = Physics2D::lastStepStats();
        log.clear();
        c.change();
        Fixed();
        const PhysicsStepStats& after = Physics2D::lastStepStats();
        EXPECT_EQ(after.fixtureRebuilds - before.fixtureRebuilds, c.rebuilt) << c.what;
        EXPECT_EQ(after.shapeUpdates - before.shapeUpdates, c.reshaped) << c.what;
        EXPECT_TRUE(mouthAt(c.mouthAt)) << c.what;
        EXPECT_EQ(log, c.events) << c.what;
    }
}

// Colliders go to the nearest body above them as bodies come and go, however deep they sit.
TEST_F(PhysicsFixture, CollidersFollowTheNearestBodyAsBodiesComeAndGo) {
    auto* fish = Mover("fish", {0, 0}, 0.5f, true);
    auto* fishBody = fish->GetComponent<Rigidbody2D>();
    auto* view = GameObject::Create("view", fish->transform());
    auto* deep = GameObject::Create("deep", GameObject::Create("link", view->transform())->transform());
    auto* deepCollider = deep->AddComponent<CircleCollider2D>();
    auto* rider = GameObject::Create("rider", view->transform());
    auto* riderBody = rider->AddComponent<Rigidbody2D>();
    riderBody->SetBodyType(RigidbodyType2D::Kinematic);
    auto* riderCollider = GameObject::Create("seat", rider->transform())->AddComponent<CircleCollider2D>();
    auto* fishCollider = fish->GetComponent<CircleCollider2D>();
    Fixed();

    struct Case {
        const char* what;
        std::function<void()> change;
        Rigidbody2D *fishOwner, *deepOwner, *riderOwner;
    };
    std::vector<Case> cases = {
        {"as built", [] {}, fishBody, fishBody, riderBody},
        {"the fish's body off", [&] { fishBody->SetEnabled(false); }, nullptr, nullptr, riderBody},
        {"the rider's body off too", [&] { riderBody->SetEnabled(false); }, nullptr, nullptr, nullptr},
        {"the fish's body back", [&] { fishBody->SetEnabled(true); }, fishBody, fishBody, fishBody},
        {"the rider's body back", [&] { riderBody->SetEnabled(true); }, fishBody, fishBody, riderBody},
        {"the fish pooled and reused", [&] {
             fish->SetActive(false);
             fish->SetActive(true);
         }, fishBody, fishBody, riderBody},
    };
    for (auto& c : cases) {
        c.change();
        Fixed();
        EXPECT_EQ(fishCollider->attachedRigidbody(), c.fishOwner) << c.what;
        EXPECT_EQ(deepCollider->attachedRigidbody(), c.deepOwner) << c.what;
        EXPECT_EQ(riderCollider->attachedRigidbody(), c.riderOwner) << c.what;
    }
    // A scaled body scales the collider on its own object too (that collider hears no moves of its own).
    fish->transform()->SetLocalScale({3, 3, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({1.4f, 0}), fishCollider);
}

// A body leaving hands its colliders over whatever the tree holds: one collider below it, several, one
// moved out of its tree just before, one switched off first (the world holds no body below another).
TEST_F(PhysicsFixture, ABodyLeavingLeavesItsCollidersWhereTheyStand) {
    struct Case {
        const char* what;
        int colliders;
        std::function<void(GameObject* body, std::vector<CircleCollider2D*>&)> before; // run before it leaves
        std::vector<Vector2> standAt; // where each collider answers after the step
    };
    const Vector2 out{0, 30};
    std::vector<Case> cases = {
        {"one below", 1, [](GameObject*, auto&) {}, {{1, 0}}},
        {"two below", 2, [](GameObject*, auto&) {}, {{1, 0}, {2, 0}}},
        {"one moved out first", 2, [&](GameObject*, auto& cs) {
             cs[0]->transform()->SetParent(nullptr);
             cs[0]->transform()->SetPosition(Vector3(out));
         }, {out, {2, 0}}},
        {"one switched off first", 2, [](GameObject*, auto& cs) { cs[1]->SetEnabled(false); }, {{1, 0}}},
    };
    float x = 0;
    for (auto& c : cases) {
        x += 100;
        auto* body = KinematicBody(c.what, {x, 0});
        auto* rb = body->GetComponent<Rigidbody2D>();
        std::vector<CircleCollider2D*> cs;
        for (int i = 0; i < c.colliders; ++i) {
            auto* part = GameObject::Create("part", GameObject::Create("link", body->transform())->transform());
            part->transform()->SetLocalPosition({float(i + 1), 0, 0});
            cs.push_back(part->AddComponent<CircleCollider2D>());
            cs.back()->SetRadius(0.25f);
        }
        Fixed();
        for (auto* col : cs) EXPECT_EQ(col->attachedRigidbody(), rb) << c.what;
        c.before(body, cs);
        rb->SetEnabled(false);
        Fixed();
        for (size_t i = 0; i < c.standAt.size(); ++i) {
            Vector2 at = c.standAt[i] == out ? out : c.standAt[i] + Vector2(x, 0);
            EXPECT_EQ(cs[i]->attachedRigidbody(), nullptr) << c.what << " " << i;
            EXPECT_EQ(Physics2D::OverlapPoint(at), cs[i]) << c.what << " " << i;
        }
        // Back on its body, each collider in the tree is on it again.
        rb->SetEnabled(true);
        Fixed();
        for (size_t i = 0; i < c.standAt.size(); ++i)
            EXPECT_EQ(cs[i]->attachedRigidbody(), c.standAt[i] == out ? nullptr : rb) << c.what << " back " << i;
    }
}

// A body's own colliders are found for a scale change however the world's list was laid out: made
// between another body's, with gaps left by colliders switched off, and added after the gaps closed.
TEST_F(PhysicsFixture, ScalingABodyReshapesEachOfItsOwnCollidersOnly) {
    auto ring = [](GameObject* go, Vector2 offset) {
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(0.25f);
        c->SetOffset(offset);
        return c;
    };
    GameObject* a = KinematicBody("a", {0, 0});
    GameObject* b = KinematicBody("b", {10, 0});
    auto* a1 = ring(a, {1, 0});
    auto* b1 = ring(b, {1, 0});
    auto* a2 = ring(a, {0, 1});
    auto* b2 = ring(b, {0, 1});
    std::vector<Collider2D*> fillers; // enough gaps for the list to be compacted
    for (int i = 0; i < 40; ++i) fillers.push_back(ring(GameObject::Create("filler"), {-20, float(i)}));
    Fixed();
    b1->SetEnabled(false);
    a1->SetEnabled(false);
    for (auto* f : fillers) f->SetEnabled(false);
    Fixed(); // the gaps close
    a1->SetEnabled(true);
    auto* a3 = ring(a, {-1, 0});
    Fixed();
    a->transform()->SetLocalScale({2, 2, 1});
    b->transform()->SetLocalScale({0.5f, 0.5f, 1});
    struct Probe {
        Vector2 at;
        Collider2D* expect;
    };
    for (const Probe& p : std::vector<Probe>{{{2.4f, 0}, a1}, {{0, 2.4f}, a2}, {{-2.4f, 0}, a3}, {{10, 0.6f}, b2}})
        EXPECT_EQ(Physics2D::OverlapPoint(p.at), p.expect) << p.at.x << "," << p.at.y;
    EXPECT_EQ(Physics2D::OverlapPoint({10, 1}), nullptr); // b's ring moved in with the shrink
}

// A resting pick-up sleeps (so a field of them costs the step nothing), yet meets whatever comes to it.
TEST_F(PhysicsFixture, RestingPickupsSleepYetMeetWhatComesToThem) {
    const int pickups = 8, zones = 9, shut = 10;
    Physics2D::IgnoreLayerCollision(pickups, shut);
    auto zone = [this](Vector2 at, float radius) {
        auto* go = GameObject::Create("zone");
        go->transform()->SetPosition(Vector3(at));
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(radius);
        c->SetIsTrigger(true);
        go->AddComponent<Recorder>()->log = &log;
        go->layer = zones;
        return go;
    };
    struct Case {
        const char* name;
        // Set up beside the sleeping pick-up at `o`; then `come` brings it and one step runs.
        std::function<GameObject*(Vector2 o, GameObject* pickup)> before;
        std::function<void(GameObject* pickup, GameObject* there)> come;
    };
    std::vector<Case> table = {
        {"a fish swims in", [&](Vector2 o, GameObject*) { return Mover("zone", o + Vector2(4, 0), 0.3f, true); },
         [](GameObject* p, GameObject* fish) { fish->transform()->SetPosition(p->transform()->position()); }},
        {"a zone appears on it", [](Vector2, GameObject*) { return nullptr; },
         [&](GameObject* p, GameObject*) { zone(Vector2(p->transform()->position()), 0.5f); }},
        {"a zone grows onto it", [&](Vector2 o, GameObject*) { return zone(o + Vector2(1.5f, 0), 0.5f); },
         [](GameObject*, GameObject* z) { z->GetComponent<CircleCollider2D>()->SetRadius(1.4f); }},
        {"a zone moves onto it", [&](Vector2 o, GameObject*) { return zone(o + Vector2(4, 0), 0.5f); },
         [](GameObject* p, GameObject* z) { z->transform()->SetPosition(p->transform()->position()); }},
        {"a zone on it takes a layer it meets",
         [&](Vector2 o, GameObject*) {
             auto* z = zone(o, 0.5f);
             z->layer = shut;
             return z;
         },
         [&](GameObject*, GameObject* z) { z->layer = zones; }},
        {"it comes back into the world on a zone",
         [&](Vector2 o, GameObject* p) {
             p->GetComponent<Rigidbody2D>()->SetSimulated(false);
             return zone(o, 0.5f);
         },
         [](GameObject* p, GameObject*) { p->GetComponent<Rigidbody2D>()->SetSimulated(true); }},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        const Case& c = table[i];
        Vector2 o(100.f * static_cast<float>(i), 0);
        log.clear();
        auto* pickup = Mover("pickup", o, 0.3f, true);
        pickup->layer = pickups;
        auto* body = pickup->GetComponent<Rigidbody2D>();
        Fixed(40);
        EXPECT_FALSE(body->IsAwake()) << c.name;
        GameObject* there = c.before(o, pickup);
        Fixed(40);
        EXPECT_FALSE(body->IsAwake()) << c.name;
        EXPECT_TRUE(log.empty()) << c.name << ": " << (log.empty() ? "" : log.front());
        c.come(pickup, there);
        Fixed();
        EXPECT_TRUE(Has("pickup:enter:zone")) << c.name;
        EXPECT_TRUE(Has("zone:enter:pickup")) << c.name;
    }
}

// Sleep never stops what moves: a creeping pick-up keeps its speed, a solid kinematic body stays awake.
TEST_F(PhysicsFixture, KinematicBodiesThatMoveOrBlockNeverSleep) {
    auto* creeper = Mover("creeper", {0, 0}, 0.3f, true);
    creeper->GetComponent<Rigidbody2D>()->SetVelocity({0.005f, 0}); // below Box2D's sleep speed
    auto* gate = Mover("gate", {10, 0}, 0.5f, false);
    Fixed(100);
    EXPECT_NEAR(creeper->transform()->position().x, 0.01f, 1e-4f);
    EXPECT_NEAR(creeper->GetComponent<Rigidbody2D>()->velocity().x, 0.005f, 1e-6f);
    EXPECT_TRUE(gate->GetComponent<Rigidbody2D>()->IsAwake());
}

// A pick-up asleep long enough to be left out of the step still does what it is told next.
TEST_F(PhysicsFixture, APickupAtRestMovesWhenToldTo) {
    Physics2D::SetGravity({0, -10});
    struct Case {
        const char* name;
        std::function<void(Rigidbody2D*)> tell;
        Vector2 expect; // where it is after 10 steps, from where it slept
        float angle = 0;
        bool bodyOnly = false; // a static body's moves stay in the physics world
    };
    std::vector<Case> table = {
        {"moved", [](Rigidbody2D* b) { b->MovePosition(b->position() + Vector2(2, 0)); }, {2, 0}},
        {"given a speed", [](Rigidbody2D* b) { b->SetVelocity({1, 0}); }, {0.2f, 0}},
        {"given a turn", [](Rigidbody2D* b) { b->SetAngularVelocity(90); }, {0, 0}, 18},
        {"turned into a static body and moved",
         [](Rigidbody2D* b) {
             b->SetBodyType(RigidbodyType2D::Static);
             b->MovePosition(b->position() + Vector2(0, 3));
         },
         {0, 3},
         0,
         true},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        const Case& c = table[i];
        Vector2 o(100.f * static_cast<float>(i), 0);
        auto* pickup = Mover("pickup", o, 0.3f, true);
        auto* body = pickup->GetComponent<Rigidbody2D>();
        Fixed(40);
        ASSERT_FALSE(body->IsAwake()) << c.name;
        c.tell(body);
        Fixed(10);
        Vector2 at = c.bodyOnly ? body->position() : Vector2(pickup->transform()->position());
        EXPECT_NEAR(at.x - o.x, c.expect.x, 1e-3f) << c.name;
        EXPECT_NEAR(at.y - o.y, c.expect.y, 1e-3f) << c.name;
        EXPECT_NEAR(pickup->transform()->eulerZ(), c.angle, 1e-2f) << c.name;
    }
    // Made dynamic, it falls.
    auto* pickup = Mover("pickup", {-100, 0}, 0.3f, true);
    Fixed(40);
    pickup->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
    Fixed(10);
    EXPECT_LT(pickup->transform()->position().y, -0.1f);
}

// A collider moved out from under its body, whose body is then destroyed before the next step, finds
// its new owner at that step and never reads the body that is gone.
TEST_F(PhysicsFixture, ColliderThatLeftItsBodyOutlivesThatBody) {
    auto* fish = Mover("fish", {0, 0}, 0.5f, true);
    auto* seat = GameObject::Create("seat", fish->transform());
    auto* collider = seat->AddComponent<CircleCollider2D>();
    auto* other = Mover("other", {5, 0}, 0.5f, true);
    Fixed();
    ASSERT_EQ(collider->attachedRigidbody(), fish->GetComponent<Rigidbody2D>());
    const Rigidbody2D* gone = fish->GetComponent<Rigidbody2D>();
    seat->transform()->SetParent(other->transform(), false);
    DestroyImmediate(fish);
    EXPECT_NE(collider->attachedRigidbody(), gone);
    Fixed();
    EXPECT_EQ(collider->attachedRigidbody(), other->GetComponent<Rigidbody2D>());
    Fixed();
}

// Box2D's own step timer is stood in for by one that does nothing (it read the clock per island);
// if the library's came back, a few milliseconds of waiting would show on it.
TEST(Box2DTimer, StandsInForTheLibrarysClock) {
    b2Timer timer;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    while (std::chrono::steady_clock::now() < until) {
    }
    EXPECT_EQ(timer.GetMilliseconds(), 0.f);
}
