#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float kDeg = 57.29577951f;
inline b2Vec2 B(Vector2 v) { return {v.x, v.y}; }
inline Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

std::array<std::string, 32> DefaultLayerNames() {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Fish";
    n[9] = "Player";
    n[10] = "Collectable";
    n[11] = "Trail";
    n[12] = "TrailHead";
    return n;
}
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = DefaultLayerNames();
    return names;
}
inline bool InMask(int layer, int mask) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }
} // namespace

// ---------------- layers ----------------

int LayerMask::NameToLayer(const std::string& name) {
    auto& n = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && n[i] == name) return i;
    return -1;
}
std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? LayerNames()[layer] : ""; }
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (auto& s : names) {
        int l = NameToLayer(s);
        if (l < 0) Debug::LogWarning("[Physics2D] unknown layer name: " + s);
        else mask |= 1 << l;
    }
    return mask;
}
void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= 32) {
        Debug::LogWarning("[Physics2D] layer index out of range: " + std::to_string(layer));
        return;
    }
    LayerNames()[layer] = name;
}
void LayerMask::ResetNames() { LayerNames() = DefaultLayerNames(); }

// ---------------- world ----------------

namespace {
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
    PhysicsWorld() : world_(b2Vec2(0, -9.81f)) {
        world_.SetContactFilter(this);
        world_.SetContactListener(this);
        world_.SetDestructionListener(this);
        b2BodyDef gd;
        ground_ = world_.CreateBody(&gd);
        ignore_.fill(0);
        hook_ = Runtime::Current().AddHook(Phase::FixedStep, [this] { FixedStep(Time::fixedDeltaTime()); });
    }
    ~PhysicsWorld() override {
        // Components outlive nothing here: the runtime destroys objects before its services.
        if (last_ == this) last_ = nullptr;
        world_.SetContactListener(nullptr);
        for (auto* c : colliders_)
            if (c) {
                c->fixtures_.clear();
                c->b2body_ = c->ownStatic_ = nullptr;
                c->registered_ = c->queued_ = false;
                c->world_ = nullptr;
                c->StopWatching();
            }
        for (auto* r : bodies_)
            if (r) {
                r->b2body_ = nullptr;
                r->registered_ = r->queued_ = false;
                r->world_ = nullptr;
                r->StopWatching();
            }
        for (auto* j : joints_)
            if (j) {
                j->joint_ = nullptr;
                j->registered_ = false;
            }
    }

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
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return true;
        return LayersCollide(a->gameObject()->layer, b->gameObject()->layer);
    }
    void SayGoodbye(b2Joint* j) override {
        if (auto* jc = reinterpret_cast<Joint2D*>(j->GetUserData().pointer)) {
            jc->joint_ = nullptr;
            jc->dirty_ = true;
            jointsDirty_ = true;
        }
    }
    void SayGoodbye(b2Fixture* f) override {
        if (auto* c = ColliderOf(f)) {
            auto& v = c->fixtures_;
            v.erase(std::remove(v.begin(), v.end(), f), v.end());
            c->dirty_ = true;
            Queue(c);
        }
    }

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
    // Colliders below a body that came or went change owner.
    void RehomeCollidersUnder(Rigidbody2D* r) {
        for (auto* c : r->gameObject()->GetComponentsInChildren<Collider2D>(true)) {
            if (!c->registered_) continue;
            c->dirty_ = true;
            Queue(c);
        }
    }
    void Register(Collider2D* c) {
        if (c->registered_) return;
        c->registered_ = true;
        c->world_ = this;
        c->dirty_ = true;
        c->index_ = static_cast<int>(colliders_.size());
        c->seenLayer_ = c->gameObject()->layer;
        colliders_.push_back(c);
        c->transform()->Watch(c);
        Queue(c);
    }
    void Unregister(Collider2D* c) {
        if (!c->registered_) return;
        DestroyFixtures(c);
        Dequeue(movedColliders_, c);
        c->StopWatching();
        c->registered_ = false;
        c->world_ = nullptr;
        if (c->index_ >= 0 && c->index_ < static_cast<int>(colliders_.size())) colliders_[c->index_] = nullptr;
        c->index_ = -1;
        holes_ = true;
        EndPairsOf(c);
    }
    void Register(Rigidbody2D* r) {
        if (r->registered_) return;
        r->registered_ = true;
        r->world_ = this;
        r->index_ = static_cast<int>(bodies_.size());
        bodies_.push_back(r);
        b2BodyDef d;
        Transform* t = r->transform();
        d.position = B(Vector2(t->position()));
        d.angle = t->eulerZ() / kDeg;
        d.type = r->type_ == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
        d.fixedRotation = r->freezeRotation_;
        d.enabled = r->simulated_;
        d.linearVelocity = B(r->pendingVelocity_);
        d.angularVelocity = r->pendingAngular_ / kDeg;
        d.userData.pointer = reinterpret_cast<uintptr_t>(r);
        r->b2body_ = world_.CreateBody(&d);
        r->ApplyType();
        r->seenVersion_ = t->version();
        r->syncedPos_ = V(d.position);
        r->syncedAngle_ = d.angle;
        t->Watch(r);
        RehomeCollidersUnder(r);
        jointsDirty_ = true;
    }
    void Unregister(Rigidbody2D* r) {
        if (!r->registered_) return;
        Dequeue(movedBodies_, r);
        r->StopWatching();
        if (r->b2body_) {
            r->pendingVelocity_ = V(r->b2body_->GetLinearVelocity());
            r->pendingAngular_ = r->b2body_->GetAngularVelocity() * kDeg;
            for (auto* j : joints_)
                if (j && j->joint_ && (j->jointSelf_ == r->b2body_ || j->jointOther_ == r->b2body_)) DestroyJoint(j);
            if (r->gameObject())
                for (auto* c : r->gameObject()->GetComponentsInChildren<Collider2D>(true))
                    if (c->body_ == r) DestroyFixtures(c);
            // Fixtures of colliders that left the body since are dropped by Box2D (see SayGoodbye).
            world_.DestroyBody(r->b2body_);
            r->b2body_ = nullptr;
        }
        r->registered_ = false;
        r->world_ = nullptr;
        if (r->index_ >= 0 && r->index_ < static_cast<int>(bodies_.size())) bodies_[r->index_] = nullptr;
        r->index_ = -1;
        holes_ = true;
        if (r->gameObject()) RehomeCollidersUnder(r);
        jointsDirty_ = true;
    }
    void Register(Joint2D* j) {
        if (j->registered_) return;
        j->registered_ = true;
        j->dirty_ = true;
        joints_.push_back(j);
        jointsDirty_ = true;
    }
    void Unregister(Joint2D* j) {
        if (!j->registered_) return;
        DestroyJoint(j);
        j->registered_ = false;
        std::replace(joints_.begin(), joints_.end(), j, static_cast<Joint2D*>(nullptr));
        holes_ = true;
    }
    void DestroyJoint(Joint2D* j) {
        if (j->joint_) {
            j->joint_->GetUserData().pointer = 0;
            world_.DestroyJoint(j->joint_);
        }
        j->joint_ = nullptr;
        j->jointSelf_ = j->jointOther_ = nullptr;
        j->dirty_ = true;
        jointsDirty_ = true;
    }
    // Box2D ends the fixtures' contacts here; the pairs themselves live on until the next dispatch,
    // so a rebuilt shape that still touches keeps its pair.
    void DestroyFixtures(Collider2D* c) {
        if (c->b2body_)
            for (auto* f : c->fixtures_) c->b2body_->DestroyFixture(f);
        c->fixtures_.clear();
        if (c->ownStatic_) world_.DestroyBody(c->ownStatic_);
        c->ownStatic_ = nullptr;
        c->b2body_ = nullptr;
        c->body_ = nullptr;
        c->local_.clear();
        c->dirty_ = true;
    }

    // ---- transforms -> bodies ----
    static Rigidbody2D* OwnerOf(Collider2D* c) {
        for (Transform* t = c->transform(); t; t = t->parent()) {
            for (auto& comp : t->gameObject()->components()) {
                auto* r = dynamic_cast<Rigidbody2D*>(comp.get());
                if (r && !r->destroyed() && r->b2body_) return r;
            }
        }
        return nullptr;
    }
    // Sum of the local pose versions from the collider up to its body (false when it left the body).
    static bool PoseKey(const Collider2D* c, uint64_t& key) {
        key = 0;
        const Transform* top = c->body_->transform();
        for (const Transform* t = c->transform(); t != top; t = t->parent()) {
            if (!t) return false;
            key += t->localVersion();
        }
        return true;
    }
    static bool SameShapes(const std::vector<Collider2D::WorldShape>& a, const std::vector<Collider2D::WorldShape>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].kind != b[i].kind || std::fabs(a[i].radius - b[i].radius) > 1e-5f ||
                a[i].points.size() != b[i].points.size())
                return false;
            for (size_t k = 0; k < a[i].points.size(); ++k)
                if (std::fabs(a[i].points[k].x - b[i].points[k].x) > 1e-5f ||
                    std::fabs(a[i].points[k].y - b[i].points[k].y) > 1e-5f)
                    return false;
        }
        return true;
    }
    void AddFixtures(Collider2D* c, b2Body* body) {
        b2FixtureDef fd;
        fd.isSensor = c->isTrigger_;
        fd.density = 1;
        fd.friction = 0.4f;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        auto add = [&](const b2Shape& s) {
            fd.shape = &s;
            c->fixtures_.push_back(body->CreateFixture(&fd));
        };
        for (auto& s : c->local_) {
            if (s.kind == Collider2D::WorldShape::Circle) {
                b2CircleShape cs;
                cs.m_p = B(s.points[0]);
                cs.m_radius = std::max(s.radius, 0.001f);
                add(cs);
            } else if (s.kind == Collider2D::WorldShape::Polygon) {
                auto poly = [&](const Vector2* p, int n) {
                    float area = 0;
                    for (int i = 0; i < n; ++i) {
                        const Vector2& a = p[i];
                        const Vector2& b = p[(i + 1) % n];
                        area += a.x * b.y - a.y * b.x;
                    }
                    if (std::fabs(area) < 1e-4f) return; // degenerate: Box2D would reject it
                    b2Vec2 v[b2_maxPolygonVertices];
                    for (int i = 0; i < n; ++i) v[i] = B(p[i]);
                    b2PolygonShape ps;
                    ps.Set(v, n);
                    add(ps);
                };
                const auto& p = s.points;
                int n = static_cast<int>(p.size());
                if (n < 3) continue;
                if (n <= b2_maxPolygonVertices) poly(p.data(), n);
                else
                    for (int i = 1; i + 1 < n; ++i) {
                        Vector2 tri[3] = {p[0], p[i], p[i + 1]};
                        poly(tri, 3);
                    }
            } else {
                for (size_t i = 0; i + 1 < s.points.size(); ++i) {
                    Vector2 a = s.points[i], b = s.points[i + 1];
                    if ((a - b).magnitude() < 0.005f) continue;
                    b2EdgeShape es;
                    es.SetTwoSided(B(a), B(b));
                    add(es);
                }
            }
        }
        body->SetAwake(true);
    }
    void SyncCollider(Collider2D* c) {
        Transform* t = c->transform();
        uint64_t pose = 0;
        if (!c->dirty_) {
            // Moving with its body changes nothing in the body's frame.
            if (c->body_ && PoseKey(c, pose) && pose == c->seenPose_ &&
                c->body_->transform()->lossyScale() == c->seenScale_)
                return;
            if (!c->body_ && c->ownStatic_ && t->version() == c->seenVersion_) return;
        }
        Rigidbody2D* owner = OwnerOf(c);
        std::vector<Collider2D::WorldShape> shapes;
        c->BuildShapes(shapes);
        // Shapes go into the owner body's frame; static colliders keep world coordinates.
        if (owner) {
            b2Body* b = owner->b2body_;
            for (auto& s : shapes)
                for (auto& p : s.points) p = V(b->GetLocalPoint(B(p)));
        }
        bool same = !c->dirty_ && owner == c->body_ && (owner || c->ownStatic_) && SameShapes(shapes, c->local_);
        if (!same) {
            DestroyFixtures(c);
            c->local_ = std::move(shapes);
            c->body_ = owner;
            if (owner) {
                c->b2body_ = owner->b2body_;
            } else {
                b2BodyDef d;
                d.type = b2_staticBody;
                c->ownStatic_ = world_.CreateBody(&d);
                c->b2body_ = c->ownStatic_;
            }
            AddFixtures(c, c->b2body_);
            if (owner) owner->ApplyMass();
        }
        c->dirty_ = false;
        c->seenVersion_ = t->version();
        if (owner) {
            PoseKey(c, c->seenPose_);
            c->seenScale_ = owner->transform()->lossyScale();
        }
    }
    void CompactLists() {
        if (!holes_) return;
        holes_ = false;
        colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
        for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->index_ = static_cast<int>(i);
        bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
        for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
        joints_.erase(std::remove(joints_.begin(), joints_.end(), nullptr), joints_.end());
    }
    // Pushes what moved since the last sync to Box2D: bodies first, then the colliders on them.
    void Sync() {
        CompactLists();
        for (size_t i = 0; i < movedBodies_.size(); ++i) {
            Rigidbody2D* r = movedBodies_[i];
            if (!r) continue;
            r->queued_ = false;
            if (!r->b2body_) continue;
            Transform* t = r->transform();
            if (t->version() != r->seenVersion_) {
                r->b2body_->SetTransform(B(Vector2(t->position())), t->eulerZ() / kDeg);
                r->b2body_->SetAwake(true);
                r->seenVersion_ = t->version();
                r->syncedPos_ = V(r->b2body_->GetPosition());
                r->syncedAngle_ = r->b2body_->GetAngle();
            }
        }
        movedBodies_.clear();
        // A rebuild may queue the collider again (fixtures gone); those run in this same pass.
        for (size_t i = 0; i < movedColliders_.size(); ++i) {
            Collider2D* c = movedColliders_[i];
            if (!c) continue;
            c->queued_ = false;
            movedColliders_[i] = nullptr;
            SyncCollider(c);
        }
        movedColliders_.clear();
        if (jointsDirty_) {
            jointsDirty_ = false;
            for (size_t i = 0; i < joints_.size(); ++i)
                if (Joint2D* j = joints_[i]) SyncJoint(j);
        }
    }
    // Existing contacts are filtered again and new ones looked for (Box2D looks only after a move).
    static void Refilter(Collider2D* c) {
        for (auto* f : c->fixtures_) f->Refilter();
        if (c->b2body_) c->b2body_->SetTransform(c->b2body_->GetPosition(), c->b2body_->GetAngle());
    }
    // Layers are plain fields: a changed one is seen once per step.
    void RefilterChangedLayers() {
        for (auto* c : colliders_) {
            if (!c || c->gameObject()->layer == c->seenLayer_) continue;
            c->seenLayer_ = c->gameObject()->layer;
            Refilter(c);
        }
    }
    void SyncJoint(Joint2D* j) {
        auto* self = j->GetComponent<Rigidbody2D>();
        b2Body* a = self ? self->b2body_ : nullptr;
        Rigidbody2D* conn = j->connected_.get();
        b2Body* b = conn ? conn->b2body_ : ground_;
        if (j->joint_ && !j->dirty_ && j->jointSelf_ == a && j->jointOther_ == b) return;
        DestroyJoint(j);
        jointsDirty_ = false;
        if (!a || !b || a == b) return;
        j->dirty_ = false;
        j->jointSelf_ = a;
        j->jointOther_ = b;
        j->joint_ = j->Create(a, b);
        if (j->joint_) j->joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
    }

    // ---- bodies -> transforms ----
    void WriteBack() {
        for (auto* r : bodies_) {
            if (!r || !r->b2body_) continue;
            b2Body* b = r->b2body_;
            if (r->restoreVelocity_) {
                b->SetLinearVelocity(B(r->savedVelocity_));
                if (r->type_ != RigidbodyType2D::Dynamic) b->SetAngularVelocity(r->savedAngular_ / kDeg);
                r->restoreVelocity_ = false;
            }
            if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
            b2Vec2 bp = b->GetPosition();
            // A body the step did not move leaves its transform alone.
            if (bp.x == r->syncedPos_.x && bp.y == r->syncedPos_.y && b->GetAngle() == r->syncedAngle_) continue;
            Transform* t = r->transform();
            Vector3 p = t->position();
            if (std::fabs(p.x - bp.x) > 1e-6f || std::fabs(p.y - bp.y) > 1e-6f)
                t->SetPosition(Vector3(bp.x, bp.y, p.z));
            float deg = b->GetAngle() * kDeg;
            if (std::fabs(Mathf::DeltaAngle(t->eulerZ(), deg)) > 1e-4f) t->SetEulerZ(deg);
            r->seenVersion_ = t->version();
            r->syncedPos_ = V(bp);
            r->syncedAngle_ = b->GetAngle();
        }
    }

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
    Pair* FindPair(uint64_t key) {
        auto it =
            std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
        if (it != pairs_.end() && it->key == key) return &*it;
        for (auto& p : fresh_)
            if (p.key == key) return &p;
        return nullptr;
    }
    void BeginContact(b2Contact* ct) override {
        Collider2D* a = ColliderOf(ct->GetFixtureA());
        Collider2D* b = ColliderOf(ct->GetFixtureB());
        if (!a || !b || a == b) return;
        bool flip = Order(a, b);
        uint64_t key = PairKey(a->GetInstanceID(), b->GetInstanceID());
        Pair* p = FindPair(key);
        if (!p) {
            fresh_.push_back(Pair{});
            p = &fresh_.back();
            p->key = key;
        }
        if (p->gone) {
            *p = Pair{};
            p->key = key;
        }
        p->a = a;
        p->b = b;
        ++p->touching;
        if (!p->reported && p->pointCount == 0 && !ct->GetFixtureA()->IsSensor() && !ct->GetFixtureB()->IsSensor()) {
            b2WorldManifold wm;
            ct->GetWorldManifold(&wm);
            Vector2 n = V(wm.normal); // from the first fixture to the second
            if (flip) n = n * -1.f;
            p->pointCount = ct->GetManifold()->pointCount;
            for (int i = 0; i < p->pointCount; ++i) p->points[i] = {V(wm.points[i]), n};
        }
    }
    void EndContact(b2Contact* ct) override {
        Collider2D* a = ColliderOf(ct->GetFixtureA());
        Collider2D* b = ColliderOf(ct->GetFixtureB());
        if (!a || !b || a == b) return;
        Order(a, b);
        if (Pair* p = FindPair(PairKey(a->GetInstanceID(), b->GetInstanceID())); p && p->touching > 0)
            pairsEnded_ = --p->touching == 0 || pairsEnded_;
    }
    // Solid contacts of two non-dynamic bodies (kinematic ones run as dynamic) are seen, never solved.
    void PreSolve(b2Contact* ct, const b2Manifold*) override {
        if (!DynamicBody(ct->GetFixtureA()->GetBody()) && !DynamicBody(ct->GetFixtureB()->GetBody()))
            ct->SetEnabled(false);
    }
    static bool Reportable(const Pair& p, bool trigger) {
        return trigger || IsDynamic(p.a->body_) || IsDynamic(p.b->body_);
    }
    // New pairs join the sorted table; pairs that ended are dropped. Runs only outside delivery.
    void MergePairs() {
        if (fresh_.empty() && !pairsEnded_) return;
        pairsEnded_ = false;
        std::sort(fresh_.begin(), fresh_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        merged_.clear();
        auto keep = [](const Pair& p) { return !p.gone && (p.touching > 0 || p.reported); };
        size_t i = 0, k = 0;
        while (i < pairs_.size() || k < fresh_.size()) {
            const Pair& p =
                k == fresh_.size() || (i < pairs_.size() && pairs_[i].key < fresh_[k].key) ? pairs_[i++] : fresh_[k++];
            if (keep(p)) merged_.push_back(p);
        }
        fresh_.clear();
        pairs_.swap(merged_);
    }

    void FixedStep(float dt) {
        if (dt <= 0) return;
        if (dispatching_) {
            Debug::LogWarning("[Physics2D] a step was asked for from inside a contact handler; skipped");
            return;
        }
        auto t0 = Clock::now();
        Sync();
        RefilterChangedLayers();
        for (auto* r : bodies_) {
            if (!r || !r->b2body_) continue;
            b2Body* b = r->b2body_;
            if (r->hasMove_ || r->hasMoveRot_) {
                if (b->GetType() != b2_staticBody) {
                    r->savedVelocity_ = V(b->GetLinearVelocity());
                    r->savedAngular_ = b->GetAngularVelocity() * kDeg;
                    r->restoreVelocity_ = true;
                    Vector2 d = r->movePos_ - V(b->GetPosition());
                    // Box2D caps a step's travel; longer moves jump instead of sweeping.
                    if (r->hasMove_ && d.magnitude() > 0.9f * b2_maxTranslation)
                        b->SetTransform(B(r->movePos_), b->GetAngle());
                    else if (r->hasMove_) b->SetLinearVelocity(B(d * (1.f / dt)));
                    if (r->hasMoveRot_)
                        b->SetAngularVelocity(Mathf::DeltaAngle(b->GetAngle() * kDeg, r->moveRot_) / kDeg / dt);
                    b->SetAwake(true);
                } else {
                    b2Vec2 p = r->hasMove_ ? B(r->movePos_) : b->GetPosition();
                    b->SetTransform(p, r->hasMoveRot_ ? r->moveRot_ / kDeg : b->GetAngle());
                }
                r->hasMove_ = r->hasMoveRot_ = false;
            } else if (r->type_ == RigidbodyType2D::Kinematic) {
                // Nothing pushes a kinematic body: what the solver gives it is taken back after the step.
                r->savedVelocity_ = V(b->GetLinearVelocity());
                r->savedAngular_ = b->GetAngularVelocity() * kDeg;
                r->restoreVelocity_ = true;
            }
        }
        if (effectors_ > 0) ApplyEffectors();
        auto t1 = Clock::now();
        world_.Step(dt, 8, 3);
        WriteBack();
        auto t2 = Clock::now();
        Dispatch();
        auto t3 = Clock::now();
        stats_.syncUs = Us(t0, t1);
        stats_.stepUs = Us(t1, t2);
        stats_.dispatchUs = Us(t2, t3);
    }
    using Clock = std::chrono::steady_clock;
    static double Us(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    }
    PhysicsStepStats stats_;

    // Exits, then enters, then stays, each in pair order; a pair that changed kind exits and enters again.
    void Dispatch() {
        MergePairs();
        int touching = 0;
        for (int i = 0; i < static_cast<int>(pairs_.size()); ++i) {
            Pair& p = pairs_[i];
            bool trig = p.a->isTrigger_ || p.b->isTrigger_;
            bool live = p.touching > 0 && Reportable(p, trig);
            if (p.reported && (!live || trig != p.trigger)) {
                queue_.push_back({Exit, p.a, p.b, p.trigger, i});
                p.reported = false;
            }
        }
        for (int i = 0; i < static_cast<int>(pairs_.size()); ++i) {
            Pair& p = pairs_[i];
            bool trig = p.a->isTrigger_ || p.b->isTrigger_;
            if (p.reported || p.touching <= 0 || !Reportable(p, trig)) continue;
            p.reported = p.entered = true;
            p.trigger = trig;
            queue_.push_back({Enter, p.a, p.b, trig, i});
        }
        for (int i = 0; i < static_cast<int>(pairs_.size()); ++i) {
            Pair& p = pairs_[i];
            if (!p.reported) continue;
            ++touching;
            if (p.trigger && !p.entered) queue_.push_back({Stay, p.a, p.b, true, i});
        }
        stats_.touchingPairs = touching;
        Run();
        for (auto& p : pairs_) {
            p.entered = false;
            if (p.reported) p.pointCount = 0;
        }
    }
    // Delivers the queue; pairs ended by handlers (disable, destroy) queue their exits into the same run.
    void Run() {
        if (dispatching_) return;
        dispatching_ = true;
        for (size_t i = 0; i < queue_.size(); ++i) {
            Ev e = queue_[i];
            const Pair* p = nullptr;
            if (e.kind != Exit) {
                p = &pairs_[e.pair];
                if (p->gone || !p->reported || p->a != e.a || p->b != e.b) continue;
            }
            Deliver(e, p, e.a, e.b);
            Deliver(e, p, e.b, e.a);
        }
        queue_.clear();
        dispatching_ = false;
    }
    void EndPairsOf(Collider2D* c) {
        auto end = [&](Pair& p, int index) {
            if (p.gone || (p.a != c && p.b != c)) return;
            if (p.reported) queue_.push_back({Exit, p.a, p.b, p.trigger, index});
            p.gone = true;
            p.reported = false;
            pairsEnded_ = true;
        };
        for (int i = 0; i < static_cast<int>(pairs_.size()); ++i) end(pairs_[i], i);
        for (auto& p : fresh_) end(p, -1);
        Run();
    }
    static void DeliverTo(GameObject* go, const Ev& e, const Pair* pair, Collider2D* self, Collider2D* other) {
        if (!go || go->destroyed() || !go->activeInHierarchy()) return;
        Collision2D col;
        if (!e.trigger) {
            col.collider = other;
            col.otherCollider = self;
            col.rigidbody = other->attachedRigidbody();
            col.otherRigidbody = self->attachedRigidbody();
            Vector2 vo = col.rigidbody ? col.rigidbody->velocity() : Vector2{};
            Vector2 vs = col.otherRigidbody ? col.otherRigidbody->velocity() : Vector2{};
            col.relativeVelocity = vo - vs;
            if (e.kind == Enter && pair) {
                float flip = self == e.b ? -1.f : 1.f;
                for (int i = 0; i < pair->pointCount; ++i)
                    col.contacts.push_back({pair->points[i].point, pair->points[i].normal * flip});
            }
        }
        for (size_t i = 0; i < go->components().size(); ++i) {
            if (go->destroyed()) return;
            Component* comp = go->components()[i].get();
            if (comp->destroyed()) continue;
            Contain([comp] { return "[Physics2D] contact handler of " + comp->name + " threw: "; },
                    [&] {
                        if (e.trigger) {
                            if (e.kind == Enter) comp->OnTriggerEnter2D(other);
                            else if (e.kind == Stay) comp->OnTriggerStay2D(other);
                            else comp->OnTriggerExit2D(other);
                        } else {
                            if (e.kind == Enter) comp->OnCollisionEnter2D(&col);
                            else if (e.kind == Exit) comp->OnCollisionExit2D(&col);
                        }
                    });
        }
    }
    static void Deliver(const Ev& e, const Pair* pair, Collider2D* self, Collider2D* other) {
        if (self->destroyed() || !self->gameObject()) return;
        if (e.kind != Exit && (other->destroyed() || !other->gameObject())) return;
        GameObject* own = self->gameObject();
        Rigidbody2D* rb = self->attachedRigidbody();
        GameObject* rbObj = rb && !rb->destroyed() ? rb->gameObject() : nullptr;
        DeliverTo(own, e, pair, self, other);
        if (rbObj && rbObj != own) DeliverTo(rbObj, e, pair, self, other);
    }

    // ---- effectors ----
    void ApplyEffectors() {
        for (auto& p : pairs_) {
            if (!p.reported || p.gone) continue;
            for (int side = 0; side < 2; ++side) {
                Collider2D* area = side ? p.b : p.a;
                Collider2D* other = side ? p.a : p.b;
                if (!area->isTrigger()) continue;
                Rigidbody2D* rb = other->attachedRigidbody();
                if (!IsDynamic(rb) || !rb->b2body_) continue;
                b2Body* b = rb->b2body_;
                if (auto* ae = area->GetComponent<AreaEffector2D>()) {
                    float a = ae->forceAngle / kDeg;
                    b2Vec2 f(std::cos(a) * ae->forceMagnitude, std::sin(a) * ae->forceMagnitude);
                    f -= b->GetMass() * ae->drag * b->GetLinearVelocity();
                    b->ApplyForceToCenter(f, true);
                    if (ae->angularDrag > 0)
                        b->ApplyTorque(-ae->angularDrag * b->GetInertia() * b->GetAngularVelocity(), true);
                }
                if (auto* be = area->GetComponent<BuoyancyEffector2D>()) {
                    Transform* t = be->transform();
                    float surface = t->position().y + be->surfaceLevel * t->lossyScale().y;
                    b2AABB box;
                    bool any = false;
                    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                        if (f->IsSensor()) continue;
                        for (int ci = 0; ci < f->GetShape()->GetChildCount(); ++ci) {
                            if (!any) box = f->GetAABB(ci);
                            else box.Combine(f->GetAABB(ci));
                            any = true;
                        }
                    }
                    if (!any) continue;
                    float h = box.upperBound.y - box.lowerBound.y;
                    float frac = h > 1e-6f ? std::clamp((surface - box.lowerBound.y) / h, 0.f, 1.f)
                                           : (box.lowerBound.y < surface ? 1.f : 0.f);
                    if (frac <= 0) continue;
                    b2Vec2 g = world_.GetGravity();
                    b2Vec2 f = -be->density * frac * b->GetMass() * b->GetGravityScale() * g;
                    f -= be->linearDrag * frac * b->GetMass() * b->GetLinearVelocity();
                    float fa = be->flowAngle / kDeg;
                    f += frac * be->flowMagnitude * b2Vec2(std::cos(fa), std::sin(fa));
                    b->ApplyForceToCenter(f, true);
                    b->ApplyTorque(-be->angularDrag * frac * b->GetInertia() * b->GetAngularVelocity(), true);
                }
            }
        }
    }

    // ---- queries ----
    bool Accept(const b2Fixture* f, int mask) const {
        Collider2D* c = ColliderOf(f);
        if (!c || !c->gameObject()) return false;
        if (f->IsSensor() && !Physics2D::queriesHitTriggers) return false;
        return InMask(c->gameObject()->layer, mask);
    }
    // Fills hits_ with the colliders overlapping the probe, nearest first (ties by creation order).
    // Allocates nothing once hits_ has grown.
    int Overlap(const b2Shape& probe, Vector2 centre, int mask, int limit) {
        if (Physics2D::autoSyncTransforms) Sync();
        b2AABB box;
        b2Transform id;
        id.SetIdentity();
        probe.ComputeAABB(&box, id, 0);
        struct Q : b2QueryCallback {
            const PhysicsWorld* w;
            const b2Shape* probe;
            int mask;
            b2Transform id;
            Vector2 centre;
            std::vector<std::pair<float, Collider2D*>>* out;
            bool Touches(b2Fixture* g) const {
                const b2Shape* s = g->GetShape();
                if (probe->GetType() == b2Shape::e_circle && s->GetType() == b2Shape::e_circle) {
                    // Circle against circle needs no distance solver.
                    auto* a = static_cast<const b2CircleShape*>(probe);
                    auto* b = static_cast<const b2CircleShape*>(s);
                    b2Vec2 d = b2Mul(g->GetBody()->GetTransform(), b->m_p) - a->m_p;
                    float r = a->m_radius + b->m_radius;
                    return b2Dot(d, d) < r * r;
                }
                for (int gi = 0; gi < s->GetChildCount(); ++gi)
                    if (b2TestOverlap(probe, 0, s, gi, id, g->GetBody()->GetTransform())) return true;
                return false;
            }
            bool ReportFixture(b2Fixture* g) override {
                if (!w->Accept(g, mask)) return true;
                Collider2D* c = ColliderOf(g);
                if (c->fixtures_.size() > 1)
                    for (auto& h : *out)
                        if (h.second == c) return true;
                if (Touches(g)) out->push_back({(Vector2(c->transform()->position()) - centre).sqrMagnitude(), c});
                return true;
            }
        } q;
        hits_.clear();
        q.w = this;
        q.probe = &probe;
        q.mask = mask;
        q.id = id;
        q.centre = centre;
        q.out = &hits_;
        world_.QueryAABB(&q, box);
        auto nearer = [](const std::pair<float, Collider2D*>& x, const std::pair<float, Collider2D*>& y) {
            return x.first != y.first ? x.first < y.first : x.second->GetInstanceID() < y.second->GetInstanceID();
        };
        int n = static_cast<int>(hits_.size());
        if (limit >= 0 && n > limit) {
            std::partial_sort(hits_.begin(), hits_.begin() + limit, hits_.end(), nearer);
            n = limit;
        } else {
            std::sort(hits_.begin(), hits_.end(), nearer);
        }
        return n;
    }
    std::vector<Collider2D*> PointAll(Vector2 p, int mask) {
        if (Physics2D::autoSyncTransforms) Sync();
        struct Q : b2QueryCallback {
            const PhysicsWorld* w;
            b2Vec2 p;
            int mask;
            std::vector<Collider2D*> out;
            bool ReportFixture(b2Fixture* g) override {
                if (!w->Accept(g, mask) || !g->TestPoint(p)) return true;
                Collider2D* c = ColliderOf(g);
                if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
                return true;
            }
        } q;
        q.w = this;
        q.p = B(p);
        q.mask = mask;
        b2AABB box;
        box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
        box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
        world_.QueryAABB(&q, box);
        std::sort(q.out.begin(), q.out.end(), [](auto* a, auto* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        return q.out;
    }
    std::vector<RaycastHit2D> Ray(Vector2 origin, Vector2 dir, float distance, int mask) {
        std::vector<RaycastHit2D> hits;
        float len = dir.magnitude();
        if (len < 1e-8f || !(distance > 0)) return hits;
        if (Physics2D::autoSyncTransforms) Sync();
        dir = dir * (1.f / len);
        distance = std::min(distance, 1e6f);
        if (Physics2D::queriesStartInColliders)
            for (auto* c : PointAll(origin, mask)) hits.push_back({c, origin, dir * -1.f, 0, 0});
        struct R : b2RayCastCallback {
            const PhysicsWorld* w;
            int mask;
            float distance;
            std::vector<RaycastHit2D>* hits;
            float ReportFixture(b2Fixture* f, const b2Vec2& pt, const b2Vec2& n, float frac) override {
                if (!w->Accept(f, mask)) return -1;
                Collider2D* c = ColliderOf(f);
                for (auto& h : *hits)
                    if (h.collider == c) {
                        if (frac < h.fraction) h = {c, V(pt), V(n), frac * distance, frac};
                        return 1;
                    }
                hits->push_back({c, V(pt), V(n), frac * distance, frac});
                return 1;
            }
        } r;
        r.w = this;
        r.mask = mask;
        r.distance = distance;
        r.hits = &hits;
        world_.RayCast(&r, B(origin), B(origin + dir * distance));
        std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
            return a.fraction != b.fraction ? a.fraction < b.fraction
                                            : a.collider->GetInstanceID() < b.collider->GetInstanceID();
        });
        return hits;
    }

    // Existing contacts between those layers are filtered again.
    void RefilterLayers(int a, int b) {
        for (auto* c : colliders_)
            if (c && (c->gameObject()->layer == a || c->gameObject()->layer == b)) Refilter(c);
    }

    b2World world_;
    b2Body* ground_ = nullptr;
    std::array<uint32_t, 32> ignore_{};
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Joint2D*> joints_;
    std::vector<Rigidbody2D*> movedBodies_;
    std::vector<Collider2D*> movedColliders_;
    std::vector<Pair> pairs_, fresh_, merged_;
    std::vector<Ev> queue_;
    std::vector<std::pair<float, Collider2D*>> hits_;
    bool dispatching_ = false;
    bool jointsDirty_ = false;
    bool pairsEnded_ = false; // some pair may be dead: the next merge drops it
    bool holes_ = false;
    int effectors_ = 0;
    int hook_ = -1;
};

