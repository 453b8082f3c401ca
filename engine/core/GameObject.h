#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collision2D;
class Collider2D;

using RoutineId = int;

// Originals and their copies while Instantiate copies an existing object.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { copies_[original] = copy; }
    Object* CopyOf(const Object* original) const {
        auto it = copies_.find(original);
        return it == copies_.end() ? nullptr : it->second;
    }
    // A reference into the copied tree moves to the copy; one outside it stays.
    template <class R>
    void Remap(R& ref) const {
        if (auto* copy = CopyOf(ref.get())) ref.Reset(static_cast<decltype(ref.get())>(copy));
    }

private:
    std::unordered_map<const Object*, Object*> copies_;
};

// Behaviour attached to a GameObject. Lifecycle: Awake (first time the object is active),
// OnEnable, Start (before its first Update), Update, LateUpdate, OnDisable, OnDestroy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Routines run while the component is enabled on an active object; they stop when it is
    // disabled or destroyed. Starting one on an inactive object logs and does nothing.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    // Calls `action` after `delay` seconds of game time while this component lives.
    RoutineId Invoke(std::function<void()> action, float delay);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerStay2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}
    virtual void OnCollisionEnter2D(Collision2D* collision) {}
    virtual void OnCollisionExit2D(Collision2D* collision) {}

    // Engine bookkeeping.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }
    // Rank among the components ever attached (later ones higher); orders an object's components.
    uint64_t attachOrder() const { return attachOrder_; }
    // Whether the component wants per-frame callbacks (false for pure data components like Transform).
    virtual bool WantsUpdates() const { return true; }
    // Among the components of one object waking together, lower values wake first (default 0).
    virtual int WakeOrder() const { return 0; }
    // Copying an object (Instantiate of an existing one): adds a copy of this component to `target`
    // and returns it; null for components that are not copied.
    virtual Component* CloneTo(GameObject* target) const { return nullptr; }
    // After the whole tree is copied: references to originals inside it move to their copies.
    virtual void RemapClone(const CloneMap& map) {}

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr; // its object's, kept here: game code asks for it all the time
    uint64_t attachOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false; // OnEnable delivered and OnDisable not yet
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool startedRoutines_ = false; // a routine was ever started on it (stopping them is a search)
    uint8_t framePasses_ = 0; // which of the frame loop's passes call this component (a bit each)
};

// Hears the moves of one transform (physics keeps its bodies in step this way). Engine side.
class TransformWatcher {
public:
    // Called from inside the move, for this transform or an ancestor: record it, change nothing.
    virtual void OnWatchedTransformMoved() = 0;
    Transform* watched() const { return watched_; }
    void StopWatching();

protected:
    ~TransformWatcher() { StopWatching(); }

private:
    friend class Transform;
    TransformWatcher* nextWatcher_ = nullptr;
    Transform* watched_ = nullptr; // cleared when the transform goes first
};

// Position, rotation (degrees about z) and scale, with a parent and ordered children.
class Transform : public Component {
public:
    ~Transform() override;
    bool WantsUpdates() const override { return false; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }
    float localEulerZ() const { return localRotationZ_; }
    void SetLocalEulerZ(float degrees) {
        localRotationZ_ = degrees;
        localTurned_ = true;
        Touch();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        localTurned_ = true;
        Touch();
    }
    // Turns about x and y in degrees, seen flat: the local y axis shrinks by cos(x), the x axis by cos(y).
    Vector2 localTilt() const { return localTilt_; }
    void SetLocalTilt(Vector2 degrees);

    Vector3 position() const;
    void SetPosition(Vector3 p);
    float eulerZ() const;
    void SetEulerZ(float degrees);
    Vector3 lossyScale() const;

