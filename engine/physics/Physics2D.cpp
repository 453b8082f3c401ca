#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <map>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float kDeg = 57.29577951f;
inline b2Vec2 B(Vector2 v) { return {v.x, v.y}; }
inline Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }
inline Collider2D* ColliderOf(const b2Fixture* f) { return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }

std::array<std::string, 32> DefaultLayerNames() {
    std::array<std::string, 32> n{};
    n[0] = "Default"; n[1] = "TransparentFX"; n[2] = "Ignore Raycast"; n[4] = "Water"; n[5] = "UI";
    n[8] = "Fish"; n[9] = "Player"; n[10] = "Collectable"; n[11] = "Trail"; n[12] = "TrailHead";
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

class PhysicsWorld : public RuntimeService, public b2ContactFilter, public b2DestructionListener {
public:
    PhysicsWorld() : world_(b2Vec2(0, -9.81f)) {
        world_.SetContactFilter(this);
        world_.SetDestructionListener(this);
        b2BodyDef gd;
        ground_ = world_.CreateBody(&gd);
        ignore_.fill(0);
        hook_ = Runtime::Current().AddHook(Phase::FixedStep, [this] { FixedStep(Time::fixedDeltaTime()); });
    }
    ~PhysicsWorld() override {
        // Components outlive nothing here: the runtime destroys objects before its services.
        for (auto* c : colliders_) if (c) { c->fixtures_.clear(); c->b2body_ = c->ownStatic_ = nullptr; c->registered_ = false; }
        for (auto* r : bodies_) if (r) { r->b2body_ = nullptr; r->registered_ = false; }
        for (auto* j : joints_) if (j) { j->joint_ = nullptr; j->registered_ = false; }
    }

    static PhysicsWorld& Get() { return Runtime::Current().Service<PhysicsWorld>(); }
    static PhysicsWorld* Find() { return Runtime::HasCurrent() ? Runtime::Current().FindService<PhysicsWorld>() : nullptr; }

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
        }
    }
    void SayGoodbye(b2Fixture* f) override {
        if (auto* c = ColliderOf(f)) {
            auto& v = c->fixtures_;
            v.erase(std::remove(v.begin(), v.end(), f), v.end());
            c->dirty_ = true;
        }
    }

    // ---- registration ----
    void Register(Collider2D* c) {
        if (c->registered_) return;
        c->registered_ = true;
        c->dirty_ = true;
        c->index_ = static_cast<int>(colliders_.size());
        colliders_.push_back(c);
    }
    void Unregister(Collider2D* c) {
        if (!c->registered_) return;
        DestroyFixtures(c);
        c->registered_ = false;
        if (c->index_ >= 0 && c->index_ < static_cast<int>(colliders_.size())) colliders_[c->index_] = nullptr;
        c->index_ = -1;
        holes_ = true;
        EndPairsOf(c);
    }
    void Register(Rigidbody2D* r) {
        if (r->registered_) return;
        r->registered_ = true;
        r->index_ = static_cast<int>(bodies_.size());
        bodies_.push_back(r);
        b2BodyDef d;
        Transform* t = r->transform();
        d.position = B(Vector2(t->position()));
        d.angle = t->eulerZ() / kDeg;
        d.type = r->type_ == RigidbodyType2D::Dynamic ? b2_dynamicBody
                 : r->type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
        d.gravityScale = r->gravityScale_;
        d.linearDamping = r->drag_;
        d.angularDamping = r->angularDrag_;
        d.fixedRotation = r->freezeRotation_;
        d.enabled = r->simulated_;
        d.linearVelocity = B(r->pendingVelocity_);
        d.angularVelocity = r->pendingAngular_ / kDeg;
        d.userData.pointer = reinterpret_cast<uintptr_t>(r);
        r->b2body_ = world_.CreateBody(&d);
        r->seenVersion_ = t->version();
        r->ApplyMass();
        structureDirty_ = true;
    }
    void Unregister(Rigidbody2D* r) {
        if (!r->registered_) return;
        if (r->b2body_) {
            r->pendingVelocity_ = V(r->b2body_->GetLinearVelocity());
            r->pendingAngular_ = r->b2body_->GetAngularVelocity() * kDeg;
            for (auto* j : joints_)
                if (j && j->joint_ && (j->jointSelf_ == r->b2body_ || j->jointOther_ == r->b2body_)) DestroyJoint(j);
            for (auto* c : colliders_)
                if (c && c->body_ == r) DestroyFixtures(c);
            world_.DestroyBody(r->b2body_);
            r->b2body_ = nullptr;
        }
        r->registered_ = false;
        if (r->index_ >= 0 && r->index_ < static_cast<int>(bodies_.size())) bodies_[r->index_] = nullptr;
        r->index_ = -1;
        holes_ = true;
        structureDirty_ = true;
    }
    void Register(Joint2D* j) {
        if (j->registered_) return;
        j->registered_ = true;
        j->dirty_ = true;
        joints_.push_back(j);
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
    }
    void DestroyFixtures(Collider2D* c) {
        if (c->b2body_) {
            for (auto* f : c->fixtures_) {
                f->GetUserData().pointer = 0;
                c->b2body_->DestroyFixture(f);
            }
        }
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
    static bool SameShapes(const std::vector<Collider2D::WorldShape>& a, const std::vector<Collider2D::WorldShape>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].kind != b[i].kind || std::fabs(a[i].radius - b[i].radius) > 1e-5f || a[i].points.size() != b[i].points.size())
                return false;
            for (size_t k = 0; k < a[i].points.size(); ++k)
                if (std::fabs(a[i].points[k].x - b[i].points[k].x) > 1e-5f || std::fabs(a[i].points[k].y - b[i].points[k].y) > 1e-5f)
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
                    if (std::fabs(area) < 1e-4f) return;  // degenerate: Box2D would reject it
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
    }
    void SyncCollider(Collider2D* c) {
        Transform* t = c->transform();
        uint64_t ver = t->version();
        int layer = c->gameObject()->layer;
        if (!c->dirty_ && ver == c->seenVersion_) {
            if (layer != c->seenLayer_) {
                c->seenLayer_ = layer;
                for (auto* f : c->fixtures_) f->Refilter();
            }
            return;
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
        c->seenVersion_ = ver;
        c->seenLayer_ = layer;
        if (same) return;
        DestroyFixtures(c);
        c->dirty_ = false;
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
    void CompactLists() {
        if (!holes_) return;
        holes_ = false;
        colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
        for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->index_ = static_cast<int>(i);
        bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
        for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
        joints_.erase(std::remove(joints_.begin(), joints_.end(), nullptr), joints_.end());
    }
    void Sync() {
        CompactLists();
        for (size_t i = 0; i < bodies_.size(); ++i) {
            Rigidbody2D* r = bodies_[i];
            if (!r || !r->b2body_) continue;
            Transform* t = r->transform();
            if (t->version() != r->seenVersion_) {
                r->b2body_->SetTransform(B(Vector2(t->position())), t->eulerZ() / kDeg);
                r->b2body_->SetAwake(true);
                r->seenVersion_ = t->version();
            }
        }
        if (structureDirty_) {
            structureDirty_ = false;
            for (auto* c : colliders_) if (c) c->dirty_ = c->dirty_ || OwnerOf(c) != c->body_;
        }
        for (size_t i = 0; i < colliders_.size(); ++i)
            if (Collider2D* c = colliders_[i]) SyncCollider(c);
        for (size_t i = 0; i < joints_.size(); ++i)
            if (Joint2D* j = joints_[i]) SyncJoint(j);
    }
    void SyncJoint(Joint2D* j) {
        auto* self = j->GetComponent<Rigidbody2D>();
        b2Body* a = self ? self->b2body_ : nullptr;
        Rigidbody2D* conn = j->connected_.get();
        b2Body* b = conn ? conn->b2body_ : ground_;
        if (j->joint_ && !j->dirty_ && j->jointSelf_ == a && j->jointOther_ == b) return;
        DestroyJoint(j);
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
                if (r->type_ == RigidbodyType2D::Kinematic) b->SetAngularVelocity(r->savedAngular_ / kDeg);
                r->restoreVelocity_ = false;
            }
            r->delta_ = 0;
            if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
            Transform* t = r->transform();
            uint64_t before = t->version();
            Vector3 p = t->position();
            b2Vec2 bp = b->GetPosition();
            if (std::fabs(p.x - bp.x) > 1e-6f || std::fabs(p.y - bp.y) > 1e-6f) t->SetPosition(Vector3(bp.x, bp.y, p.z));
            float deg = b->GetAngle() * kDeg;
            if (std::fabs(Mathf::DeltaAngle(t->eulerZ(), deg)) > 1e-4f) t->SetEulerZ(deg);
            r->delta_ = t->version() - before;
            r->seenVersion_ = t->version();
        }
        // Colliders that only moved with their body need no rebuild.
        for (auto* c : colliders_)
            if (c && c->body_ && c->body_->delta_ && c->transform()->version() == c->seenVersion_ + c->body_->delta_)
                c->seenVersion_ = c->transform()->version();
    }

    // ---- contacts ----
    using Key = std::pair<int, int>;
    struct Pair {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        bool trigger = false;
    };
    enum Kind { Enter, Stay, Exit };
    struct Ev {
        Kind kind;
        Key key;
        Pair pair;
        std::vector<ContactPoint2D> points;
    };
    static Key KeyOf(Collider2D*& a, Collider2D*& b) {
        if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
        return {a->GetInstanceID(), b->GetInstanceID()};
    }

    void Gather(std::map<Key, Pair>& now, std::map<Key, std::vector<ContactPoint2D>>& points) {
        for (b2Contact* ct = world_.GetContactList(); ct; ct = ct->GetNext()) {
            if (!ct->IsTouching()) continue;
            Collider2D* a = ColliderOf(ct->GetFixtureA());
            Collider2D* b = ColliderOf(ct->GetFixtureB());
            if (!a || !b || a == b) continue;
            bool flip = a->GetInstanceID() > b->GetInstanceID();
            Key k = KeyOf(a, b);
            bool trig = ct->GetFixtureA()->IsSensor() || ct->GetFixtureB()->IsSensor();
            auto [it, fresh] = now.emplace(k, Pair{a, b, trig});
            if (!trig && !pairs_.count(k)) {
                b2WorldManifold wm;
                ct->GetWorldManifold(&wm);
                auto& pts = points[k];
                Vector2 n = V(wm.normal);  // from the first fixture to the second
                if (flip) n = n * -1.f;
                for (int i = 0; i < ct->GetManifold()->pointCount; ++i) pts.push_back({V(wm.points[i]), n});
            }
            (void)fresh;
        }
        // Box2D makes no contacts unless one body is dynamic: overlap the moved (kinematic) ones here.
        for (auto* r : bodies_) {
            if (!r || !r->b2body_ || r->b2body_->GetType() != b2_kinematicBody || !r->b2body_->IsEnabled()) continue;
            b2Body* body = r->b2body_;
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                Collider2D* a0 = ColliderOf(f);
                if (!a0) continue;
                for (int ci = 0; ci < f->GetShape()->GetChildCount(); ++ci) {
                    struct Q : b2QueryCallback {
                        PhysicsWorld* w; b2Fixture* f; b2Body* body; int ci; std::map<Key, Pair>* now;
                        bool ReportFixture(b2Fixture* g) override {
                            b2Body* gb = g->GetBody();
                            if (gb == body || gb->GetType() == b2_dynamicBody) return true;
                            if (!f->IsSensor() && !g->IsSensor()) return true;
                            if (gb->GetType() == b2_kinematicBody && gb < body) return true;  // the other side does it
                            Collider2D* a = ColliderOf(f);
                            Collider2D* b = ColliderOf(g);
                            if (!b || a == b || !w->ShouldCollide(f, g)) return true;
                            Key k = KeyOf(a, b);
                            if (now->count(k)) return true;
                            for (int gi = 0; gi < g->GetShape()->GetChildCount(); ++gi)
                                if (b2TestOverlap(f->GetShape(), ci, g->GetShape(), gi, body->GetTransform(), gb->GetTransform())) {
                                    now->emplace(k, Pair{a, b, true});
                                    break;
                                }
                            return true;
                        }
                    } q;
                    q.w = this; q.f = f; q.body = body; q.ci = ci; q.now = &now;
                    world_.QueryAABB(&q, f->GetAABB(ci));
                }
            }
        }
    }

    void FixedStep(float dt) {
        if (dt <= 0) return;
        auto t0 = Clock::now();
        Sync();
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
                    if (r->hasMove_ && d.magnitude() > 0.9f * b2_maxTranslation) b->SetTransform(B(r->movePos_), b->GetAngle());
                    else if (r->hasMove_) b->SetLinearVelocity(B(d * (1.f / dt)));
                    if (r->hasMoveRot_)
                        b->SetAngularVelocity(Mathf::DeltaAngle(b->GetAngle() * kDeg, r->moveRot_) / kDeg / dt);
                    b->SetAwake(true);
                } else {
                    b2Vec2 p = r->hasMove_ ? B(r->movePos_) : b->GetPosition();
                    b->SetTransform(p, r->hasMoveRot_ ? r->moveRot_ / kDeg : b->GetAngle());
                }
                r->hasMove_ = r->hasMoveRot_ = false;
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
        stats_.touchingPairs = static_cast<int>(pairs_.size());
    }
    using Clock = std::chrono::steady_clock;
    static double Us(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    }
    PhysicsStepStats stats_;

    void Dispatch() {
        std::map<Key, Pair> now;
        std::map<Key, std::vector<ContactPoint2D>> points;
        Gather(now, points);
        std::vector<Ev> evs;
        for (auto& [k, p] : pairs_) {
            auto it = now.find(k);
            if (it == now.end() || it->second.trigger != p.trigger) evs.push_back({Exit, k, p, {}});
        }
        for (auto& [k, p] : now) {
            auto it = pairs_.find(k);
            if (it == pairs_.end() || it->second.trigger != p.trigger) evs.push_back({Enter, k, p, points[k]});
        }
        for (auto& [k, p] : now)
            if (p.trigger) {
                auto it = pairs_.find(k);
                if (it != pairs_.end() && it->second.trigger) evs.push_back({Stay, k, p, {}});
            }
        pairs_ = std::move(now);
        Run(std::move(evs));
    }
    // Delivers events; pairs ended by handlers (disable, destroy) queue their exits into the same run.
    void Run(std::vector<Ev> evs) {
        for (auto& e : evs) queue_.push_back(std::move(e));
        if (dispatching_) return;
        dispatching_ = true;
        for (size_t i = 0; i < queue_.size(); ++i) {
            Ev e = queue_[i];
            if (e.kind != Exit) {
                auto it = pairs_.find(e.key);
                if (it == pairs_.end() || it->second.a != e.pair.a || it->second.b != e.pair.b) continue;
            }
            Deliver(e, e.pair.a, e.pair.b);
            Deliver(e, e.pair.b, e.pair.a);
        }
        queue_.clear();
        dispatching_ = false;
    }
    void EndPairsOf(Collider2D* c) {
        std::vector<Ev> evs;
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            if (it->second.a == c || it->second.b == c) {
                evs.push_back({Exit, it->first, it->second, {}});
                it = pairs_.erase(it);
            } else {
                ++it;
            }
        }
        if (!evs.empty()) Run(std::move(evs));
    }
    static void DeliverTo(GameObject* go, const Ev& e, Collider2D* self, Collider2D* other) {
        if (!go || go->destroyed() || !go->activeInHierarchy()) return;
        Collision2D col;
        if (!e.pair.trigger) {
            col.collider = other;
            col.otherCollider = self;
            col.rigidbody = other->attachedRigidbody();
            col.otherRigidbody = self->attachedRigidbody();
            Vector2 vo = col.rigidbody ? col.rigidbody->velocity() : Vector2{};
            Vector2 vs = col.otherRigidbody ? col.otherRigidbody->velocity() : Vector2{};
            col.relativeVelocity = vo - vs;
            col.contacts = e.points;
            if (self == e.pair.b)
                for (auto& p : col.contacts) p.normal = p.normal * -1.f;
        }
        for (size_t i = 0; i < go->components().size(); ++i) {
            if (go->destroyed()) return;
            Component* comp = go->components()[i].get();
            if (comp->destroyed()) continue;
            Contain([comp] { return "[Physics2D] contact handler of " + comp->name + " threw: "; }, [&] {
                if (e.pair.trigger) {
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
    static void Deliver(const Ev& e, Collider2D* self, Collider2D* other) {
        if (self->destroyed() || !self->gameObject()) return;
        if (e.kind != Exit && (other->destroyed() || !other->gameObject())) return;
        GameObject* own = self->gameObject();
        Rigidbody2D* rb = self->attachedRigidbody();
        GameObject* rbObj = rb && !rb->destroyed() ? rb->gameObject() : nullptr;
        DeliverTo(own, e, self, other);
        if (rbObj && rbObj != own) DeliverTo(rbObj, e, self, other);
    }

    // ---- effectors ----
    void ApplyEffectors() {
        for (auto& [k, p] : pairs_) {
            for (int side = 0; side < 2; ++side) {
                Collider2D* area = side ? p.b : p.a;
                Collider2D* other = side ? p.a : p.b;
                if (!area->isTrigger()) continue;
                Rigidbody2D* rb = other->attachedRigidbody();
                if (!rb || !rb->b2body_ || rb->b2body_->GetType() != b2_dynamicBody) continue;
                b2Body* b = rb->b2body_;
                if (auto* ae = area->GetComponent<AreaEffector2D>()) {
                    float a = ae->forceAngle / kDeg;
                    b2Vec2 f(std::cos(a) * ae->forceMagnitude, std::sin(a) * ae->forceMagnitude);
                    f -= b->GetMass() * ae->drag * b->GetLinearVelocity();
                    b->ApplyForceToCenter(f, true);
                    if (ae->angularDrag > 0) b->ApplyTorque(-ae->angularDrag * b->GetInertia() * b->GetAngularVelocity(), true);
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
                    float frac = h > 1e-6f ? std::clamp((surface - box.lowerBound.y) / h, 0.f, 1.f) : (box.lowerBound.y < surface ? 1.f : 0.f);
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
    std::vector<Collider2D*> Overlap(const b2Shape& probe, Vector2 centre, int mask, int limit) {
        if (Physics2D::autoSyncTransforms) Sync();
        b2AABB box;
        b2Transform id;
        id.SetIdentity();
        probe.ComputeAABB(&box, id, 0);
        struct Q : b2QueryCallback {
            const PhysicsWorld* w; const b2Shape* probe; int mask; b2Transform id;
            std::vector<Collider2D*> out;
            bool ReportFixture(b2Fixture* g) override {
                if (!w->Accept(g, mask)) return true;
                Collider2D* c = ColliderOf(g);
                if (std::find(out.begin(), out.end(), c) != out.end()) return true;
                for (int gi = 0; gi < g->GetShape()->GetChildCount(); ++gi)
                    if (b2TestOverlap(probe, 0, g->GetShape(), gi, id, g->GetBody()->GetTransform())) {
                        out.push_back(c);
                        break;
                    }
                return true;
            }
        } q;
        q.w = this; q.probe = &probe; q.mask = mask; q.id = id;
        world_.QueryAABB(&q, box);
        SortByDistance(q.out, centre);
        if (limit >= 0 && static_cast<int>(q.out.size()) > limit) q.out.resize(limit);
        return q.out;
    }
    static void SortByDistance(std::vector<Collider2D*>& v, Vector2 centre) {
        std::vector<std::pair<float, Collider2D*>> d;
        d.reserve(v.size());
        for (auto* c : v) d.push_back({(Vector2(c->transform()->position()) - centre).sqrMagnitude(), c});
        std::sort(d.begin(), d.end(), [](auto& x, auto& y) {
            return x.first != y.first ? x.first < y.first : x.second->GetInstanceID() < y.second->GetInstanceID();
        });
        for (size_t i = 0; i < v.size(); ++i) v[i] = d[i].second;
    }
    std::vector<Collider2D*> PointAll(Vector2 p, int mask) {
        if (Physics2D::autoSyncTransforms) Sync();
        struct Q : b2QueryCallback {
            const PhysicsWorld* w; b2Vec2 p; int mask;
            std::vector<Collider2D*> out;
            bool ReportFixture(b2Fixture* g) override {
                if (!w->Accept(g, mask) || !g->TestPoint(p)) return true;
                Collider2D* c = ColliderOf(g);
                if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
                return true;
            }
        } q;
        q.w = this; q.p = B(p); q.mask = mask;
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
            const PhysicsWorld* w; int mask; float distance;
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
        r.w = this; r.mask = mask; r.distance = distance; r.hits = &hits;
        world_.RayCast(&r, B(origin), B(origin + dir * distance));
        std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
            return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->GetInstanceID() < b.collider->GetInstanceID();
        });
        return hits;
    }

    // Existing contacts between those layers are filtered again.
    void RefilterLayers(int a, int b) {
        for (auto* c : colliders_)
            if (c && (c->gameObject()->layer == a || c->gameObject()->layer == b))
                for (auto* f : c->fixtures_) f->Refilter();
    }

    b2World world_;
    b2Body* ground_ = nullptr;
    std::array<uint32_t, 32> ignore_{};
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Joint2D*> joints_;
    std::map<Key, Pair> pairs_;
    std::vector<Ev> queue_;
    bool dispatching_ = false;
    bool structureDirty_ = false;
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
void Collider2D::MarkDirty() { dirty_ = true; }
void Collider2D::SetIsTrigger(bool v) {
    if (isTrigger_ == v) return;
    isTrigger_ = v;
    for (auto* f : fixtures_) f->SetSensor(v);
}
void Collider2D::SetOffset(Vector2 v) { offset_ = v; dirty_ = true; }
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
void BoxCollider2D::SetSize(Vector2 s) { size_ = s; MarkDirty(); }
void BoxCollider2D::BuildShapes(std::vector<WorldShape>& out) const {
    Transform* t = transform();
    Vector2 h = size_ * 0.5f, o = offset();
    WorldShape w;
    w.kind = WorldShape::Polygon;
    for (Vector2 c : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
        w.points.push_back(Vector2(t->TransformPoint(Vector3(o + c))));
    out.push_back(std::move(w));
}
void PolygonCollider2D::SetPoints(std::vector<Vector2> pts) { points_ = std::move(pts); MarkDirty(); }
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
void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    type_ = t;
    if (!b2body_) return;
    b2body_->SetType(t == RigidbodyType2D::Dynamic ? b2_dynamicBody : t == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody);
    ApplyMass();
    b2body_->SetAwake(true);
}
void Rigidbody2D::SetGravityScale(float g) { gravityScale_ = g; if (b2body_) b2body_->SetGravityScale(g); }
Vector2 Rigidbody2D::velocity() const { return b2body_ ? V(b2body_->GetLinearVelocity()) : pendingVelocity_; }
void Rigidbody2D::SetVelocity(Vector2 v) {
    pendingVelocity_ = v;
    restoreVelocity_ = false;
    if (b2body_) b2body_->SetLinearVelocity(B(v));
}
float Rigidbody2D::angularVelocity() const { return b2body_ ? b2body_->GetAngularVelocity() * kDeg : pendingAngular_; }
void Rigidbody2D::SetAngularVelocity(float d) { pendingAngular_ = d; if (b2body_) b2body_->SetAngularVelocity(d / kDeg); }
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
    b2body_->ResetMassData();
    b2MassData md;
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
void Rigidbody2D::SetDrag(float d) { drag_ = d; if (b2body_) b2body_->SetLinearDamping(d); }
void Rigidbody2D::SetAngularDrag(float d) { angularDrag_ = d; if (b2body_) b2body_->SetAngularDamping(d); }
void Rigidbody2D::SetFreezeRotation(bool f) { freezeRotation_ = f; if (b2body_) b2body_->SetFixedRotation(f); }
void Rigidbody2D::SetSimulated(bool s) {
    simulated_ = s;
    if (b2body_) b2body_->SetEnabled(s);
}
Vector2 Rigidbody2D::position() const { return b2body_ ? V(b2body_->GetPosition()) : Vector2(transform()->position()); }
float Rigidbody2D::rotation() const { return b2body_ ? b2body_->GetAngle() * kDeg : transform()->eulerZ(); }
void Rigidbody2D::MovePosition(Vector2 p) { hasMove_ = true; movePos_ = p; }
void Rigidbody2D::MoveRotation(float d) { hasMoveRot_ = true; moveRot_ = d; }
void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    if (!b2body_) return;
    if (mode == ForceMode2D::Impulse) b2body_->ApplyLinearImpulseToCenter(B(f), true);
    else b2body_->ApplyForceToCenter(B(f), true);
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (!b2body_) return;
    if (mode == ForceMode2D::Impulse) b2body_->ApplyAngularImpulse(t, true);
    else b2body_->ApplyTorque(t, true);
}
void Rigidbody2D::WakeUp() { if (b2body_) b2body_->SetAwake(true); }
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
void Joint2D::MarkDirty() { dirty_ = true; }
void Joint2D::SetConnectedBody(Rigidbody2D* rb) { connected_ = rb; dirty_ = true; }
void Joint2D::SetAnchor(Vector2 a) { anchor_ = a; dirty_ = true; }
void Joint2D::SetConnectedAnchor(Vector2 a) { connectedAnchor_ = a; autoConfigureConnectedAnchor = false; dirty_ = true; }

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
void AreaEffector2D::OnDisable() { if (auto* w = PhysicsWorld::Find()) w->effectors_--; }
void BuoyancyEffector2D::OnEnable() { PhysicsWorld::Get().effectors_++; }
void BuoyancyEffector2D::OnDisable() { if (auto* w = PhysicsWorld::Find()) w->effectors_--; }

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
Collider2D* Physics2D::OverlapCircle(Vector2 p, float r, int mask) {
    auto all = OverlapCircleAll(p, r, mask, 1);
    return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 p, float r, int mask, int limit) {
    b2CircleShape probe;
    probe.m_p = B(p);
    probe.m_radius = std::max(r, 0.0001f);
    return PhysicsWorld::Get().Overlap(probe, p, mask, limit);
}
int Physics2D::OverlapCircleNonAlloc(Vector2 p, float r, Collider2D** results, int size, int mask) {
    if (!results || size <= 0) return 0;
    auto all = OverlapCircleAll(p, r, mask, size);
    for (size_t i = 0; i < all.size(); ++i) results[i] = all[i];
    return static_cast<int>(all.size());
}
Collider2D* Physics2D::OverlapPoint(Vector2 p, int mask) {
    auto all = OverlapPointAll(p, mask);
    return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 p, int mask) { return PhysicsWorld::Get().PointAll(p, mask); }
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
