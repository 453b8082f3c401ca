#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
std::vector<std::string> gCalls;

// Logs its per-frame calls; `onUpdate` runs inside its Update (once, then it is cleared).
struct Caller : Component {
    std::string id;
    std::function<void()> onUpdate;
    void Update() override {
        gCalls.push_back(id + ":Update");
        if (auto act = std::move(onUpdate)) {
            onUpdate = nullptr;
            act();
        }
    }
    void LateUpdate() override { gCalls.push_back(id + ":LateUpdate"); }
};
// Only a late update: the update pass has nothing of it to call.
struct LateOnly : Component {
    void LateUpdate() override { gCalls.push_back("late:LateUpdate"); }
};

Caller* MakeCaller(const std::string& id) {
    auto* c = GameObject::Create(id)->AddComponent<Caller>();
    c->id = id;
    return c;
}
} // namespace

// The passes call components in attach order; one that is turned off, destroyed or turned on during a
// pass is skipped or called as it stands when the pass reaches it, and one added during the pass
// waits for its Start next frame.
TEST(FrameLoop, PassesCallWhatStandsWhenTheyReachEachComponent) {
    Runtime rt;
    gCalls.clear();
    Caller* a = MakeCaller("a");
    Caller* b = MakeCaller("b");
    Caller* c = MakeCaller("c");
    Caller* d = MakeCaller("d");
    Caller* e = MakeCaller("e");
    GameObject::Create("late")->AddComponent<LateOnly>();
    rt.Step(1.f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:Update", "b:Update", "c:Update", "d:Update", "e:Update",
                                                "a:LateUpdate", "b:LateUpdate", "c:LateUpdate", "d:LateUpdate",
                                                "e:LateUpdate", "late:LateUpdate"}));

    e->SetEnabled(false);
    a->onUpdate = [&] {
        c->SetEnabled(false); // ahead: skipped
        e->SetEnabled(true);  // ahead: called
    };
    b->onUpdate = [&] { DestroyImmediate(b->gameObject()); };
    d->onUpdate = [&] {
        MakeCaller("f");                   // waits for next frame
        DestroyImmediate(a->gameObject()); // behind: already called
    };
    gCalls.clear();
    rt.Step(1.f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a:Update", "b:Update", "d:Update", "e:Update", "d:LateUpdate",
                                                "e:LateUpdate", "late:LateUpdate"}));

    c->SetEnabled(true);
    gCalls.clear();
    rt.Step(1.f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c:Update", "d:Update", "e:Update", "f:Update", "c:LateUpdate",
                                                "d:LateUpdate", "e:LateUpdate", "late:LateUpdate", "f:LateUpdate"}));

    // Off with its object, back with it, in its old place.
    d->gameObject()->SetActive(false);
    d->gameObject()->SetActive(true);
    gCalls.clear();
    rt.Step(1.f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c:Update", "d:Update", "e:Update", "f:Update", "c:LateUpdate",
                                                "d:LateUpdate", "e:LateUpdate", "late:LateUpdate", "f:LateUpdate"}));
}
