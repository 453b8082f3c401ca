#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool PhysicsWorld::Accept(const b2Fixture* f, int mask) const {
    Collider2D* c = ColliderOf(f);
    if (!c || !c->gameObject()) return false;
    if (f->IsSensor() && !Physics2D::queriesHitTriggers) return false;
    return InMask(c->gameObject()->layer, mask);
}

int PhysicsWorld::Overlap(const b2Shape& probe, Vector2 centre, int mask, int limit) {
    if (Physics2D::autoSyncTransforms) Sync();
    b2AABB box;
    b2Transform id;
    id.SetIdentity();
    probe.ComputeAABB(&box, id, 0);
    // Walks the broad phase's tree directly (what b2World::QueryAABB does, in the same order), so the
    // test of each candidate is inlined rather than called through Box2D's wrapper and a virtual.
    struct Q {
        const PhysicsWorld* w;
        const b2BroadPhase* tree;
        const b2Shape* probe;
        int mask;
        b2Transform id;
        b2Vec2 centre;
        std::vector<std::pair<float, Collider2D*>>* out;
        bool Touches(const b2Fixture* g, const b2Transform& xf) const {
            const b2Shape* s = g->GetShape();
            if (probe->GetType() == b2Shape::e_circle && s->GetType() == b2Shape::e_circle) {
                // Circle against circle needs no distance solver.
                auto* a = static_cast<const b2CircleShape*>(probe);
                auto* b = static_cast<const b2CircleShape*>(s);
                b2Vec2 d = b2Mul(xf, b->m_p) - a->m_p;
                float r = a->m_radius + b->m_radius;
                return b2Dot(d, d) < r * r;
            }
            for (int gi = 0; gi < s->GetChildCount(); ++gi)
                if (b2TestOverlap(probe, 0, s, gi, id, xf)) return true;
            return false;
        }
        // The shape test first: it reads only Box2D's own data, so a fixture that misses costs no lookup.
        // The distance is measured from the body's pose, which the shape test has read already.
        bool QueryCallback(int32 proxy) {
            const b2Fixture* g = static_cast<const b2FixtureProxy*>(tree->GetUserData(proxy))->fixture;
            const b2Transform& xf = g->GetBody()->GetTransform();
            if (!Touches(g, xf) || !w->Accept(g, mask)) return true;
            Collider2D* c = ColliderOf(g);
            if (c->pieces_)
                for (auto& h : *out)
                    if (h.second == c) return true;
            b2Vec2 d = b2Mul(xf, B(c->anchor_)) - centre;
            out->push_back({d.x * d.x + d.y * d.y, c});
            return true;
        }
    } q;
    hits_.clear();
    q.w = this;
    q.tree = &world_.GetContactManager().m_broadPhase;
    q.probe = &probe;
    q.mask = mask;
    q.id = id;
    q.centre = B(centre);
    q.out = &hits_;
    q.tree->Query(&q, box);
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

void PhysicsWorld::Bounds(Vector2 min, Vector2 max, int mask, std::vector<ColliderBounds>& out) {
    if (Physics2D::autoSyncTransforms) Sync();
    // The broad phase's tree walked directly, in b2World::QueryAABB's order (see Overlap).
    struct Q {
        const PhysicsWorld* w;
        const b2BroadPhase* tree;
        int mask;
        uint64_t look;
        std::vector<ColliderBounds>* out;
        bool QueryCallback(int32 proxy) {
            const b2Fixture* g = static_cast<const b2FixtureProxy*>(tree->GetUserData(proxy))->fixture;
            if (!w->Accept(g, mask)) return true;
            Collider2D* c = ColliderOf(g);
            b2AABB box = g->GetAABB(0);
            for (int i = 1; i < g->GetShape()->GetChildCount(); ++i) box.Combine(g->GetAABB(i));
            // A collider of several pieces grows the entry its first piece made (found by its mark, where a
            // scan of the list cost a look over an arena of many-pieced edges most of its time). One of a
            // single piece is met once and needs no mark.
            if (c->pieces_) {
                if (c->boundsLook_ == look) {
                    ColliderBounds& e = (*out)[c->boundsEntry_];
                    e.min = {std::min(e.min.x, box.lowerBound.x), std::min(e.min.y, box.lowerBound.y)};
                    e.max = {std::max(e.max.x, box.upperBound.x), std::max(e.max.y, box.upperBound.y)};
                    return true;
                }
                c->boundsLook_ = look;
                c->boundsEntry_ = out->size();
            }
            out->push_back({c, V(box.lowerBound), V(box.upperBound)});
            return true;
        }
    } q;
    out.clear();
    q.w = this;
    q.tree = &world_.GetContactManager().m_broadPhase;
    q.mask = mask;
    q.look = ++boundsLooks_;
    q.out = &out;
    b2AABB area;
    area.lowerBound = B(min);
    area.upperBound = B(max);
    q.tree->Query(&q, area);
}

std::vector<Collider2D*> PhysicsWorld::PointAll(Vector2 p, int mask) {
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

namespace {
// Box2D's own walk of its tree along a segment (what b2World::RayCast does, in the same order), with
// the test of each leaf inlined rather than called through Box2D's wrapper and a virtual.
// `visit(fixture, child, input)` answers as a b2RayCastCallback does: -1 to go on, or the fraction to
// clip the segment to.
template <class Visit>
struct RayWalk {
    const b2BroadPhase* tree;
    Visit* visit;
    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        auto* p = static_cast<const b2FixtureProxy*>(tree->GetUserData(proxy));
        return (*visit)(p->fixture, p->childIndex, input);
    }
};
inline bool BoxHolds(const b2AABB& box, b2Vec2 p) {
    return p.x >= box.lowerBound.x && p.y >= box.lowerBound.y && p.x <= box.upperBound.x && p.y <= box.upperBound.y;
}
// Where a ray that starts inside a collider meets it: at its start, facing back along it.
inline RaycastHit2D StartHit(Collider2D* c, Vector2 origin, Vector2 dir) { return {c, origin, dir * -1.f, 0, 0}; }
} // namespace

template <class Visit>
void PhysicsWorld::WalkRay(b2Vec2 from, b2Vec2 to, Visit& visit) const {
    b2RayCastInput input;
    input.p1 = from;
    input.p2 = to;
    input.maxFraction = 1;
    RayWalk<Visit> walk{&world_.GetContactManager().m_broadPhase, &visit};
    walk.tree->RayCast(&walk, input);
}

// A fixture's hit as b2World::RayCast reports it: the point is found from the fraction.
bool PhysicsWorld::RayHit(const b2Fixture* f, int child, const b2RayCastInput& in, float distance, RaycastHit2D& hit) {
    b2RayCastOutput out;
    if (!f->RayCast(&out, in, child)) return false;
    float frac = out.fraction;
    b2Vec2 pt = (1.0f - frac) * in.p1 + frac * in.p2;
    hit = {ColliderOf(f), V(pt), V(out.normal), frac * distance, frac};
    return true;
}

bool PhysicsWorld::StartRay(Vector2& dir, float& distance) {
    float len = dir.magnitude();
    if (len < 1e-8f || !(distance > 0)) return false;
    if (Physics2D::autoSyncTransforms) Sync();
    dir = dir * (1.f / len);
    distance = std::min(distance, 1e6f);
    return true;
}

std::vector<RaycastHit2D> PhysicsWorld::Ray(Vector2 origin, Vector2 dir, float distance, int mask) {
    std::vector<RaycastHit2D> hits;
    if (!StartRay(dir, distance)) return hits;
    if (Physics2D::queriesStartInColliders)
        for (auto* c : PointAll(origin, mask)) hits.push_back(StartHit(c, origin, dir));
    // One entry a collider, its nearest piece (the first of equals).
    auto visit = [&](b2Fixture* f, int child, const b2RayCastInput& in) -> float {
        RaycastHit2D hit;
        if (!RayHit(f, child, in, distance, hit) || !Accept(f, mask)) return -1;
        for (auto& h : hits)
            if (h.collider == hit.collider) {
                if (hit.fraction < h.fraction) h = hit;
                return -1;
            }
        hits.push_back(hit);
        return -1;
    };
    WalkRay(B(origin), B(origin + dir * distance), visit);
    std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction
                                        : a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    return hits;
}

RaycastHit2D PhysicsWorld::NearestRay(Vector2 origin, Vector2 dir, float distance, int mask) {
    RaycastHit2D best;
    if (!StartRay(dir, distance)) return best;
    const b2Vec2 from = B(origin);
    const bool startIn = Physics2D::queriesStartInColliders;
    // Ray's order: nearer first, then the older collider; a collider holding the start counts as hit
    // there, before any of its pieces' own hits; of a collider's equal hits the first found stays.
    bool bestInside = false;
    auto better = [&](float frac, const Collider2D* c, bool inside) {
        if (!best.collider) return true;
        if (frac != best.fraction) return frac < best.fraction;
        if (c != best.collider) return c->GetInstanceID() < best.collider->GetInstanceID();
        return inside && !bestInside;
    };
    // Once something is hit the segment is cut just past it: leaves beyond cannot come first, and the
    // margin keeps hits at the same fraction (Box2D's own test of a leaf rounds against the cut).
    auto cut = [&] { return std::min(1.f, best.fraction * 1.0001f + 1e-6f); };
    auto visit = [&](b2Fixture* f, int child, const b2RayCastInput& in) -> float {
        float clip = -1;
        // A leaf holding the start is always reached, however short the segment is cut.
        if (startIn && BoxHolds(f->GetAABB(child), from) && f->TestPoint(from) && Accept(f, mask)) {
            Collider2D* c = ColliderOf(f);
            if (better(0, c, true)) {
                best = StartHit(c, origin, dir);
                bestInside = true;
                clip = cut();
            }
        }
        RaycastHit2D hit;
        if (!RayHit(f, child, in, distance, hit) || !Accept(f, mask) || !better(hit.fraction, hit.collider, false))
            return clip;
        best = hit;
        bestInside = false;
        return cut();
    };
    WalkRay(from, B(origin + dir * distance), visit);
    return best;
}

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
void Physics2D::BoundsInArea(Vector2 min, Vector2 max, std::vector<ColliderBounds>& out, int mask) {
    PhysicsWorld::Get().Bounds(min, max, mask, out);
}
RaycastHit2D Physics2D::Raycast(Vector2 o, Vector2 d, float dist, int mask) {
    return PhysicsWorld::Get().NearestRay(o, d, dist, mask);
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 o, Vector2 d, float dist, int mask) {
    return PhysicsWorld::Get().Ray(o, d, dist, mask);
}

} // namespace engine