// ---------------- colliders ----------------

Collider2D::~Collider2D() {
    if (registered_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(this);
}
void Collider2D::OnEnable() { PhysicsWorld::Get().Register(this); }
void Collider2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->Unregister(this);
}
void Collider2D::OnDestroy() { OnDisable(); }
void Collider2D::MarkDirty() {
    dirty_ = true;
    if (world_) world_->Queue(this);
}
void Collider2D::OnWatchedTransformMoved() {
    if (world_) world_->Queue(this);
}
void Collider2D::SetIsTrigger(bool v) {
    if (isTrigger_ == v) return;
    isTrigger_ = v;
    for (auto* f : fixtures_) f->SetSensor(v);
}
void Collider2D::SetOffset(Vector2 v) {
    offset_ = v;
    MarkDirty();
}
bool Collider2D::OverlapPoint(Vector2 point) const {
    if (auto* w = PhysicsWorld::Find(); w && Physics2D::autoSyncTransforms) w->Sync();
    for (auto* f : fixtures_)
        if (f->TestPoint(B(point))) return true;
    return false;
}

void CircleCollider2D::SetRadius(float r) {
    if (!(r >= 0)) {
        Debug::LogWarning("[Physics2D] bad circle radius on " + name);
        r = 0;
    }
    radius_ = r;
    MarkDirty();
}
void CircleCollider2D::BuildShapes(std::vector<WorldShape>& out) const {
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    WorldShape w;
    w.kind = WorldShape::Circle;
    w.points.push_back(Vector2(t->TransformPoint(Vector3(offset()))));
    w.radius = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
    out.push_back(std::move(w));
}
void BoxCollider2D::SetSize(Vector2 s) {
    size_ = s;
    MarkDirty();
}
void BoxCollider2D::BuildShapes(std::vector<WorldShape>& out) const {
    Transform* t = transform();
    Vector2 h = size_ * 0.5f, o = offset();
    WorldShape w;
    w.kind = WorldShape::Polygon;
    for (Vector2 c : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
        w.points.push_back(Vector2(t->TransformPoint(Vector3(o + c))));
    out.push_back(std::move(w));
}
void PolygonCollider2D::SetPoints(std::vector<Vector2> pts) {
    points_ = std::move(pts);
    MarkDirty();
}
void PolygonCollider2D::BuildShapes(std::vector<WorldShape>& out) const {
    Transform* t = transform();
    WorldShape w;
    w.kind = WorldShape::Polygon;
    for (auto& p : points_) w.points.push_back(Vector2(t->TransformPoint(Vector3(p + offset()))));
    out.push_back(std::move(w));
}
void EdgeCollider2D::SetPoints(std::vector<Vector2> pts) {
    if (pts.size() < 2) Debug::LogWarning("[Physics2D] edge collider " + name + " needs two points");
    points_ = std::move(pts);
    MarkDirty();
}
void EdgeCollider2D::BuildShapes(std::vector<WorldShape>& out) const {
    Transform* t = transform();
    WorldShape w;
    w.kind = WorldShape::Chain;
    for (auto& p : points_) w.points.push_back(Vector2(t->TransformPoint(Vector3(p + offset()))));
    out.push_back(std::move(w));
}

// ---------------- rigidbody ----------------

Rigidbody2D::~Rigidbody2D() {
    if (registered_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(this);
}
void Rigidbody2D::OnEnable() { PhysicsWorld::Get().Register(this); }
void Rigidbody2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->Unregister(this);
}
void Rigidbody2D::OnDestroy() { OnDisable(); }
void Rigidbody2D::OnWatchedTransformMoved() {
    if (world_) world_->Queue(this);
}
void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    type_ = t;
    if (!b2body_) return;
    b2BodyType bt = t == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    if (b2body_->GetType() != bt) b2body_->SetType(bt);
    ApplyType();
    b2body_->SetAwake(true);
}
// Kinematic bodies: no gravity, no drag, no sleep (their sensor contacts must stay current).
void Rigidbody2D::ApplyType() {
    if (!b2body_) return;
    bool dyn = type_ == RigidbodyType2D::Dynamic;
    b2body_->SetGravityScale(dyn ? gravityScale_ : 0.f);
    b2body_->SetLinearDamping(dyn ? drag_ : 0.f);
    b2body_->SetAngularDamping(dyn ? angularDrag_ : 0.f);
    b2body_->SetSleepingAllowed(dyn);
    ApplyMass();
}
void Rigidbody2D::SetGravityScale(float g) {
    gravityScale_ = g;
    ApplyType();
}
Vector2 Rigidbody2D::velocity() const { return b2body_ ? V(b2body_->GetLinearVelocity()) : pendingVelocity_; }
void Rigidbody2D::SetVelocity(Vector2 v) {
    pendingVelocity_ = v;
    restoreVelocity_ = false;
    if (b2body_) b2body_->SetLinearVelocity(B(v));
}
float Rigidbody2D::angularVelocity() const { return b2body_ ? b2body_->GetAngularVelocity() * kDeg : pendingAngular_; }
void Rigidbody2D::SetAngularVelocity(float d) {
    pendingAngular_ = d;
    if (b2body_) b2body_->SetAngularVelocity(d / kDeg);
}
void Rigidbody2D::SetMass(float m) {
    if (!(m > 0)) {
        Debug::LogWarning("[Physics2D] mass must be positive on " + name);
        m = 0.0001f;
    }
    mass_ = m;
    ApplyMass();
}
void Rigidbody2D::ApplyMass() {
    if (!b2body_ || b2body_->GetType() != b2_dynamicBody) return;
    b2MassData md;
    if (type_ == RigidbodyType2D::Kinematic) {
        md.mass = kKinematicMass;
        md.center.SetZero();
        md.I = kKinematicMass;
        b2body_->SetMassData(&md);
        return;
    }
    b2body_->ResetMassData();
    b2body_->GetMassData(&md);
    float scale = md.mass > 0 ? mass_ / md.mass : 0;
    if (scale > 0) {
        md.I *= scale;
        md.mass = mass_;
    } else {
        md.mass = mass_;
        md.center.SetZero();
        md.I = mass_ * 0.1f;
    }
    b2body_->SetMassData(&md);
}
void Rigidbody2D::SetDrag(float d) {
    drag_ = d;
    ApplyType();
}
void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    ApplyType();
}
void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (b2body_) b2body_->SetFixedRotation(f);
}
void Rigidbody2D::SetSimulated(bool s) {
    simulated_ = s;
    if (b2body_) b2body_->SetEnabled(s);
}
Vector2 Rigidbody2D::position() const { return b2body_ ? V(b2body_->GetPosition()) : Vector2(transform()->position()); }
float Rigidbody2D::rotation() const { return b2body_ ? b2body_->GetAngle() * kDeg : transform()->eulerZ(); }
void Rigidbody2D::MovePosition(Vector2 p) {
    hasMove_ = true;
    movePos_ = p;
}
void Rigidbody2D::MoveRotation(float d) {
    hasMoveRot_ = true;
    moveRot_ = d;
}
void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    if (!b2body_ || type_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Impulse) b2body_->ApplyLinearImpulseToCenter(B(f), true);
    else b2body_->ApplyForceToCenter(B(f), true);
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (!b2body_ || type_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Impulse) b2body_->ApplyAngularImpulse(t, true);
    else b2body_->ApplyTorque(t, true);
}
void Rigidbody2D::WakeUp() {
    if (b2body_) b2body_->SetAwake(true);
}
bool Rigidbody2D::IsAwake() const { return b2body_ && b2body_->IsAwake(); }

