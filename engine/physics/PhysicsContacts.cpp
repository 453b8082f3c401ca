/*
 * Turns Box2D's contact callbacks into enter, stay and exit calls on components. The callbacks
 * keep a count of touching fixtures for each pair of colliders, new pairs gathering in fresh_.
 * After the step, Dispatch merges those into pairs_, which is sorted by key, compares each pair
 * with what was last reported, and queues the differences. Run then empties the queue through
 * Deliver and DeliverTo. Handlers may end pairs while it runs, so pairs are marked gone instead of
 * being erased, and the table is merged only at the start of a dispatch.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Contain.h"
#include "engine/core/Overrides.h"

namespace engine {

// Binary search works on pairs_ because merging keeps it sorted; fresh_ is in order of arrival and
// has to be scanned. The pointer holds only until fresh_ grows or the table is merged.
PhysicsWorld::Pair* PhysicsWorld::FindPair(uint64_t key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    if (it != pairs_.end() && it->key == key) return &*it;
    for (auto& p : fresh_)
        if (p.key == key) return &p;
    return nullptr;
}

void PhysicsWorld::BeginContact(b2Contact* ct) {
    Collider2D* a = ColliderOf(ct->GetFixtureA());
    Collider2D* b = ColliderOf(ct->GetFixtureB());
    if (!a || !b || a == b) return;
    // Puts the two colliders in one fixed order, so that a pair has the same key and the same
    // sides whichever fixture Box2D names first.
    bool flip = Order(a, b);
    uint64_t key = PairKey(a->GetInstanceID(), b->GetInstanceID());
    Pair* p = FindPair(key);
    if (!p) {
        fresh_.push_back(Pair{});
        p = &fresh_.back();
        p->key = key;
    }
    // EndPairsOf may have left an ended pair under this key. Wiping it starts the count and the
    // reported state afresh, so the new touch gets its own enter.
    if (p->gone) {
        *p = Pair{};
        p->key = key;
    }
    p->a = a;
    p->b = b;
    // Counts fixture contacts, not colliders: three pieces resting on one floor give 3, and the
    // pair stops touching only when the third of them ends.
    ++p->touching;
    // The first solid contact gives the points for the enter; later ones of the same pair find
    // pointCount set and leave them alone.
    if (!p->reported && p->pointCount == 0 && !ct->GetFixtureA()->IsSensor() && !ct->GetFixtureB()->IsSensor()) {
        b2WorldManifold wm;
        ct->GetWorldManifold(&wm);
        Vector2 n = V(wm.normal); // from the first fixture to the second
        // After the swap the first fixture belongs to b, so the normal is turned round. Stored
        // normals thus run from a to b in both cases, which DeliverTo counts on.
        if (flip) n = n * -1.f;
        p->pointCount = ct->GetManifold()->pointCount;
        for (int i = 0; i < p->pointCount; ++i) p->points[i] = {V(wm.points[i]), n};
    }
}

void PhysicsWorld::EndContact(b2Contact* ct) {
    Collider2D* a = ColliderOf(ct->GetFixtureA());
    Collider2D* b = ColliderOf(ct->GetFixtureB());
    if (!a || !b || a == b) return;
    Order(a, b);
    // The guard keeps the count from going below zero. The decrement stands left of the or, so it
    // runs even when the flag is already up: 2 to 1 leaves the flag as it was, 1 to 0 raises it.
    if (Pair* p = FindPair(PairKey(a->GetInstanceID(), b->GetInstanceID())); p && p->touching > 0)
        pairsEnded_ = --p->touching == 0 || pairsEnded_;
}

// Such contacts still begin, end and are counted, but push nothing. Box2D enables a contact again
// at each update, so the answer has to be given every time.
void PhysicsWorld::PreSolve(b2Contact* ct, const b2Manifold*) {
    if (!DynamicBody(ct->GetFixtureA()->GetBody()) && !DynamicBody(ct->GetFixtureB()->GetBody())) ct->SetEnabled(false);
}

bool PhysicsWorld::Reportable(const Pair& p, bool trigger) {
    return trigger || IsDynamic(p.a->body_) || IsDynamic(p.b->body_);
}

// Merges two sorted runs into one. A pair that stopped touching but is still reported has to
// survive, since Dispatch still owes it an exit; once that is queued, a later merge drops it.
void PhysicsWorld::MergePairs() {
    if (fresh_.empty() && !pairsEnded_) return;
    pairsEnded_ = false;
    std::sort(fresh_.begin(), fresh_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    merged_.clear();
    auto keep = [](const Pair& p) { return !p.gone && (p.touching > 0 || p.reported); };
    size_t i = 0, k = 0;
    while (i < pairs_.size() || k < fresh_.size()) {
        // Takes the smaller key, or whatever is left once one list runs out: 2, 5 and a fresh 3
        // become 2, 3, 5. The end tests come first so that neither list is read past its end.
        const Pair& p =
            k == fresh_.size() || (i < pairs_.size() && pairs_[i].key < fresh_[k].key) ? pairs_[i++] : fresh_[k++];
        if (keep(p)) merged_.push_back(p);
    }
    fresh_.clear();
    pairs_.swap(merged_);
}

void PhysicsWorld::Dispatch() {
    MergePairs();
    // One pass reads each pair's colliders once: exits go straight to the queue, enters after them.
    int touching = 0;
    bool stays = false;
    enters_.clear();
    for (int i = 0; i < static_cast<int>(pairs_.size()); ++i) {
        Pair& p = pairs_[i];
        bool trig = p.a->isTrigger_ || p.b->isTrigger_;
        bool live = p.touching > 0 && Reportable(p, trig);
        // A pair that changes between trigger and solid while touching gets an exit of its old
        // kind here and, with reported cleared, an enter of its new kind just below.
        if (p.reported && (!live || trig != p.trigger)) {
            queue_.push_back({Exit, p.a, p.b, p.trigger, i});
            p.reported = false;
        }
        if (!p.reported && live) {
            p.reported = p.entered = true;
            p.trigger = trig;
            enters_.push_back({Enter, p.a, p.b, trig, i});
        }
        if (!p.reported) continue;
        ++touching;
        // A pair that entered in this dispatch gets no stay until the next one.
        stays = stays || (p.trigger && !p.entered);
    }
    queue_.insert(queue_.end(), enters_.begin(), enters_.end());
    stats_.touchingPairs = touching;
    // One event without a pair stands for all the stays. Exits that handlers queue during the run
    // land behind it.
    if (stays) queue_.push_back({Stay, nullptr, nullptr, true, -1});
    Run();
    for (auto& p : pairs_) {
        p.entered = false;
        if (p.reported) p.pointCount = 0;
    }
}

void PhysicsWorld::Run() {
    // A handler that removes a collider comes back here through EndPairsOf. The inner call returns
    // at once and the outer loop, which reads the queue's size anew each turn, delivers what was
    // added.
    if (dispatching_) return;
    dispatching_ = true;
    for (size_t i = 0; i < queue_.size(); ++i) {
        // Copied, because a handler may add to queue_ and move its storage.
        Ev e = queue_[i];
        if (e.kind == Stay) {
            DeliverStays();
            continue;
        }
        const Pair* p = nullptr;
        if (e.kind != Exit) {
            p = &pairs_[e.pair];
            // An earlier handler may have ended this pair after its enter was queued; that enter
            // is then dropped.
            if (p->gone || !p->reported || p->a != e.a || p->b != e.b) continue;
        }
        Deliver(e, p, e.a, e.b);
        Deliver(e, p, e.b, e.a);
    }
    queue_.clear();
    dispatching_ = false;
}

// The override checks below name the call they look for (see Overrides.h).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#endif
void PhysicsWorld::DeliverStays() {
    // Pairs neither end, nor change kind, nor join the table during a run: the pairs that touched,
    // entered before this dispatch and are still reported are those the stay was queued for.
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const Pair& p = pairs_[i];
        if (p.gone || !p.reported || !p.trigger || p.entered) continue;
        // Each side is asked just before its turn: the first side's handler may give the second one.
        const Ev e{Stay, p.a, p.b, true, static_cast<int>(i)};
        if (HearsStays(p.a)) Deliver(e, &p, p.a, p.b);
        if (HearsStays(p.b)) Deliver(e, &p, p.b, p.a);
    }
}

// Keeps its last answer on the collider and scans components again only when the body's transform
// or one of the two subtree stamps differs. The stamp therefore has to change whenever a component
// comes or goes.
bool PhysicsWorld::HearsStays(Collider2D* c) {
    // A registered collider keeps its object's transform and its body's at hand: the check reads the
    // collider and the two transforms, not the body or the objects between them.
    const Transform* own = c->host_;
    const Transform* body = c->bodyHost_;
    if (!own) {
        if (!c->gameObject()) return false;
        own = c->transform();
        const Rigidbody2D* rb = c->attachedRigidbody();
        body = rb && !rb->destroyed() && rb->gameObject() ? rb->transform() : nullptr;
    }
    // With the body on the collider's own object, one scan covers both.
    if (body == own) body = nullptr;
    const uint64_t seen = own->subtreeStamp();
    const uint64_t bodySeen = body ? body->subtreeStamp() : 0;
    if (seen == c->staySeen_ && body == c->stayBody_ && bodySeen == c->stayBodySeen_) return c->hearsStays_;
    auto hears = [](const GameObject* go) {
        for (auto& comp : go->components())
            if (!comp->destroyed() && Overrides<&Component::OnTriggerStay2D>(comp.get())) return true;
        return false;
    };
    c->staySeen_ = seen;
    c->stayBody_ = body;
    c->stayBodySeen_ = bodySeen;
    c->hearsStays_ = hears(own->gameObject()) || (body && hears(body->gameObject()));
    return c->hearsStays_;
}

// Only pairs whose enter was reported get an exit. Outside a run the exits are delivered before
// this returns, so callers must expect handlers to run here.
void PhysicsWorld::EndPairsOf(Collider2D* c) {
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

void PhysicsWorld::DeliverTo(GameObject* go, const Ev& e, const Pair* pair, Collider2D* self, Collider2D* other) {
    if (!go || go->destroyed() || !go->activeInHierarchy()) return;
    // Calls the handler on each live component but the transform (transforms have none), in order; the
    // list is read by index since a handler may add components.
    auto each = [go](auto&& call) {
        const Component* pose = go->transform();
        for (size_t i = 0; i < go->components().size(); ++i) {
            if (go->destroyed()) return;
            Component* comp = go->components()[i].get();
            if (comp == pose || comp->destroyed()) continue;
            Contain([comp] { return "[Physics2D] contact handler of " + comp->name + " threw: "; },
                    [&] { call(comp); });
        }
    };
    if (e.trigger) {
        if (e.kind == Enter) each([other](Component* c) { c->OnTriggerEnter2D(other); });
        else if (e.kind == Stay)
            each([other](Component* c) {
                // Asked for each component, since HearsStays tells only that some component on
                // either object listens.
                if (Overrides<&Component::OnTriggerStay2D>(c)) c->OnTriggerStay2D(other);
            });
        else each([other](Component* c) { c->OnTriggerExit2D(other); });
        return;
    }
    if (e.kind == Stay) return;
    Collision2D col;
    // Seen from the listener: collider is the other side, and the relative velocity is the other's
    // minus its own. A side without a body counts as being at rest.
    col.collider = other;
    col.otherCollider = self;
    col.rigidbody = other->attachedRigidbody();
    col.otherRigidbody = self->attachedRigidbody();
    Vector2 vo = col.rigidbody ? col.rigidbody->velocity() : Vector2{};
    Vector2 vs = col.otherRigidbody ? col.otherRigidbody->velocity() : Vector2{};
    col.relativeVelocity = vo - vs;
    if (e.kind == Enter && pair) {
        // Each side gets normals pointing from itself to the other: a stored (0, 1) reaches a as
        // it is and b as (0, -1).
        float flip = self == e.b ? -1.f : 1.f;
        for (int i = 0; i < pair->pointCount; ++i)
            col.contacts.push_back({pair->points[i].point, pair->points[i].normal * flip});
    }
    if (e.kind == Enter) each([&col](Component* c) { c->OnCollisionEnter2D(&col); });
    else each([&col](Component* c) { c->OnCollisionExit2D(&col); });
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void PhysicsWorld::Deliver(const Ev& e, const Pair* pair, Collider2D* self, Collider2D* other) {
    if (self->destroyed() || !self->gameObject()) return;
    // An exit goes out even when the other collider is already destroyed, so exit handlers may be
    // handed one.
    if (e.kind != Exit && (other->destroyed() || !other->gameObject())) return;
    // Both objects are looked up before the first call, as a handler may change the collider's
    // body.
    GameObject* own = self->gameObject();
    Rigidbody2D* rb = self->attachedRigidbody();
    GameObject* rbObj = rb && !rb->destroyed() ? rb->gameObject() : nullptr;
    DeliverTo(own, e, pair, self, other);
    if (rbObj && rbObj != own) DeliverTo(rbObj, e, pair, self, other);
}

} // namespace engine
