#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
struct Named {
    virtual ~Named() = default;
    std::string label;
};
struct RegisteredBase : Component {};
struct RegisteredDerived : RegisteredBase, Named {};
struct Other : Component, Named {};

// What a search returned before the registries: every loaded object in creation order, each one's
// components in order.
template <class T>
std::vector<T*> Scan(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c :
         FindComponents([](Component* x) { return dynamic_cast<T*>(x) != nullptr; }, includeInactive, false))
        out.push_back(dynamic_cast<T*>(c));
    return out;
}

template <class T>
void ExpectSameAsScan(const std::string& step) {
    for (bool inactive : {false, true}) {
        SCOPED_TRACE(step + (inactive ? " (with inactive)" : ""));
        EXPECT_EQ(FindObjectsOfType<T>(inactive), Scan<T>(inactive));
        auto all = Scan<T>(inactive);
        EXPECT_EQ(FindObjectOfType<T>(inactive), all.empty() ? nullptr : all.front());
    }
}

void ExpectAllSearchesAsScan(const std::string& step) {
    ExpectSameAsScan<RegisteredBase>(step);
    ExpectSameAsScan<RegisteredDerived>(step);
    ExpectSameAsScan<Named>(step);
    ExpectSameAsScan<Other>(step);
    ExpectSameAsScan<Transform>(step);
}

struct CountingWatcher : TransformWatcher {
    int heard = 0;
    void OnWatchedTransformMoved() override { ++heard; }
};
} // namespace

// The registries answer every search as a scan of the scene would, through each way a component
// comes, goes or changes activity.
TEST(ComponentRegistry, SearchesAnswerAsAScanOfTheScene) {
    Runtime rt;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->AddComponent<RegisteredDerived>();
    a->AddComponent<Other>();
    ExpectAllSearchesAsScan("first searches fill the lists");

    GameObject* child = GameObject::Create("child", b->transform());
    RegisteredBase* late = a->AddComponent<RegisteredBase>(); // an older object: goes before b's
    RegisteredDerived* childDerived = child->AddComponent<RegisteredDerived>();
    ExpectAllSearchesAsScan("added after the first search");

    b->SetActive(false);
    ExpectAllSearchesAsScan("a parent turned off");
    child->transform()->SetParent(a->transform());
    ExpectAllSearchesAsScan("moved under an active parent");
    late->SetEnabled(false);
    ExpectAllSearchesAsScan("a disabled component still counts");

    DestroyImmediate(childDerived);
    ExpectAllSearchesAsScan("a component destroyed at once");
    Destroy(a);
    ExpectAllSearchesAsScan("an object queued for destruction is still there");
    rt.Step(1.f / 60);
    ExpectAllSearchesAsScan("after the end of the frame");

    GameObject* copy = Instantiate(b, nullptr);
    ASSERT_NE(copy, nullptr);
    copy->SetActive(true);
    ExpectAllSearchesAsScan("a copy of an inactive tree, turned on");
}

TEST(ComponentRegistry, EachRuntimeHasItsOwnLists) {
    {
        Runtime first;
        GameObject::Create("x")->AddComponent<RegisteredDerived>();
        EXPECT_EQ(FindObjectsOfType<RegisteredBase>().size(), 1u);
    }
    Runtime second;
    EXPECT_EQ(FindObjectOfType<RegisteredBase>(), nullptr);
    GameObject::Create("y")->AddComponent<Other>();
    EXPECT_EQ(FindObjectsOfType<Named>().size(), 1u);
}

// A move marks the subtree once; world poses are right whenever they are read, and a watcher hears
// the first move after its transform settled, so it never misses one it has not read yet.
TEST(TransformDirtyMarks, WorldPosesFollowAndWatchersHearEachUnreadMove) {
    Runtime rt;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    mid->transform()->SetLocalPosition({1, 0, 0});
    leaf->transform()->SetLocalPosition({0, 2, 0});
    CountingWatcher w;
    leaf->transform()->Watch(&w);

    root->transform()->SetPosition({10, 0, 0});
    root->transform()->SetEulerZ(90);
    mid->transform()->SetLocalScale({2, 2, 1});
    EXPECT_EQ(w.heard, 1) << "moves of a marked subtree are not walked again";
    Vector3 p = leaf->transform()->position();
    EXPECT_NEAR(p.x, 10 - 4, 1e-4f);
    EXPECT_NEAR(p.y, 1, 1e-4f);

    uint64_t v = leaf->transform()->version(); // settles
    root->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(w.heard, 2) << "the first move after a settle is heard";
    EXPECT_NE(leaf->transform()->version(), v);

    // Settled by reading the position only up to the parent: the leaf's own change is still heard.
    mid->transform()->position();
    leaf->transform()->SetLocalPosition({0, 3, 0});
    EXPECT_EQ(w.heard, 3);
    leaf->transform()->SetLocalEulerZ(10); // own pose changed again while marked
    EXPECT_EQ(w.heard, 4);

    // Re-parenting under a marked parent marks the moved transform.
    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({5, 5, 0});
    leaf->transform()->version();
    leaf->transform()->SetParent(other->transform(), false);
    EXPECT_EQ(w.heard, 5);
    p = leaf->transform()->position();
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.y, 8, 1e-4f);
    w.StopWatching();
}

