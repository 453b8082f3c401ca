#pragma once
// The Box2D world behind the physics components; only engine/physics includes this.
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/physics/HostCounts.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {
constexpr float kDeg = 57.29577951f;
inline b2Vec2 B(Vector2 v) { return {v.x, v.y}; }
inline Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
// A registered component's transform, read inline (they are read for every collider on every sync) from
// the component itself, not through its object.
inline Transform* PoseOf(const Component* c) { return c->transform(); }
inline bool InMask(int layer, int mask) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }
// Kinematic bodies run as dynamic ones this heavy, so a dynamic body they meet moves and they do not.
constexpr float kKinematicMass = 1e7f;
inline bool IsDynamic(const Rigidbody2D* r) { return r && r->bodyType() == RigidbodyType2D::Dynamic; }
inline bool DynamicBody(const b2Body* b) {
    return IsDynamic(reinterpret_cast<const Rigidbody2D*>(const_cast<b2Body*>(b)->GetUserData().pointer));
}
// Pair keys sort as (first id, second id) in signed order.
inline uint64_t PairKey(int a, int b) {
    return (uint64_t(uint32_t(a) ^ 0x80000000u) << 32) | uint64_t(uint32_t(b) ^ 0x80000000u);
}
} // namespace

class PhysicsWorld : public RuntimeService,
                     public b2ContactFilter,
                     public b2ContactListener,
                     public b2DestructionListener {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The last world found is remembered with its runtime: queries run hundreds of times a frame.
    static PhysicsWorld& Get() {
        Runtime* rt = &Runtime::Current();
        if (rt != lastRuntime_ || !last_) {
            last_ = &rt->Service<PhysicsWorld>();
            lastRuntime_ = rt;
        }
        return *last_;
    }
    static PhysicsWorld* Find() {
        if (!Runtime::HasCurrent()) return nullptr;
        Runtime* rt = &Runtime::Current();
        if (rt == lastRuntime_ && last_) return last_;
        return rt->FindService<PhysicsWorld>();
    }
    static inline PhysicsWorld* last_ = nullptr;
    static inline Runtime* lastRuntime_ = nullptr;

    // ---- filtering ----
    bool LayersCollide(int a, int b) const {
        if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
        return (ignore_[a] & (1u << b)) == 0;
    }
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
    void SayGoodbye(b2Joint* j) override;
    void SayGoodbye(b2Fixture* f) override;

    // ---- registration ----
    void Queue(Collider2D* c) {
        if (c->queued_ || !c->registered_) return;
        c->queued_ = true;
        movedColliders_.push_back(c);
    }
    void Queue(Rigidbody2D* r) {
        if (r->queued_ || !r->registered_) return;
        r->queued_ = true;
        movedBodies_.push_back(r);
    }
    template <class T>
    static void Dequeue(std::vector<T*>& list, T* x) {
        if (!x->queued_) return;
        x->queued_ = false;
        std::replace(list.begin(), list.end(), x, static_cast<T*>(nullptr));
    }
    // A step looks at the bodies that may move or have a move to make, in registration order; a
    // kinematic or static body at rest that nothing in Box2D can wake is left out until something
    // here wakes it, moves it or changes it (each of those calls this).
    void Stir(Rigidbody2D* r) {
        if (!r || r->walked_ || !r->registered_) return;
        r->walked_ = true;
        auto at = std::lower_bound(walked_.begin(), walked_.end(), r->index_,
                                   [](const Rigidbody2D* x, int i) { return x->index_ < i; });
        walked_.insert(at, r);
    }
    static void Stir(b2Body* b) {
        auto* r = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
        if (r && r->world_) r->world_->Stir(r);
    }
    // Whether a body just stepped may be left out of the walk: asleep, not dynamic, nothing pending, and
    // either static or sensing only with no joints (Box2D wakes such a body only when told to).
    static bool Resting(const Rigidbody2D* r);
    // Colliders below a body that came or went change owner; `activeOnly` leaves out objects not active.
    void RehomeCollidersUnder(Rigidbody2D* r, bool activeOnly);
    void Rehome(Collider2D* c) {
        c->dirty_ = true;
        Queue(c);
    }
    // Calls f for every registered collider on the object and below it, depth first; only objects known
    // to hold one have their components looked at, and with `activeOnly` objects below that are not
    // active in the hierarchy are passed by.
    // `bodyBelow`, when given, is set if an object below holds a registered body.
    template <class F>
    void ForEachColliderUnder(const GameObject* go, F& f, bool activeOnly = false, bool* bodyBelow = nullptr) {
        if (colliderHosts_.Has(go->transform()))
            for (auto& comp : go->components())
                if (!comp->destroyed())
                    // The cast is answered once per concrete type.
                    if (auto* c = detail::CastComponent<Collider2D>(comp.get()); c && c->registered_) f(c);
        for (Transform* child : go->transform()->children()) {
            const GameObject* below = child->gameObject();
            if (activeOnly && !below->activeInHierarchy()) continue;
            if (bodyBelow && !*bodyBelow) *bodyBelow = bodyHosts_.Has(child);
            ForEachColliderUnder(below, f, activeOnly, bodyBelow);
        }
    }
    // The one live collider with its fixtures on the body that is still in its tree, found from the body's
    // slots rather than a walk of the tree; `more` when there are several (their order is the tree's).
    Collider2D* OnlyColliderOf(const Rigidbody2D* r, bool& more) const;
    // The slots [first, end) that may name `r` as their body (each still to be checked against it).
    std::pair<size_t, size_t> SlotsOf(const Rigidbody2D* r) const {
        return {static_cast<size_t>(std::max(r->firstSlot_, 0)),
                std::min(owners_.size(), static_cast<size_t>(r->lastSlot_ + 1))};
    }
    // The body a collider's fixtures are on, kept beside the list of colliders as well.
    void SetBody(Collider2D* c, Rigidbody2D* r) {
        c->body_ = r;
        c->bodyHost_ = r ? PoseOf(r) : nullptr;
        if (c->index_ < 0 || c->index_ >= static_cast<int>(owners_.size())) return;
        owners_[c->index_] = r;
        if (!r) return;
        r->firstSlot_ = std::min(r->firstSlot_, c->index_);
        r->lastSlot_ = std::max(r->lastSlot_, c->index_);
    }
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void Register(Rigidbody2D* r);
    void Unregister(Rigidbody2D* r);
    void Register(Joint2D* j);
    void Unregister(Joint2D* j);
    void DestroyJoint(Joint2D* j);
    // Box2D ends the fixtures' contacts here; the pairs themselves live on until the next dispatch,
    // so a rebuilt shape that still touches keeps its pair.
    void DestroyFixtures(Collider2D* c);

    // ---- transforms -> bodies ----
    // The nearest registered body at or above the collider; only objects known to carry one are searched.
    Rigidbody2D* OwnerOf(Collider2D* c) const;
    // Whether every local pose from the collider up to its body is the one it was built with (Same), the
    // links are the same but some pose changed (Moved), or it left the body (Left); the values are
    // compared, so a pose set again to what it was changes nothing.
    enum class Chain { Same, Moved, Left };
    static Chain CompareChain(const Collider2D* c);
    static void RecordChain(Collider2D* c);
    static bool SameShapes(const Collider2D::ShapeList& a, const Collider2D::ShapeList& b);
    // The Box2D shapes a collider's shapes make, in fixture order (degenerate pieces left out).
    struct Piece {
        b2Shape::Type type = b2Shape::e_circle;
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        b2Shape& shape() {
            if (type == b2Shape::e_circle) return circle;
            if (type == b2Shape::e_polygon) return polygon;
            return edge;
        }
    };
    void MakePieces(const Collider2D::ShapeList& shapes);
    void AddFixtures(Collider2D* c, b2Body* body);
    // Writes the shapes into the collider's fixtures when their pieces match them one to one; false if not.
    bool ReshapeFixtures(Collider2D* c, const Collider2D::ShapeList& shapes);
    void SyncCollider(Collider2D* c);
    void CompactLists();
    // Pushes what moved since the last sync to Box2D: bodies first, then the colliders on them.
    void Sync();
    // Existing contacts are filtered again and new ones looked for (Box2D looks only after a move).
    void Refilter(Collider2D* c);
    // Resting kinematic bodies that only sense may sleep (nothing pushes them, and a contact is looked at
    // while either side is awake); dynamic bodies sleep as Box2D decides, the rest never. Call after the
    // body's type, fixtures or joints change.
    static void UpdateSleep(b2Body* b);
    // Wakes the sleeping kinematic bodies whose fixtures overlap the body's, and the body itself when it is
    // one: Box2D never looks at a new contact between two bodies at rest (static ones count as at rest).
    void WakeSleepersAround(b2Body* b);
    // Layers are plain fields: a changed one is seen once per step.
    void RefilterChangedLayers();
    void SyncJoint(Joint2D* j);

    // ---- bodies -> transforms ----
    // Writes the walked bodies' poses back, then leaves out those now at rest.
    void WriteBack();
    void WriteBack(Rigidbody2D* r);

    // ---- contacts ----
    // One entry per touching collider pair, sorted by key; Box2D's begin and end callbacks count the
    // touching fixture contacts, and the dispatch after the step turns count changes into events.
    struct Pair {
        uint64_t key = 0;
        Collider2D* a = nullptr; // the lower instance id
        Collider2D* b = nullptr;
        int touching = 0;      // Box2D contacts touching now
        bool reported = false; // enter delivered, exit not yet
        bool trigger = false;  // kind of the reported contact
        bool entered = false;  // entered in this dispatch (no stay yet)
        bool gone = false;     // ended by a collider leaving; dropped at the next dispatch
        int pointCount = 0;    // first contact points, for the collision enter
        ContactPoint2D points[b2_maxManifoldPoints];
    };
    enum Kind { Enter, Stay, Exit };
    struct Ev {
        Kind kind;
        Collider2D* a;
        Collider2D* b;
        bool trigger;
        int pair; // index in pairs_ (enters and stays check it is still live)
    };

    static bool Order(Collider2D*& a, Collider2D*& b) {
        if (a->GetInstanceID() <= b->GetInstanceID()) return false;
        std::swap(a, b);
        return true;
    }
    Pair* FindPair(uint64_t key);
    void BeginContact(b2Contact* ct) override;
    void EndContact(b2Contact* ct) override;
    // Solid contacts of two non-dynamic bodies (kinematic ones run as dynamic) are seen, never solved.
    void PreSolve(b2Contact* ct, const b2Manifold*) override;
    static bool Reportable(const Pair& p, bool trigger);
    // New pairs join the sorted table; pairs that ended are dropped. Runs only outside delivery.
    void MergePairs();

    void FixedStep(float dt);
    using Clock = std::chrono::steady_clock;
    static double Us(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    }
    PhysicsStepStats stats_;

    // Exits, then enters, then stays, each in pair order; a pair that changed kind exits and enters again.
    void Dispatch();
    // Delivers the queue; pairs ended by handlers (disable, destroy) queue their exits into the same run.
    // The stays are one entry, delivered in pair order to the pairs still touching when it comes up.
    void Run();
    void DeliverStays();
    // Whether anything on the collider's object or its body's object handles a trigger stay; asked when
    // the stays are delivered, so a handler added by an earlier one in the same run is heard.
    static bool HearsStays(Collider2D* c);
    void EndPairsOf(Collider2D* c);
    static void DeliverTo(GameObject* go, const Ev& e, const Pair* pair, Collider2D* self, Collider2D* other);
    static void Deliver(const Ev& e, const Pair* pair, Collider2D* self, Collider2D* other);

    // ---- effectors ----
    void ApplyEffectors();
    // A trigger's object is asked for its effectors again only once its components may have changed.
    static void EffectorsOf(Collider2D* area);

    // ---- queries ----
    bool Accept(const b2Fixture* f, int mask) const;
    // Fills hits_ with the colliders overlapping the probe, nearest first (ties by creation order).
    // Allocates nothing once hits_ has grown.
    int Overlap(const b2Shape& probe, Vector2 centre, int mask, int limit);
    std::vector<Collider2D*> PointAll(Vector2 p, int mask);
    void Bounds(Vector2 min, Vector2 max, int mask, std::vector<ColliderBounds>& out);
    std::vector<RaycastHit2D> Ray(Vector2 origin, Vector2 dir, float distance, int mask);
    // The first of Ray's hits, found without the list: the segment is cut short at each nearer hit.
    RaycastHit2D NearestRay(Vector2 origin, Vector2 dir, float distance, int mask);
    // A ray worth casting (a direction and a positive distance): the world synced, `dir` made unit
    // length and `distance` capped.
    bool StartRay(Vector2& dir, float& distance);
    template <class Visit>
    void WalkRay(b2Vec2 from, b2Vec2 to, Visit& visit) const;
    static bool RayHit(const b2Fixture* f, int child, const b2RayCastInput& in, float distance, RaycastHit2D& hit);

    // Existing contacts between those layers are filtered again.
    void RefilterLayers(int a, int b);

    b2World world_;
    b2Body* ground_ = nullptr;
    std::array<uint32_t, 32> ignore_{};
    std::vector<Collider2D*> colliders_;
    std::vector<const Rigidbody2D*> owners_; // each collider's body_, by slot: a body's colliders found without reading them
    // Each collider's object and the layer it was last filtered on, by slot.
    struct SeenLayer {
        const GameObject* object = nullptr;
        int layer = 0;
    };
    std::vector<SeenLayer> layers_;
    std::vector<int> before_;                // scratch for renumbering slots
    std::vector<Collider2D*> under_;         // scratch: the colliders below a body leaving
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Rigidbody2D*> walked_; // the bodies a step looks at, by index
    std::vector<Joint2D*> joints_;
    std::vector<Rigidbody2D*> movedBodies_;
    std::vector<Collider2D*> movedColliders_;
    std::vector<Pair> pairs_, fresh_, merged_;
    std::vector<Ev> queue_;
    std::vector<Ev> enters_; // scratch: a dispatch's enters, queued after its exits
    std::vector<std::pair<float, Collider2D*>> hits_;
    HostCounts bodyHosts_;     // registered bodies on each object's transform
    HostCounts colliderHosts_; // and registered colliders
    Collider2D::ShapeList shapes_; // scratch for a collider's new shapes
    std::vector<Piece> pieces_;    // scratch for their Box2D shapes
    std::vector<b2Body*> refit_;   // bodies whose fixtures were reshaped in this sync
    size_t pieceCount_ = 0;
    bool dispatching_ = false;
    bool jointsDirty_ = false;
    // A body has been registered below another: a body leaving then walks its tree for what it holds,
    // as colliders below it may belong to a body of their own.
    bool nested_ = false;
    bool pairsEnded_ = false; // some pair may be dead: the next merge drops it
    uint64_t boundsLooks_ = 0; // bounds looks made, to mark the colliders each one met
    size_t holes_ = 0; // slots emptied since the lists were last compacted
    int effectors_ = 0;
    int hook_ = -1;
};

} // namespace engine