    Vector3 up() const;
    Vector3 right() const;
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(float degreesZ) { SetLocalEulerZ(localRotationZ_ + degreesZ); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 InverseTransformDirection(Vector3 world) const;

    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a direct child by name, or a deeper one by a path "a/b/c" of child names.
    Transform* Find(const std::string& pathOrName) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

    // Changes when this transform or an ancestor has moved since the last read; reading settles the pose.
    uint64_t version() const;
    // Counts changes of this transform's own local pose or parent, not its ancestors' moves.
    uint64_t localVersion() const { return localVersion_; }
    // Changes whenever an object joins, leaves, reorders, turns on or off, or gains or loses a component
    // anywhere in this root's tree (meaningful on roots): caches of a tree's contents compare it.
    uint64_t treeStamp() const { return root()->treeStamp_; }
    // The same for this transform's own subtree: changes with every change of it that changes the stamp.
    uint64_t subtreeStamp() const { return treeStamp_; }
    // Like subtreeStamp, but blind to objects turning on or off: what finds objects by path and
    // components by type (animation bindings) compares it, as a hidden bone is still the same bone.
    uint64_t subtreeShapeStamp() const { return shapeStamp_; }
    // Engine side: a watcher hears the first move after the pose settled (a read of the world pose or
    // version settles it) and every change of this transform's own local pose; one transform at a time.
    void Watch(TransformWatcher* w);

    // Copies: a fresh transform of the same kind, then the original's local pose (and layout).
    virtual std::unique_ptr<Transform> NewOfSameKind() const { return std::make_unique<Transform>(); }
    virtual void CopyPose(const Transform& from);

private:
    friend class GameObject;
    friend class Runtime;
    friend class TransformWatcher;
    void Touch();
    void Moved();
    // `shape`: objects or components came, went or moved; false when one only turned on or off.
    void TreeChanged(bool shape = true);
    void ParentWorld(float m[6]) const;
    void World(float m[6]) const;
    const float* WorldMatrix() const;

    // What a move and a read of the world pose touch comes first, together: a move of a body walks
    // dozens of transforms, most of them not in the cache.
    // The world matrix is stale while `dirty_`: a move marks the subtree once, the next read recomputes it.
    mutable bool dirty_ = true;
    // Every ancestor's local z is +0 (known with the world matrix): the world z is then the own one.
    mutable bool flatAbove_ = true;
    // Some child settled since this transform's last move: a move of a parent whose children are all
    // marked already need not read them.
    mutable bool settledChildren_ = false;
    // The own rotation, scale or tilt changed since `turn_` was worked out (a move of an ancestor alone
    // leaves it as it is, and its cosines and sines with it).
    mutable bool localTurned_ = true;
    // The world rotation, scale and z as last read while settled: valid until the next move marks this
    // transform (a read while it is marked works them out up the chain, as before).
    mutable bool eulerKnown_ = false, lossyKnown_ = false, zKnown_ = false;

public:
    // Set whenever this transform or an ancestor moves; physics and rendering clear it.
    bool hasChanged = true;

private:
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformWatcher* watchers_ = nullptr;
    uint64_t version_ = 0;
    mutable float world_[6] = {1, 0, 0, 1, 0, 0};
    mutable float turn_[4] = {1, 0, 0, 1}; // the local matrix but its translation
    mutable float eulerZ_ = 0, worldZ_ = 0;
    mutable Vector3 lossyScale_{1, 1, 1};
    uint64_t localVersion_ = 0;
    Vector3 localPosition_{};
    float localRotationZ_ = 0;
    Vector3 localScale_{1, 1, 1};
    Vector2 localTilt_{};
    uint64_t treeStamp_ = 0; // the last stamp of a change in this subtree (the root's: its whole tree)
    uint64_t shapeStamp_ = 0; // the same, not counting objects turning on or off
};

class GameObject : public Object {
public:
    // Creates an object (a root of the active scene, or a child of `parent`). It is active at once
    // unless `active` is false; components added to an active object wake immediately, except inside
    // a construction scope (Instantiate, scene builders), which wakes them when it ends.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr, bool active = true);
    // Same with a custom transform type (RectTransform for UI).
    static GameObject* CreateWith(std::unique_ptr<Transform> transform, const std::string& name, Transform* parent,
                                  bool active = true);

    Transform* transform() const { return transform_; }
    std::string tag = "Untagged";
    int layer = 0;