namespace {
// Many concrete types, half of them also a Named at an offset: more than the cast memo keeps.
template <int N>
struct ManyKind : std::conditional_t<N % 2 == 0, Other, RegisteredBase> {};

template <int... N>
std::vector<Component*> AddKinds(GameObject* go, std::integer_sequence<int, N...>) {
    return {go->AddComponent<ManyKind<N>>()...};
}
} // namespace

// A component's cast is remembered per concrete type; with many types asking in turn each answer
// stays its own (the right part of the right component, or none).
TEST(ComponentRegistry, CastsStayRightWhileManyTypesTakeTurns) {
    Runtime rt;
    std::vector<Component*> all;
    for (int i = 0; i < 3; ++i) {
        auto kinds = AddKinds(GameObject::Create("kinds"), std::make_integer_sequence<int, 120>());
        all.insert(all.end(), kinds.begin(), kinds.end());
    }
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < all.size(); ++i) {
            Component* c = all[(i * 7 + round) % all.size()]; // another order each round
            EXPECT_EQ(c->GetComponent<Named>(), dynamic_cast<Named*>(c->gameObject()->components()[1].get()));
            EXPECT_EQ(detail::CastComponent<Named>(c), dynamic_cast<Named*>(c));
            EXPECT_EQ(detail::CastComponent<RegisteredBase>(c), dynamic_cast<RegisteredBase*>(c));
        }
}

// The world z is the sum of the local ones up the chain, in that order: over ancestors at +0 or -0,
// and for an own z of -0 (which the sum turns into +0 when an ancestor holds +0).
TEST(TransformDirtyMarks, WorldZIsTheSumUpTheChainOverZerosToo) {
    Runtime rt;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    const float zs[] = {0.f, -0.f, 1.5f, -2.25f};
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    for (float r : zs)
        for (float m : zs)
            for (float l : zs) {
                // Read between the sets so every change lands on a settled pose.
                leaf->transform()->position();
                root->transform()->SetLocalPosition({0, 0, r});
                leaf->transform()->position();
                mid->transform()->SetLocalPosition({0, 0, m});
                leaf->transform()->SetLocalPosition({0, 0, l});
                const float expected = (l + m) + r;
                EXPECT_EQ(bits(leaf->transform()->position().z), bits(expected)) << r << " " << m << " " << l;
                EXPECT_EQ(bits(mid->transform()->position().z), bits(m + r)) << r << " " << m;
            }
    // Moved under a parent with a z of its own.
    GameObject* raised = GameObject::Create("raised");
    raised->transform()->SetLocalPosition({0, 0, 3});
    leaf->transform()->SetLocalPosition({0, 0, -0.f});
    leaf->transform()->position();
    leaf->transform()->SetParent(raised->transform(), false);
    EXPECT_EQ(leaf->transform()->position().z, 3.f);
}

// A move walks only into children that settled since the last one; whatever order poses are read
// and moved in, every read is right and a watcher hears the first move after each read.
TEST(TransformDirtyMarks, MovesReachEveryChildReadSinceTheLastOne) {
    Runtime rt;
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* leaf = GameObject::Create("leaf", b->transform());
    a->transform()->SetLocalPosition({1, 0, 0});
    b->transform()->SetLocalPosition({0, 1, 0});
    leaf->transform()->SetLocalPosition({0, 0.5f, 0});
    CountingWatcher w;
    leaf->transform()->Watch(&w);
    // (what to read before the move, the root's x after it, the watcher's count after it)
    struct Case {
        std::vector<GameObject*> read;
        float rootX;
        int heard;
    };
    const Case cases[] = {
        {{}, 1, 1},           // settled by Watch
        {{}, 2, 1},           // nothing read: no new mark
        {{a}, 3, 1},          // a sibling read: the leaf still marked from before
        {{leaf}, 4, 2},       // read: heard again
        {{root}, 5, 2},       // only the root read: its children stay marked
        {{b}, 6, 2},          // the leaf's parent read, not the leaf
        {{leaf, a}, 7, 3},
    };
    for (const Case& c : cases) {
        for (GameObject* g : c.read) g->transform()->position();
        root->transform()->SetPosition({c.rootX, 0, 0});
        EXPECT_EQ(w.heard, c.heard) << "root at " << c.rootX;
    }
    EXPECT_NEAR(a->transform()->position().x, 8, 1e-5f);
    EXPECT_NEAR(leaf->transform()->position().x, 7, 1e-5f);
    EXPECT_NEAR(leaf->transform()->position().y, 1.5f, 1e-5f);
    // Moved to a new parent while settled, then the new parent moves.
    a->transform()->position();
    leaf->transform()->SetParent(a->transform(), true);
    EXPECT_NEAR(leaf->transform()->position().x, 7, 1e-5f);
    a->transform()->SetPosition({20, 0, 0});
    EXPECT_NEAR(leaf->transform()->position().x, 20 + (7 - 8), 1e-5f);
    w.StopWatching();
}