// ---------------- joints ----------------

Joint2D::~Joint2D() {
    if (registered_)
        if (auto* w = PhysicsWorld::Find()) w->Unregister(this);
}
void Joint2D::OnEnable() { PhysicsWorld::Get().Register(this); }
void Joint2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->Unregister(this);
}
void Joint2D::OnDestroy() { OnDisable(); }
void Joint2D::MarkDirty() {
    dirty_ = true;
    if (auto* w = PhysicsWorld::Find()) w->jointsDirty_ = true;
}
void Joint2D::SetConnectedBody(Rigidbody2D* rb) {
    connected_ = rb;
    MarkDirty();
}
void Joint2D::SetAnchor(Vector2 a) {
    anchor_ = a;
    MarkDirty();
}
void Joint2D::SetConnectedAnchor(Vector2 a) {
    connectedAnchor_ = a;
    autoConfigureConnectedAnchor = false;
    MarkDirty();
}

namespace {
// World point of this joint's anchor and the matching local anchor on the other body.
void Anchors(Joint2D* j, b2Body* self, b2Body* other, Vector2 anchor, Vector2& connectedAnchor, bool autoConf,
             b2Vec2& localA, b2Vec2& localB) {
    b2Vec2 world = B(Vector2(j->transform()->TransformPoint(Vector3(anchor))));
    localA = self->GetLocalPoint(world);
    if (autoConf) {
        localB = other->GetLocalPoint(world);
        connectedAnchor = V(localB);
    } else {
        localB = B(connectedAnchor);
    }
}
} // namespace

