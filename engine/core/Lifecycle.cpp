/*
 * Drives game objects and components through waking, enabling, disabling and destruction.
 * Activation wakes components at once or, during construction, queues them until the outermost
 * construction ends. Flags on each component decide which callbacks may run and whether it belongs
 * in the per-frame lists. Destruction has two stages: callbacks run and tokens are killed first,
 * while memory is freed later by CollectGarbage. Callbacks can create, disable or destroy objects,
 * so the code rechecks flags after them and works on copies of its queues.
 */
#include <algorithm>
#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/Overrides.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Time.h"

namespace engine {

using detail::Guard;

// ---------------- objects ----------------

void Runtime::RegisterObject(GameObject* go, std::unique_ptr<GameObject> owned) {
    // objects_ and ownedObjects_ are parallel: the same index means the same object in both. Any
    // change must touch both, and TakeDeadObjects also relies on their creation order.
    go->sceneHandle_ = activeScene_.handle;
    objects_.push_back(go);
    ownedObjects_.push_back(std::move(owned));
}

// (GCC warns where the call is named, so the check's callers silence it.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#endif
// Records one bit for each frame callback that the component's class overrides, so passes it does
// not implement never list it.
void Runtime::RegisterComponent(Component* c) {
    if (!c->WantsUpdates()) return;
    c->framePasses_ = static_cast<uint8_t>((Overrides<&Component::FixedUpdate>(c) ? 1 << kFixedUpdatePass : 0) |
                                           (Overrides<&Component::Update>(c) ? 1 << kUpdatePass : 0) |
                                           (Overrides<&Component::LateUpdate>(c) ? 1 << kLateUpdatePass : 0));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Makes list membership match the component's flags. Call it after changing destroyed_, started_
// or enabledCalled_; repeated calls without a change do nothing.
void Runtime::RefreshFrameLists(Component* c) {
    if (!c->framePasses_) return;
    const bool called = !c->destroyed_ && c->started_ && c->enabledCalled_;
    const uint64_t order = c->attachOrder_;
    for (int pass = 0; pass < kFramePasses; ++pass) {
        if (!(c->framePasses_ & (1 << pass))) continue;
        FrameList& list = frameLists_[pass];
        // Lists are sorted by attach order, so this finds either the component or the place to
        // insert it. With orders 3, 7 and 9 listed, order 5 goes before 7.
        auto it = std::lower_bound(list.items.begin(), list.items.end(), order,
                                   [](const std::pair<uint64_t, Component*>& e, uint64_t o) { return e.first < o; });
        const bool listed = it != list.items.end() && it->second == c;
        if (called == listed) continue;
        if (called) list.items.insert(it, {order, c});
        else list.items.erase(it);
        ++list.edits;
    }
}

// Runs Awake once, then OnEnable if the component is enabled, then queues it for its start. Does
// nothing while the object is inactive; OnObjectActivated tries again later.
void Runtime::WakeComponent(Component* c) {
    if (c->awoken_ || c->destroyed_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy_) return;
    // Siblings that ask to wake earlier go first (they may destroy the object before the rest wake).
    std::vector<Component*> earlier;
    for (auto& s : c->gameObject_->components_)
        if (s.get() != c && !s->awoken_ && !s->destroyed_ && s->WakeOrder() < c->WakeOrder())
            earlier.push_back(s.get());
    std::stable_sort(earlier.begin(), earlier.end(),
                     [](Component* a, Component* b) { return a->WakeOrder() < b->WakeOrder(); });
    // The recursion ends because each step goes to a strictly lower wake order.
    for (auto* s : earlier) WakeComponent(s);
    // The siblings' callbacks may have woken or destroyed this component or deactivated its
    // object, so the opening checks are repeated.
    if (c->awoken_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_) return;
    // Set before the call, so a nested wake from inside Awake returns early instead of running it
    // twice.
    c->awoken_ = true;
    Guard(c, "Awake", [&] { c->Awake(); });
    // Awake may have changed any of these flags. enabledCalled_ may already be set, because
    // toggling enabled inside Awake goes through OnComponentEnabledChanged, and OnEnable must not
    // run twice.
    if (!c->destroyed_ && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        RefreshFrameLists(c);
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
    }
    if (!c->destroyed_ && c->WantsUpdates()) pendingStart_.push_back(c);
}

void Runtime::EnableComponent(Component* c) {
    if (c->enabledCalled_ || c->destroyed_) return;
    c->enabledCalled_ = true;
    RefreshFrameLists(c);
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
}

// Acts only after a matching enable, so OnDisable never runs without an earlier OnEnable. The flag
// is cleared before the callback, which stops a nested call from repeating it.
void Runtime::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    RefreshFrameLists(c);
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
    StopRoutinesOf(c);
}

void Runtime::OnObjectActivated(GameObject* go) {
    // Goes by index and rereads the size, because callbacks may add or remove components and would
    // invalidate iterators.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            if (constructing()) pendingWake_.push_back(c);
            else WakeComponent(c);
        } else if (c->enabled_) {
            EnableComponent(c);
        }
    }
}

