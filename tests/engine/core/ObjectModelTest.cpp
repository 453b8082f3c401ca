/*
 * Runs game objects, components, scenes, templates and routines through a Runtime and checks the
 * order and timing of what happens to them. Components append their callbacks to a shared log, and
 * Ref handles show whether a target still exists. The tests step frames by hand with chosen times,
 * since queued destroys and scene loads take effect while a frame is stepped. The fixture gives
 * each test its own Runtime and an empty log; the event test needs neither.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
// Shared by the components and the tests of this file, so entries would carry over from one test
// to the next if SetUp did not clear it.
std::vector<std::string> gLog;

// The id is read when a callback runs, so a name set after AddComponent is missing from the Awake
// and OnEnable entries of an object that woke at once. Tests that compare those entries hold the
// waking back until the id is set.
struct Probe : Component {
    std::string id;
    void Awake() override { gLog.push_back(id + ":Awake"); }
    void OnEnable() override { gLog.push_back(id + ":OnEnable"); }
    void Start() override { gLog.push_back(id + ":Start"); }
    void Update() override { gLog.push_back(id + ":Update"); }
    void LateUpdate() override { gLog.push_back(id + ":LateUpdate"); }
    void OnDisable() override { gLog.push_back(id + ":OnDisable"); }
    void OnDestroy() override { gLog.push_back(id + ":OnDestroy"); }
};

Probe* MakeProbe(const std::string& id, Transform* parent = nullptr) {
    auto* go = GameObject::Create(id, parent);
    auto* p = go->AddComponent<Probe>();
    p->id = id; // set after Awake, as a plain AddComponent does
    return p;
}

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    Runtime rt;
};
} // namespace

TEST_F(ObjectModel, LifecycleOrderAcrossFrames) {
    rt.BeginConstruction(); // like a template: fields are set before the component wakes
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    p->id = "a";
    // Closing the construction lets the component wake, now with its id in place, so the log
    // begins with "a:Awake".
    rt.EndConstruction();
    rt.Step(0.016f);
    // Switching off and on again adds OnDisable and OnEnable, but no second Awake or Start.
    go->SetActive(false);
    go->SetActive(true);
    rt.Step(0.016f);
    DestroyImmediate(go);
    std::vector<std::string> expected = {"a:Awake",      "a:OnEnable",  "a:Start",    "a:Update",
                                         "a:LateUpdate", "a:OnDisable", "a:OnEnable", "a:Update",
                                         "a:LateUpdate", "a:OnDisable", "a:OnDestroy"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(ObjectModel, InactiveObjectWakesOnFirstActivationAndDisabledComponentDoesNotStart) {
    auto* go = GameObject::Create("b", nullptr, false);
    auto* p = go->AddComponent<Probe>();
    p->id = "b";
    rt.Step(0.016f);
    EXPECT_TRUE(gLog.empty());
    // The component is disabled before its object first becomes active. Activation then runs Awake
    // alone; OnEnable and Start wait until the component itself is enabled.
    p->SetEnabled(false);
    go->SetActive(true);
    rt.Step(0.016f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"b:Awake"}));
    p->SetEnabled(true);
    rt.Step(0.016f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"b:Awake", "b:OnEnable", "b:Start", "b:Update", "b:LateUpdate"}));
}

TEST_F(ObjectModel, DestroyWaitsForEndOfFrameWhileDestroyImmediateActsAtOnce) {
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    // A Ref tests false once its target is destroyed, whereas a raw pointer would dangle. That is
    // why the checks below go through these handles and not through a or b.
    Ref<Probe> ra(a), rb(b);
    Ref<GameObject> goa(a->gameObject());
    Destroy(a->gameObject());
    EXPECT_TRUE(ra); // still alive until the frame ends
    DestroyImmediate(b->gameObject());
    EXPECT_FALSE(rb);
    rt.Step(0.016f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(goa);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
}

TEST_F(ObjectModel, DestroyingParentDestroysChildrenAndDelayedDestroyUsesGameTime) {
    auto* parent = MakeProbe("p");
    auto* child = MakeProbe("c", parent->transform());
    Ref<Probe> rc(child);
    auto* timed = MakeProbe("t");
    Ref<Probe> rtimed(timed);
    Destroy(timed->gameObject(), 0.5f);
    DestroyImmediate(parent->gameObject());
    EXPECT_FALSE(rc);
    // The delay of 0.5 s has not passed after 20 frames of 0.02 s; six more bring the time to 0.52
    // s.
    rt.StepFrames(20, 0.02f); // 0.4 s
    EXPECT_TRUE(rtimed);
    rt.StepFrames(6, 0.02f);
    EXPECT_FALSE(rtimed);
}

TEST_F(ObjectModel, HierarchyActivationAndComponentSearch) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = MakeProbe("leaf", mid->transform());
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), leaf);
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), leaf->transform());
    mid->SetActive(false);
    EXPECT_FALSE(leaf->gameObject()->activeInHierarchy());
    // Switching off the parent leaves the child's own flag alone, so the child comes back when the
    // parent does.
    EXPECT_TRUE(leaf->gameObject()->activeSelf());
    // Searches pass over inactive objects unless the extra argument is true; the lookup by type
    // below follows the same rule.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), leaf);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Probe>(true), leaf);
    EXPECT_EQ(GameObject::Find("leaf"), nullptr);
    mid->SetActive(true);
    EXPECT_EQ(GameObject::Find("root/mid/leaf"), leaf->gameObject());
    EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
}

TEST_F(ObjectModel, TransformWorldAndLocalConversions) {
    auto* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalEulerZ(90);
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    // The parent's scale turns the local (1, 0, 0) into (2, 0, 0), its 90 degree turn makes that
    // (0, 2, 0), and its position moves it to (10, 2, 0).
    Vector3 w = child->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    // The cached world pose follows a move of the parent, read through the child.
    parent->transform()->SetLocalEulerZ(0);
    // Without the turn the child sits at 10 + 2 = 12. A point one unit along the child's own axis
    // is scaled by 2 as well and lands at 14.
    EXPECT_NEAR(child->transform()->position().x, 12, 1e-4);
    EXPECT_NEAR(child->transform()->TransformPoint({1, 0, 0}).x, 14, 1e-4);
    parent->transform()->SetLocalEulerZ(90);
    EXPECT_NEAR(child->transform()->position().y, 2, 1e-4);
    // With true the world pose is kept, so the parent's scale of 2 and turn of 90 degrees move
    // into the child's own values.
    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->position().y, 2, 1e-4);
    EXPECT_NEAR(child->transform()->localScale().x, 2, 1e-4);
    EXPECT_NEAR(child->transform()->eulerZ(), 90, 1e-3);
    // A cycle is refused.
    parent->transform()->SetParent(child->transform());
    // The old parent now hangs under the child, so this call would make the child its own
    // ancestor. It has no effect and the child stays a root.
    child->transform()->SetParent(parent->transform());
    EXPECT_EQ(child->transform()->parent(), nullptr);
}

TEST_F(ObjectModel, SceneLoadKeepsKeptRootsAndRaisesSceneLoaded) {
    std::vector<std::string> loaded;
    rt.RegisterScene("A", [] { MakeProbe("sceneA"); });
    rt.RegisterScene("B", [] { MakeProbe("sceneB"); });
    rt.sceneLoaded.Add([&](Runtime::Scene s, int) { loaded.push_back(s.name); });
    rt.LoadSceneNow("A");
    auto* kept = MakeProbe("kept");
    // Marks the root to survive the load of B, which destroys the object that scene A built.
    DontDestroyOnLoad(kept->gameObject());
    Ref<GameObject> a(GameObject::Find("sceneA"));
    SceneManager::LoadScene("B");
    EXPECT_TRUE(a); // deferred to the end of the frame
    rt.Step(0.016f);
    EXPECT_FALSE(a);
    EXPECT_NE(GameObject::Find("kept"), nullptr);
    EXPECT_NE(GameObject::Find("sceneB"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));

    auto op = SceneManager::LoadSceneAsync("A");
    int frames = 0;
    // The cap of 10 frames ends the loop if the load never finishes, so the test fails instead of
    // hanging.
    while (!op->isDone && frames < 10) {
        rt.Step(0.016f);
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    // An asynchronous load takes more than one frame, so callers have to wait for isDone and not
    // assume the next frame.
    EXPECT_GT(frames, 1);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_NE(GameObject::Find("sceneA"), nullptr);
    EXPECT_EQ(GameObject::Find("sceneB"), nullptr);
}

// Destroys another root when it goes, as a screen does with its off-screen preview rig.
class DestroysPartner : public Component {
public:
    Ref<GameObject> partner;
    void OnDestroy() override {
        // Runs while the scene is being unloaded, so the destroy is queued for an object that the
        // same unload also frees. The queue must drop such an entry when its turn comes and not
        // touch the freed object.
        if (partner) Destroy(partner.get());
    }
};

TEST_F(ObjectModel, ADestroyQueuedDuringASceneUnloadSkipsWhatTheUnloadFreed) {
    rt.RegisterScene("A", [] {
        auto* owner = GameObject::Create("owner")->AddComponent<DestroysPartner>();
        owner->partner.Reset(GameObject::Create("partner"));
    });
    rt.RegisterScene("B", [] { GameObject::Create("b"); });
    rt.LoadSceneNow("A");
    Ref<GameObject> partner(GameObject::Find("partner"));
    SceneManager::LoadScene("B");
    // The extra frames give the queued destroy time to be processed after the scene change.
    rt.StepFrames(3, 0.016f);
    EXPECT_FALSE(partner);
    EXPECT_NE(GameObject::Find("b"), nullptr);
}

TEST_F(ObjectModel, TemplatesBuildFreshHierarchiesAndWakeAfterConstruction) {
    RegisterTemplate("probeTemplate", [](Transform* parent) {
        auto* go = GameObject::Create("probe", parent);
        auto* p = go->AddComponent<Probe>();
        p->id = "tmpl"; // visible to Awake because the template wakes after it is built
        GameObject::Create("child", go->transform());
        return go;
    });
    auto* a = Instantiate("probeTemplate");
    // Builds a second, separate hierarchy and places its root under the first one.
    auto* b = Instantiate("probeTemplate", a->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_EQ(gLog.front(), "tmpl:Awake");
    // An unknown template name gives null, so callers have to check the result.
    EXPECT_EQ(Instantiate("missing"), nullptr);
}

TEST_F(ObjectModel, ThrowingCallbackIsLoggedAndFrameGoesOn) {
    // Created before the probe, so its throw comes first in the update pass and the probe's entry
    // shows that the pass went on.
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("t")->AddComponent<Thrower>();
    auto* p = MakeProbe("after");
    (void)p;
    rt.Step(0.016f);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "after:Update"), gLog.end());
}

TEST(EventTest, HandlersRemovingThemselvesOrOthersDuringInvoke) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the first handler because that handler captures it by reference. Both ids
    // have their values by the time Invoke runs the handler; a capture by copy would hold the 0
    // from here.
    int second = 0;
    int first = ev.Add([&](int) {
        calls.push_back("first");
        ev.Remove(first);
        ev.Remove(second); // removed before its turn: skipped
        // A handler added during an Invoke waits for the next one, so "added" first appears after
        // Invoke(2).
        ev.Add([&](int) { calls.push_back("added"); });
    });
    second = ev.Add([&](int) { calls.push_back("second"); });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
    EXPECT_EQ(ev.Count(), 1u);
}

namespace {
struct Loader : Component {
    int done = 0;
    // Loads B and then A, suspending for a frame at a time until each load is done. The count goes
    // up after the end of that frame, so it tells finished loads from started ones.
    Routine LoadTwice() {
        for (const char* sceneName : {"B", "A"}) {
            auto op = SceneManager::LoadSceneAsync(sceneName);
            while (!op->isDone) co_await NextFrame();
            co_await EndOfFrame();
            ++done;
        }
    }
};
} // namespace

TEST_F(ObjectModel, KeptRoutineAwaitsAsyncLoadsAcrossScenes) {
    rt.RegisterScene("A", [] { MakeProbe("sceneA"); });
    rt.RegisterScene("B", [] { MakeProbe("sceneB"); });
    rt.LoadSceneNow("A");
    auto* host = GameObject::Create("host");
    // The routine runs on this object's component, so the object has to outlive the scene changes
    // or the routine would end with the first load.
    DontDestroyOnLoad(host);
    auto* loader = host->AddComponent<Loader>();
    loader->StartCoroutine(loader->LoadTwice());
    rt.StepFrames(20);
    EXPECT_EQ(loader->done, 2);
    EXPECT_NE(GameObject::Find("sceneA"), nullptr);
    EXPECT_EQ(GameObject::Find("sceneB"), nullptr);
}

namespace {
// Destroys another object at once while it is destroyed itself.
struct TakesAnotherAlong : Component {
    GameObject* other = nullptr;
    void OnDestroy() override {
        // The call destroys a second object in the middle of the first one's destruction, so the
        // object list has to cope with nested removals. The raw pointer must still be valid at
        // that point.
        if (other) DestroyImmediate(other);
    }
};
std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (auto* go : objects) out.push_back(go->name);
    return out;
}
} // namespace

// Destroyed objects leave the object list at the end of the frame, from anywhere in it, with their
// children and with what their callbacks destroy; the rest keep their creation order.
TEST_F(ObjectModel, DestroyedObjectsLeaveTheObjectListInCreationOrder) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 8; ++i) roots.push_back(GameObject::Create("r" + std::to_string(i)));
    GameObject* c2 = GameObject::Create("c2", roots[2]->transform());
    GameObject::Create("g2", c2->transform());
    GameObject::Create("c5", roots[5]->transform());
    // Nothing destroys roots[0] directly; it goes because the destruction of roots[6] takes it
    // along.
    roots[6]->AddComponent<TakesAnotherAlong>()->other = roots[0];
    GameObject* late = GameObject::Create("late");
    std::vector<Ref<GameObject>> gone = {roots[0], roots[1], c2, roots[5], roots[6]};

    // The destroys are asked for out of creation order, and one acts at once while the others
    // wait. What remains must still be listed as created: r2, r3, r4, r7, late.
    Destroy(roots[6]);
    Destroy(c2);
    DestroyImmediate(roots[1]);
    Destroy(roots[5]);
    rt.Step(1.f / 60);
    for (auto& g : gone) EXPECT_FALSE(g);
    EXPECT_EQ(Names(rt.allObjects()), (std::vector<std::string>{"r2", "r3", "r4", "r7", "late"}));

    // The newest and the oldest together, and one made and destroyed within the frame.
    GameObject* fresh = GameObject::Create("fresh");
    Destroy(late);
    Destroy(roots[2]);
    // Enters and leaves the list within one frame, so it must not show up between the older
    // objects and "fresh".
    Destroy(GameObject::Create("brief"));
    rt.Step(1.f / 60);
    EXPECT_EQ(Names(rt.allObjects()), (std::vector<std::string>{"r3", "r4", "r7", "fresh"}));
    EXPECT_EQ(FindObjectOfType<TakesAnotherAlong>(), nullptr);
    EXPECT_TRUE(fresh->alive());
}

// Timed destroys each wait their own time, whatever the order they were asked in; one whose object
// went earlier is dropped.
TEST_F(ObjectModel, TimedDestroysEachWaitTheirOwnTime) {
    struct Timed {
        float delay;
        int frameGone; // at 0.1 s a frame
    };
    // An object goes in the first frame whose total time reaches its delay: 0.35 s is passed at
    // 0.4 s, in frame 4. The delays lie midway between frames, so small rounding errors in the
    // summed time can't shift the result.
    const Timed timed[] = {{0.35f, 4}, {0.05f, 1}, {0.25f, 3}, {0.35f, 4}, {0.15f, 2}};
    std::vector<Ref<GameObject>> objects;
    for (const Timed& t : timed) {
        GameObject* go = GameObject::Create("timed");
        Destroy(go, t.delay);
        objects.push_back(go);
    }
    GameObject* early = GameObject::Create("early");
    Destroy(early, 0.2f);
    // The timed entry for this object is still waiting, and its time comes in the loop below, when
    // the object no longer exists.
    DestroyImmediate(early);
    for (int frame = 1; frame <= 5; ++frame) {
        rt.Step(0.1f);
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(static_cast<bool>(objects[i]), frame < timed[i].frameGone) << "object " << i << " frame " << frame;
    }
    EXPECT_TRUE(rt.allObjects().empty());
}