    void SetActive(bool value);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only, like the engine's find by name; searches roots first, then depth-first.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    bool destroyed() const { return destroyed_; }
    int sceneHandle() const { return sceneHandle_; }

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(Object* obj);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    explicit GameObject(std::string objName) : Object(std::move(objName)) {}
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool dontDestroyOnLoad_ = false;
    int sceneHandle_ = 0;
};

// Destroys at the end of the frame (or after `delay` seconds of game time).
void Destroy(Object* obj, float delay = 0.f);
// Destroys at once: callbacks run now; memory is released at the end of the frame.
void DestroyImmediate(Object* obj);
void DontDestroyOnLoad(Object* obj);

// Templates (prefabs): named factories that build a fresh hierarchy.
using TemplateFactory = std::function<GameObject*(Transform* parent)>;
void RegisterTemplate(const std::string& name, TemplateFactory factory);
bool HasTemplate(const std::string& name);
// Builds a copy of the named template under `parent` (null: a scene root); null when unknown.
GameObject* Instantiate(const std::string& templateName, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const std::string& templateName, Vector3 position, float rotationZ,
                        Transform* parent = nullptr);
// Copies an existing object with its children under `parent`: names, layers, tags, activity, local
// poses and every component that copies itself (listeners of a button's click included).
GameObject* Instantiate(const GameObject* original, Transform* parent);

// Searches of the loaded objects (active ones unless includeInactive), in creation order.
std::vector<Component*> FindComponents(const std::function<bool(Component*)>& match, bool includeInactive,
                                       bool firstOnly);

namespace detail {
// The live components of one type, kept by the runtime's registry (see ComponentRegistry.h).
const std::vector<Component*>& ComponentsOfType(std::type_index key, bool (*match)(const Component*));
template <class T>
const std::vector<Component*>& ComponentsOfType() {
    return ComponentsOfType(std::type_index(typeid(T)),
                            [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
}
template <class T>
T* CastComponent(Component* c);
template <class T>
T* As(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return CastComponent<T>(c);
}
bool Found(const Component* c, bool includeInactive);
} // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Component* c : detail::ComponentsOfType<T>())
        if (detail::Found(c, includeInactive)) return detail::As<T>(c);
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : detail::ComponentsOfType<T>())
        if (detail::Found(c, includeInactive)) out.push_back(detail::As<T>(c));
    return out;
}

// ---- template implementations ----
namespace detail {
// dynamic_cast of a component to T, answered once per concrete type: a component's concrete type
// fixes whether it is a T and where its T part sits (a component has one Component part).
template <class T>
T* CastComponent(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        struct Entry {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = kNotA;
        };
        // Each concrete type's answer is kept for good, in open addressing over 128 places: a T is cast
        // from a few dozen concrete types at most, and answers that evicted each other (as a pair of
        // slots did) made the cost hang on where the linker put the type records. Past three quarters
        // full, further types are answered but not kept, so a probe always ends at an empty place.
        constexpr unsigned kSlotBits = 7;
        constexpr std::size_t kSlots = std::size_t{1} << kSlotBits, kMask = kSlots - 1;
        thread_local Entry cache[kSlots];
        thread_local std::size_t kept = 0;
        const std::type_info* type = &typeid(*c);
        auto i = static_cast<std::size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0x9E3779B97F4A7C15ull) >>
            (64 - kSlotBits));
        while (cache[i].type && cache[i].type != type) i = (i + 1) & kMask;
        if (cache[i].type == type)
            return cache[i].offset == kNotA ? nullptr
                                            : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + cache[i].offset);
        T* t = dynamic_cast<T*>(c);
        if (kept < kSlots / 4 * 3) {
            cache[i] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA};
            ++kept;
        }
        return t;
    }
}
} // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::CastComponent<T>(c.get())) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
    return out;
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (auto* child : transform_->children())
        if (auto* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}
template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
    for (auto* child : transform_->children()) child->gameObject()->CollectInChildren(out, includeInactive);
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}
template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (auto* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

} // namespace engine