b2Joint* HingeJoint2D::Create(b2Body* self, b2Body* other) {
    b2RevoluteJointDef d;
    d.bodyA = self;
    d.bodyB = other;
    Anchors(this, self, other, anchor_, connectedAnchor_, autoConfigureConnectedAnchor, d.localAnchorA, d.localAnchorB);
    d.referenceAngle = other->GetAngle() - self->GetAngle();
    d.collideConnected = enableCollision;
    d.enableLimit = useLimits;
    d.lowerAngle = std::min(lowerAngle, upperAngle) / kDeg;
    d.upperAngle = std::max(lowerAngle, upperAngle) / kDeg;
    d.enableMotor = useMotor;
    d.motorSpeed = motorSpeed / kDeg;
    d.maxMotorTorque = maxMotorTorque;
    return self->GetWorld()->CreateJoint(&d);
}
float HingeJoint2D::jointAngle() const {
    return joint_ ? static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * kDeg : 0.f;
}
b2Joint* FixedJoint2D::Create(b2Body* self, b2Body* other) {
    b2WeldJointDef d;
    d.bodyA = self;
    d.bodyB = other;
    Anchors(this, self, other, anchor_, connectedAnchor_, autoConfigureConnectedAnchor, d.localAnchorA, d.localAnchorB);
    d.referenceAngle = other->GetAngle() - self->GetAngle();
    d.collideConnected = enableCollision;
    if (frequency > 0) b2AngularStiffness(d.stiffness, d.damping, frequency, dampingRatio, self, other);
    return self->GetWorld()->CreateJoint(&d);
}