void Runtime::OnObjectDeactivated(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (!c->destroyed_) DisableComponent(c);
    }
}

void Runtime::OnComponentEnabledChanged(Component* c) {
    // Before Awake, or in an inactive object, only the flag matters: WakeComponent and
    // OnObjectActivated read it later.
    if (!c->awoken_ || !c->gameObject_->activeInHierarchy_) return;
    if (c->enabled_) EnableComponent(c);
    else DisableComponent(c);
}

// Calls nest, and each needs its EndConstruction; otherwise the depth stays above zero and queued
// components do not wake.
void Runtime::BeginConstruction() { ++constructionDepth_; }
void Runtime::EndConstruction() {
    if (constructionDepth_ > 0) --constructionDepth_;
    if (constructionDepth_ == 0) FlushPendingWakes();
}
void Runtime::FlushPendingWakes() {
    while (!pendingWake_.empty()) {
        // Taking the batch out lets an Awake that builds objects queue new wakes without
        // disturbing this loop. The outer loop repeats until none are left.
        auto batch = std::move(pendingWake_);
        pendingWake_.clear();
        for (auto* c : batch) WakeComponent(c);
    }
}

void Runtime::DestroyLater(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({obj->token(), obj, Time::timeAsDouble() + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c->pendingDestroy_) return;
        c->pendingDestroy_ = true;
    }
    destroyQueue_.push_back({obj->token(), obj});
}

void Runtime::ProcessDestroyQueue() {
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        // The token is checked before the pointer is used, since an earlier entry, such as a
        // parent, may already have destroyed this object.
        for (const QueuedDestroy& q : batch)
            if (!q.token.expired()) DestroyNow(q.obj);
    }
}

void Runtime::DestroyNow(Object* obj) {
    if (!obj || !obj->alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->destroyed_) return;
        // Only the root of the destroyed tree is unlinked from its parent; links inside the tree
        // stay, as DestroyObjectTree walks them.
        if (auto* parent = go->transform_->parent_) {
            parent->TreeChanged();
            auto& sib = parent->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), go->transform_), sib.end());
            go->transform_->parent_ = nullptr;
        }
        DestroyObjectTree(go);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("[Engine] a Transform cannot be destroyed on its own; destroy its GameObject");
            return;
        }
        // Callbacks run while the object still owns the component. Only then is it searched for,
        // as they may have changed the component list.
        DestroyComponentNow(c);
        GameObject* go = c->gameObject_;
        if (go) {
            auto& comps = go->components_;
            for (auto it = comps.begin(); it != comps.end(); ++it) {
                if (it->get() == c) {
                    // Ownership passes to graveyard_ as a raw pointer, which CollectGarbage
                    // deletes. Until then, pointers to the component in the pending queues stay
                    // valid.
                    graveyard_.push_back(it->release());
                    comps.erase(it);
                    garbage_ = true;
                    break;
                }
            }
        }
    }
}

// OnDisable comes first, while destroyed_ is still false. The flag is set before OnDestroy so that
// a nested destroy returns at once. OnDestroy is skipped for components that never woke, and the
// token is killed last.
void Runtime::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    DisableComponent(c);
    c->destroyed_ = true;
    RefreshFrameLists(c);
    registry_.Removed(c);
    if (c->gameObject_) c->gameObject_->transform_->TreeChanged();
    // Needed as well as the stop in DisableComponent, which returns early for a component that was
    // not enabled.
    StopRoutinesOf(c);
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    c->KillToken();
}

