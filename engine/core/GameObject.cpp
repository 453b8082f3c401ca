/*
 * Builds game objects, wires components to them, and carries active and enabled changes down the
 * hierarchy. Ownership of an object goes to the current Runtime, while the object owns its
 * components, its transform being the first. State is updated here before the Runtime is told, so
 * callbacks see the new values. An object's effective activity is cached in activeInHierarchy_,
 * which creation sets and RefreshActive keeps in step with its own flag and its parent's state.
 * Lookups and destruction requests also go through the Runtime.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/StackList.h"

namespace engine {

// ---------------- GameObject / Component ----------------

GameObject* GameObject::Create(const std::string& name, Transform* parent, bool active) {
    return CreateWith(std::make_unique<Transform>(), name, parent, active);
}

GameObject* GameObject::CreateWith(std::unique_ptr<Transform> transform, const std::string& name, Transform* parent,
                                   bool active) {
    auto& rt = Runtime::Current();
    // The constructor is private, so make_unique could not reach it. The raw pointer stays valid
    // when ownership moves to the runtime below.
    std::unique_ptr<GameObject> owned(new GameObject(name));
    GameObject* go = owned.get();
    if (!transform) transform = std::make_unique<Transform>();
    go->transform_ = transform.get();
    transform->gameObject_ = go;
    // A transform is also a component, so its own transform() must answer with itself. It bypasses
    // Attach, which is why the links, lifecycle flags and attach order are set by hand here.
    transform->transform_ = transform.get();
    transform->awoken_ = true;
    transform->started_ = true;
    go->transform_->attachOrder_ = ++rt.attachCount_;
    go->components_.push_back(std::move(transform));
    go->activeSelf_ = active;
    rt.RegisterObject(go, std::move(owned));
    rt.registry_.Added(go->transform_);
    // A null or dead parent leaves the new object without one.
    if (parent && parent->alive()) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
    }
    go->transform_->TreeChanged();
    // Being active needs both flags: an object created active under an inactive parent has
    // activeSelf_ true but activeInHierarchy_ false until the parent turns on.
    go->activeInHierarchy_ =
        active && (!go->transform_->parent_ || go->transform_->parent_->gameObject()->activeInHierarchy_);
    return go;
}

// Takes ownership and sets the back pointers before anything can wake the component, so its
// callbacks can already reach the object and transform.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(c));
    auto& rt = Runtime::Current();
    raw->attachOrder_ = ++rt.attachCount_;
    rt.registry_.Added(raw);
    transform_->TreeChanged();
    rt.RegisterComponent(raw);
    // On an inactive object nothing wakes now. During construction the component is queued
    // instead, so it does not wake in a half-built hierarchy.
    if (activeInHierarchy_ && !destroyed_) {
        if (rt.constructing()) rt.pendingWake_.push_back(raw);
        else rt.WakeComponent(raw);
    }
}

void GameObject::SetActive(bool value) {
    if (destroyed_ || activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* p = transform_->parent_;
    // An object without a parent counts as having an active one, so only its own flag decides.
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    // Ends the walk where nothing changes. Turning on a child of an inactive parent changes only
    // activeSelf_, and a child switched off itself shields its subtree when the parent turns on.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // False because only activity changed: the shape stamp ignores it, so caches of paths and
    // component types stay valid.
    transform_->TreeChanged(false);
    auto& rt = Runtime::Current();
    if (now) rt.OnObjectActivated(this);
    else rt.OnObjectDeactivated(this);
    // The children as they stand now (callbacks may reparent them); most objects have a few.
    StackList<Transform*, 16> list;
    for (Transform* child : transform_->children_) list.push_back(child);
    // Each child is checked again and given this object's current state, not the value computed
    // above, since a callback may have destroyed the child or toggled this object meanwhile.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->alive()) list[i]->gameObject()->RefreshActive(activeInHierarchy_);
}

GameObject* GameObject::Find(const std::string& name) {
    auto& rt = Runtime::Current();
    size_t slash = name.find('/');
    // For "A/B/C", active roots named "A" are tried in turn with the rest "B/C". A root lacking
    // that path, or whose target is inactive, does not end the search, as another root may share
    // the name.
    if (slash != std::string::npos) {
        std::string first = name.substr(0, slash);
        for (auto* go : rt.RootObjects()) {
            if (go->name != first || !go->activeInHierarchy_) continue;
            Transform* t = go->transform()->Find(name.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
        }
        return nullptr;
    }
    for (auto* go : rt.allObjects())
        if (!go->destroyed_ && go->activeInHierarchy_ && go->name == name) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (auto* go : Runtime::Current().allObjects())
        if (!go->destroyed_ && go->activeInHierarchy_ && go->tag == tag) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (auto* go : Runtime::Current().allObjects())
        if (!go->destroyed_ && go->activeInHierarchy_ && go->tag == tag) out.push_back(go);
    return out;
}

const std::string& Component::tag() const {
    // Gives the returned reference something lasting to point at when the component has no object.
    static const std::string none;
    return gameObject_ ? gameObject_->tag : none;
}
bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->tag == t; }
bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value || destroyed_) return;
    enabled_ = value;
    if (gameObject_) Runtime::Current().OnComponentEnabledChanged(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
    // The component is passed as the routine's owner, which is how StopAllCoroutines later finds
    // it.
    return Runtime::Current().StartRoutine(std::move(routine), this);
}
void Component::StopCoroutine(RoutineId id) { Runtime::Current().StopRoutine(id); }
void Component::StopAllCoroutines() { Runtime::Current().StopRoutinesOf(this); }
RoutineId Component::Invoke(std::function<void()> action, float delay) {
    // The delayed call is an ordinary routine, so its id works with StopCoroutine and
    // StopAllCoroutines cancels it too.
    return StartCoroutine(DelayedCall(std::move(action), delay));
}

void Destroy(Object* obj, float delay) {
    // Does nothing for null or when no runtime exists, so late calls during shutdown are ignored.
    if (obj && Runtime::HasCurrent()) Runtime::Current().DestroyLater(obj, delay);
}
void DestroyImmediate(Object* obj) {
    if (obj && Runtime::HasCurrent()) Runtime::Current().DestroyNow(obj);
}
void DontDestroyOnLoad(Object* obj) {
    // Accepts an object or any of its components; null fails both casts and returns below.
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go || !go->alive()) return;
    Transform* root = go->transform()->root();
    if (root != go->transform())
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects; keeping its root");
    // The flag goes on the root: for C in A/B/C, it is A that gets marked, with a warning.
    root->gameObject()->dontDestroyOnLoad_ = true;
}

// Walks objects in the runtime's order, then components in each object's order. With firstOnly the
// result has at most one entry. A component's enabled flag is not considered, so disabled ones are
// found too.
std::vector<Component*> FindComponents(const std::function<bool(Component*)>& match, bool includeInactive,
                                       bool firstOnly) {
    std::vector<Component*> out;
    if (!Runtime::HasCurrent()) return out;
    for (auto* go : Runtime::Current().allObjects()) {
        if (go->destroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (auto& c : go->components()) {
            if (c->destroyed() || !match(c.get())) continue;
            out.push_back(c.get());
            if (firstOnly) return out;
        }
    }
    return out;
}
namespace detail {
// Applies the same liveness and activity filter to a single component, which must already be
// attached to an object.
bool Found(const Component* c, bool includeInactive) {
    const GameObject* go = c->gameObject();
    return !c->destroyed() && !go->destroyed() && (includeInactive || go->activeInHierarchy());
}
} // namespace detail

} // namespace engine