// Effectors are counted so the step skips the pair scan when there are none.
void AreaEffector2D::OnEnable() { PhysicsWorld::Get().effectors_++; }
void AreaEffector2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->effectors_--;
}
void BuoyancyEffector2D::OnEnable() { PhysicsWorld::Get().effectors_++; }
void BuoyancyEffector2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->effectors_--;
}

// ---------------- Physics2D ----------------

Vector2 Physics2D::gravity() { return V(PhysicsWorld::Get().world_.GetGravity()); }
void Physics2D::SetGravity(Vector2 g) { PhysicsWorld::Get().world_.SetGravity(B(g)); }
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogWarning("[Physics2D] IgnoreLayerCollision: layer out of range");
        return;
    }
    auto& w = PhysicsWorld::Get();
    if (ignore) {
        w.ignore_[a] |= 1u << b;
        w.ignore_[b] |= 1u << a;
    } else {
        w.ignore_[a] &= ~(1u << b);
        w.ignore_[b] &= ~(1u << a);
    }
    w.RefilterLayers(a, b);
}
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersCollide(a, b); }
namespace {
int OverlapCircleHits(Vector2 p, float r, int mask, int limit) {
    b2CircleShape probe;
    probe.m_p = B(p);
    probe.m_radius = std::max(r, 0.0001f);
    return PhysicsWorld::Get().Overlap(probe, p, mask, limit);
}
} // namespace
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 p, float r, int mask, int limit) {
    int n = OverlapCircleHits(p, r, mask, limit);
    auto& hits = PhysicsWorld::Get().hits_;
    std::vector<Collider2D*> out(n);
    for (int i = 0; i < n; ++i) out[i] = hits[i].second;
    return out;
}
Collider2D* Physics2D::OverlapCircle(Vector2 p, float r, int mask) {
    return OverlapCircleHits(p, r, mask, 1) ? PhysicsWorld::Get().hits_[0].second : nullptr;
}
int Physics2D::OverlapCircleNonAlloc(Vector2 p, float r, Collider2D** results, int size, int mask) {
    if (!results || size <= 0) return 0;
    int n = OverlapCircleHits(p, r, mask, size);
    auto& hits = PhysicsWorld::Get().hits_;
    for (int i = 0; i < n; ++i) results[i] = hits[i].second;
    return n;
}
Collider2D* Physics2D::OverlapPoint(Vector2 p, int mask) {
    auto all = OverlapPointAll(p, mask);
    return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 p, int mask) {
    return PhysicsWorld::Get().PointAll(p, mask);
}
RaycastHit2D Physics2D::Raycast(Vector2 o, Vector2 d, float dist, int mask) {
    auto all = RaycastAll(o, d, dist, mask);
    return all.empty() ? RaycastHit2D{} : all.front();
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 o, Vector2 d, float dist, int mask) {
    return PhysicsWorld::Get().Ray(o, d, dist, mask);
}
const PhysicsStepStats& Physics2D::lastStepStats() { return PhysicsWorld::Get().stats_; }
void Physics2D::SyncTransforms() { PhysicsWorld::Get().Sync(); }
void Physics2D::Simulate(float step) { PhysicsWorld::Get().FixedStep(step); }

} // namespace engine