// World rotation, scale, z and position, kept between moves, read the same as a walk up the chain works
// them out, whatever is changed, read or reparented in between.
TEST(TransformDirtyMarks, KeptWorldRotationAndScaleFollowEveryChange) {
    Runtime rt;
    std::vector<Transform*> t;
    t.push_back(GameObject::Create("root")->transform());
    for (int i = 1; i < 7; ++i) t.push_back(GameObject::Create("n" + std::to_string(i), t[(i - 1) / 2])->transform());
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    auto flat = [](const Transform* x) {
        Vector2 tilt = x->localTilt();
        Vector2 k = tilt.x == 0 && tilt.y == 0
                        ? Vector2(1, 1)
                        : Vector2(std::cos(tilt.y * Mathf::Deg2Rad), std::cos(tilt.x * Mathf::Deg2Rad));
        return Vector3(x->localScale().x * k.x, x->localScale().y * k.y, x->localScale().z);
    };
    auto walkedEuler = [](const Transform* x) {
        float z = x->localEulerZ();
        for (auto* p = x->parent(); p; p = p->parent()) z += p->localEulerZ();
        return Mathf::Repeat(z, 360.f);
    };
    auto walkedScale = [&](const Transform* x) {
        Vector3 s = flat(x);
        for (auto* p = x->parent(); p; p = p->parent()) s = Vector3::Scale(s, flat(p));
        return s;
    };
    // The world point of the origin, one parent at a time through the public local pose.
    std::function<Vector2(const Transform*, Vector2)> toWorld = [&](const Transform* x, Vector2 v) {
        Vector3 k = flat(x);
        float r = x->localEulerZ() * Mathf::Deg2Rad;
        Vector2 q(v.x * k.x, v.y * k.y);
        Vector2 w(q.x * std::cos(r) - q.y * std::sin(r) + x->localPosition().x,
                  q.x * std::sin(r) + q.y * std::cos(r) + x->localPosition().y);
        return x->parent() ? toWorld(x->parent(), w) : w;
    };
    std::mt19937 rng(7);
    auto pick = [&] { return t[std::uniform_int_distribution<size_t>(0, t.size() - 1)(rng)]; };
    auto value = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int step = 0; step < 4000; ++step) {
        Transform* x = pick();
        switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
        case 0: {
            const float zs[] = {0.f, -0.f, value(-2, 2)};
            x->SetLocalPosition({value(-3, 3), value(-3, 3), zs[std::uniform_int_distribution<int>(0, 2)(rng)]});
            break;
        }
        case 1: x->SetLocalEulerZ(value(-400, 400)); break;
        case 2: x->SetLocalScale({value(0.5f, 2), value(0.5f, 2), 1}); break;
        case 3: x->SetLocalTilt(value(0, 1) < 0.5f ? Vector2() : Vector2(value(-60, 60), value(-60, 60))); break;
        case 4: {
            Transform* to = pick();
            if (to != x && !to->IsChildOf(x)) x->SetParent(to, value(0, 1) < 0.5f);
            break;
        }
        case 5: x->CopyPose(*pick()); break;
        case 6: x->SetEulerZ(value(0, 360)); break;
        default: break; // reads only
        }
        for (int reads = 0; reads < 3; ++reads) {
            Transform* y = pick();
            SCOPED_TRACE("step " + std::to_string(step) + ", " + y->gameObject()->name);
            switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
            case 0: ASSERT_EQ(bits(y->eulerZ()), bits(walkedEuler(y))); break;
            case 1: {
                Vector3 s = y->lossyScale(), w = walkedScale(y);
                ASSERT_EQ(bits(s.x), bits(w.x));
                ASSERT_EQ(bits(s.y), bits(w.y));
                break;
            }
            default: {
                Vector3 p = y->position();
                Vector2 w = toWorld(y, {0, 0});
                float z = y->localPosition().z;
                for (auto* a = y->parent(); a; a = a->parent()) z += a->localPosition().z;
                ASSERT_EQ(bits(p.z), bits(z));
                ASSERT_NEAR(p.x, w.x, 1e-4f * (1 + std::fabs(w.x)));
                ASSERT_NEAR(p.y, w.y, 1e-4f * (1 + std::fabs(w.y)));
            }
            }
        }
    }
}