void Runtime::DestroyObjectTree(GameObject* go) {
    // Tested before the flag is set, here and in the loop below, so each object enters dead_ once.
    if (!go->destroyed_) dead_.push_back(go);
    go->destroyed_ = true;
    // Disable the whole tree first, then destroy it, children before their parent.
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.push_back(g);
        // Walks a copy of the child list and lists parents before their children.
        for (auto* ch : std::vector<Transform*>(g->transform_->children_)) collect(ch->gameObject());
    };
    collect(go);
    for (auto* g : tree) {
        if (!g->destroyed_) dead_.push_back(g);
        g->destroyed_ = true;
        if (g->activeInHierarchy_) {
            g->activeInHierarchy_ = false;
            OnObjectDeactivated(g);
        }
    }
    // Reverse order puts children first: A with children B and D, where B has child C, is
    // collected as A, B, C, D and destroyed as D, C, B, A.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        for (size_t i = 0; i < g->components_.size(); ++i) DestroyComponentNow(g->components_[i].get());
        g->KillToken();
    }
    garbage_ = true;
}

void Runtime::CollectGarbage() {
    if (!garbage_) return;
    // Cleared first, so a destruction triggered while deleting sets it again for the next call.
    garbage_ = false;
    auto dead = [](Component* c) { return c->destroyed_; };
    // The pending queues hold raw pointers, so dead components must leave them before anything is
    // deleted.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
    pendingWake_.erase(std::remove_if(pendingWake_.begin(), pendingWake_.end(), dead), pendingWake_.end());
    auto bin = std::move(graveyard_);
    graveyard_.clear();
    std::vector<std::unique_ptr<GameObject>> deadObjects = TakeDeadObjects();
    for (auto* o : bin) delete o;
    deadObjects.clear();
}

// Takes the destroyed objects out of the object lists, which keep their order. Only the dead are
// looked at: both lists run in creation order, as the ids do, so the dead are found by address from
// the first of them on, without reading every live object (a match holds tens of thousands).
std::vector<std::unique_ptr<GameObject>> Runtime::TakeDeadObjects() {
    std::vector<std::unique_ptr<GameObject>> taken;
    if (dead_.empty()) return taken;
    std::vector<GameObject*> dead = std::move(dead_);
    dead_.clear();
    // Sorting by id gives the dead the same order as objects_, so one forward pass can match both.
    std::sort(dead.begin(), dead.end(),
              [](const GameObject* a, const GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    const int firstId = dead.front()->GetInstanceID();
    size_t from = static_cast<size_t>(
        std::lower_bound(objects_.begin(), objects_.end(), firstId,
                         [](const GameObject* g, int id) { return g->GetInstanceID() < id; }) -
        objects_.begin());
    // Survivors are shifted down over the gaps. With ids 1 to 6 and 3 and 5 dead, from is 2, ids 4
    // and 6 move to indexes 2 and 3, and kept ends at 4.
    size_t kept = from, next = 0;
    for (size_t i = from; i < objects_.size(); ++i) {
        if (next < dead.size() && objects_[i] == dead[next]) {
            taken.push_back(std::move(ownedObjects_[i]));
            ++next;
            continue;
        }
        if (kept != i) {
            objects_[kept] = objects_[i];
            ownedObjects_[kept] = std::move(ownedObjects_[i]);
        }
        ++kept;
    }
    objects_.resize(kept);
    ownedObjects_.resize(kept);
    if (next != dead.size())
        Debug::LogError("[Engine] " + std::to_string(dead.size() - next) + " destroyed objects were not in the object list");
    return taken;
}

// Scans all objects, so the cost grows with their number. Results come in creation order and
// include inactive roots.
std::vector<GameObject*> Runtime::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto* go : objects_)
        if (!go->destroyed_ && !go->transform_->parent_) out.push_back(go);
    return out;
}

} // namespace engine
