/*
 * Keeps a Box2D world in step with the game's transforms and runs the fixed step. Colliders,
 * bodies and joints register into slot lists, and Sync carries queued changes over: bodies first,
 * then colliders, whose shapes are built in their body's frame, then refits and joints. FixedStep
 * syncs, solves, writes the new poses back and only then dispatches contacts. Box2D objects lead
 * back to their components through user data, so both sides must be cleared together. The
 * transform versions recorded on each side tell the game's own moves from poses written back here.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0, -9.81f)) {
    world_.SetContactFilter(this);
    world_.SetContactListener(this);
    world_.SetDestructionListener(this);
    b2BodyDef gd;
    // A static body without a component behind it; SyncJoint ties joints that name no connected
    // body to it.
    ground_ = world_.CreateBody(&gd);
    ignore_.fill(0);
    hook_ = Runtime::Current().AddHook(Phase::FixedStep, [this] { FixedStep(Time::fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    // Components outlive nothing here: the runtime destroys objects before its services.
    if (last_ == this) last_ = nullptr;
    world_.SetContactListener(nullptr);
    // Components still registered are cut loose by hand, since their pointers into Box2D would
    // dangle once world_ is gone. Emptied slots are null and skipped.
    for (auto* c : colliders_)
        if (c) {
            c->fixtures_.clear();
            c->b2body_ = c->ownStatic_ = nullptr;
            c->registered_ = c->queued_ = false;
            c->world_ = nullptr;
            c->host_ = nullptr;
            c->StopWatching();
        }
    for (auto* r : bodies_)
        if (r) {
            r->b2body_ = nullptr;
            r->host_ = nullptr;
            r->registered_ = r->queued_ = r->walked_ = false;
            r->world_ = nullptr;
            r->StopWatching();
        }
    for (auto* j : joints_)
        if (j) {
            j->joint_ = nullptr;
            j->registered_ = false;
        }
}

// Fixtures without a collider collide with everything. Box2D keeps the answer for as long as the
// contact lives, so a later change of layer needs a Refilter to be seen.
bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    return LayersCollide(a->gameObject()->layer, b->gameObject()->layer);
}

// Box2D calls this for joints that go down with a body, not for those removed through
// DestroyJoint. The dirty marks make the next Sync try to create the joint again.
void PhysicsWorld::SayGoodbye(b2Joint* j) {
    if (auto* jc = reinterpret_cast<Joint2D*>(j->GetUserData().pointer)) {
        jc->joint_ = nullptr;
        jc->dirty_ = true;
        jointsDirty_ = true;
    }
}

// Called for fixtures that go down with their body, not for those DestroyFixtures removes. The
// pointer has to leave the list here, as the fixture is freed right after.
void PhysicsWorld::SayGoodbye(b2Fixture* f) {
    if (auto* c = ColliderOf(f)) {
        auto& v = c->fixtures_;
        v.erase(std::remove(v.begin(), v.end(), f), v.end());
        // A collider that left its body's tree still names that body: once the body is gone it
        // must not hand it out or reach its Box2D body until it finds its new owner.
        if (v.empty() && c->b2body_ == f->GetBody()) {
            c->b2body_ = nullptr;
            if (c->body_ && c->body_->b2body_ == f->GetBody()) SetBody(c, nullptr);
        }
        c->local_.Clear(); // what is left is rebuilt whole
        c->dirty_ = true;
        Queue(c);
    }
}

void PhysicsWorld::RehomeCollidersUnder(Rigidbody2D* r, bool activeOnly) {
    auto rehome = [this](Collider2D* c) { Rehome(c); };
    ForEachColliderUnder(r->gameObject(), rehome, activeOnly);
}

// colliders_, owners_ and layers_ run in parallel: index_ is the collider's slot in all three, so
// every change to one must be made to the others. No fixture is made here; the collider is dirty
// and gets its shapes at the next Sync.
void PhysicsWorld::Register(Collider2D* c) {
    if (c->registered_) return;
    c->registered_ = true;
    c->world_ = this;
    c->dirty_ = true;
    c->index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    owners_.push_back(c->body_);
    layers_.push_back({c->gameObject(), c->gameObject()->layer});
    c->host_ = c->transform();
    colliderHosts_.Add(c->host_);
    c->transform()->Watch(c);
    Queue(c);
}

void PhysicsWorld::Unregister(Collider2D* c) {
    if (!c->registered_) return;
    // Comes first, while the collider still knows its Box2D body. Contacts ended by this still
    // reach EndContact and find their pair.
    DestroyFixtures(c);
    Dequeue(movedColliders_, c);
    c->StopWatching();
    c->registered_ = false;
    c->world_ = nullptr;
    colliderHosts_.Remove(c->host_);
    c->host_ = nullptr;
    if (c->index_ >= 0 && c->index_ < static_cast<int>(colliders_.size())) {
        // The slot is emptied, not erased, so that the index_ of other colliders and the slot
        // ranges of bodies stay right until CompactLists closes the gaps.
        colliders_[c->index_] = nullptr;
        owners_[c->index_] = nullptr;
        layers_[c->index_] = {};
    }
    c->index_ = -1;
    ++holes_;
    // Last, because it may run exit handlers, which should find the collider already out of the
    // lists.
    EndPairsOf(c);
}

void PhysicsWorld::Register(Rigidbody2D* r) {
    if (r->registered_) return;
    r->registered_ = true;
    r->world_ = this;
    r->index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(r);
    // Colliders may still name it from an earlier stay in the world.
    r->firstSlot_ = static_cast<int>(owners_.size());
    r->lastSlot_ = -1;
    for (size_t k = 0; k < owners_.size(); ++k)
        if (owners_[k] == r) {
            r->firstSlot_ = std::min(r->firstSlot_, static_cast<int>(k));
            r->lastSlot_ = static_cast<int>(k);
        }
    r->walked_ = true;
    // A new body has the highest index_, so adding it at the back keeps walked_ in index order,
    // which the binary search in Unregister needs.
    walked_.push_back(r);
    b2BodyDef d;
    Transform* t = r->transform();
    d.position = B(Vector2(t->position()));
    // Transforms count in degrees and Box2D in radians: 90 divided by kDeg gives about 1.571.
    d.angle = t->eulerZ() / kDeg;
    // A kinematic body is created as a dynamic one too; FixedStep and WriteBack take back the
    // velocity the solver gives it.
    d.type = r->type_ == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    d.fixedRotation = r->freezeRotation_;
    d.enabled = r->simulated_;
    // Unregister saves the velocity into these fields, so a body that leaves the world and returns
    // moves on as before.
    d.linearVelocity = B(r->pendingVelocity_);
    d.angularVelocity = r->pendingAngular_ / kDeg;
    d.userData.pointer = reinterpret_cast<uintptr_t>(r);
    r->b2body_ = world_.CreateBody(&d);
    r->seenScale_ = t->lossyScale();
    r->host_ = t;
    bodyHosts_.Add(t);
    r->ApplyType();
    // Recorded so that the next Sync does not take the pose just given to Box2D for a move.
    r->seenVersion_ = t->version();
    r->syncedPos_ = V(d.position);
    r->syncedAngle_ = d.angle;
    t->Watch(r);
    // Objects below that are not active yet (a tree being switched on, top down) hold no registered
    // collider: theirs come in with them.
    auto rehome = [this](Collider2D* c) { Rehome(c); };
    ForEachColliderUnder(r->gameObject(), rehome, true, &nested_);
    // Looks for a body higher up in the same tree. Once nested_ is set, Unregister takes the full
    // walk instead of its short cut for a single collider.
    for (const Transform* above = t->parent(); above && !nested_; above = above->parent())
        nested_ = bodyHosts_.Has(above);
    jointsDirty_ = true;
}

// Gives null when the body has no collider. At the second one it sets more and stops, since the
// caller then walks the whole tree anyway.
Collider2D* PhysicsWorld::OnlyColliderOf(const Rigidbody2D* r, bool& more) const {
    more = false;
    Collider2D* only = nullptr;
    const Transform* top = PoseOf(r);
    for (auto [k, end] = SlotsOf(r); k < end; ++k) {
        // The range is only a bound: slots of other owners may lie between the first and the last.
        if (owners_[k] != r) continue;
        Collider2D* c = colliders_[k];
        if (!c || c->destroyed()) continue;
        const Transform* t = PoseOf(c);
        while (t && t != top) t = t->parent();
        if (!t) continue; // left the body's tree since its last sync: Box2D drops its fixtures with the body
        if (only) {
            more = true;
            return only;
        }
        only = c;
    }
    return only;
}

// The order matters: velocity is saved while the Box2D body exists, joints and fixtures go before
// the body, and colliders are rehomed at the very end, when OwnerOf can no longer find this body.
void PhysicsWorld::Unregister(Rigidbody2D* r) {
    if (!r->registered_) return;
    bool walkedUnder = false;
    Dequeue(movedBodies_, r);
    r->StopWatching();
    if (r->b2body_) {
        r->pendingVelocity_ = V(r->b2body_->GetLinearVelocity());
        r->pendingAngular_ = r->b2body_->GetAngularVelocity() * kDeg;
        // Joints are taken down here, before the body, so that DestroyJoint also updates the sleep
        // of the body at the other end.
        for (auto* j : joints_)
            if (j && j->joint_ && (j->jointSelf_ == r->b2body_ || j->jointOther_ == r->b2body_)) DestroyJoint(j);
        if (r->gameObject()) {
            under_.clear();
            bool more = false;
            Collider2D* only = nested_ ? nullptr : OnlyColliderOf(r, more);
            if (nested_ || more) {
                // One walk: the colliders found are rehomed once the body is gone, in the same order.
                auto drop = [this, r](Collider2D* c) {
                    // Colliders owned by another body further down keep their fixtures, but are
                    // still listed to be rehomed.
                    if (c->body_ == r) DestroyFixtures(c);
                    under_.push_back(c);
                };
                ForEachColliderUnder(r->gameObject(), drop);
            } else if (only) {
                DestroyFixtures(only);
                under_.push_back(only);
            }
            walkedUnder = true;
        }
        // Fixtures of colliders that left the body since are dropped by Box2D (see SayGoodbye).
        world_.DestroyBody(r->b2body_);
        r->b2body_ = nullptr;
    }
    if (r->host_) {
        bodyHosts_.Remove(r->host_);
        r->host_ = nullptr;
    }
    if (r->walked_) {
        // Must run before index_ is reset below, since the search goes by it.
        auto at = std::lower_bound(walked_.begin(), walked_.end(), r->index_,
                                   [](const Rigidbody2D* x, int i) { return x->index_ < i; });
        if (at != walked_.end() && *at == r) walked_.erase(at);
        r->walked_ = false;
    }
    r->registered_ = false;
    r->world_ = nullptr;
    if (r->index_ >= 0 && r->index_ < static_cast<int>(bodies_.size())) bodies_[r->index_] = nullptr;
    r->index_ = -1;
    ++holes_;
    if (walkedUnder)
        for (Collider2D* c : under_) Rehome(c);
    else if (r->gameObject())
        RehomeCollidersUnder(r, false);
    jointsDirty_ = true;
}

void PhysicsWorld::Register(Joint2D* j) {
    if (j->registered_) return;
    j->registered_ = true;
    j->dirty_ = true;
    joints_.push_back(j);
    // The joint itself is made in Sync, by which time the body at its other end may have been
    // registered too.
    jointsDirty_ = true;
}

void PhysicsWorld::Unregister(Joint2D* j) {
    if (!j->registered_) return;
    DestroyJoint(j);
    j->registered_ = false;
    std::replace(joints_.begin(), joints_.end(), j, static_cast<Joint2D*>(nullptr));
    ++holes_;
}

// Can be called on a joint that was never created: it then only resets the fields and marks it
// dirty. Sleep is updated after the Box2D joint is gone, because a kinematic body's right to sleep
// depends on its joint list.
void PhysicsWorld::DestroyJoint(Joint2D* j) {
    if (j->joint_) {
        j->joint_->GetUserData().pointer = 0;
        world_.DestroyJoint(j->joint_);
        UpdateSleep(j->jointSelf_);
        UpdateSleep(j->jointOther_);
    }
    j->joint_ = nullptr;
    j->jointSelf_ = j->jointOther_ = nullptr;
    j->dirty_ = true;
    jointsDirty_ = true;
}

// Leaves the collider with no body, no shapes and dirty, so callers that rebuild must set local_
// and the owner after this call, not before.
void PhysicsWorld::DestroyFixtures(Collider2D* c) {
    if (c->b2body_) {
        for (auto* f : c->fixtures_) c->b2body_->DestroyFixture(f);
        if (!c->fixtures_.empty()) UpdateSleep(c->b2body_);
    }
    c->fixtures_.clear();
    if (c->ownStatic_) {
        // refit_ holds plain pointers that Sync uses later, so the body has to leave it before it
        // is destroyed.
        refit_.erase(std::remove(refit_.begin(), refit_.end(), c->ownStatic_), refit_.end());
        world_.DestroyBody(c->ownStatic_);
    }
    c->ownStatic_ = nullptr;
    c->b2body_ = nullptr;
    SetBody(c, nullptr);
    c->local_.Clear();
    c->dirty_ = true;
}

// The nearest body at or above the collider wins. One that is destroyed or has no Box2D body is
// passed over and the climb goes on. The host set spares reading the components of objects without
// a body.
Rigidbody2D* PhysicsWorld::OwnerOf(Collider2D* c) const {
    for (Transform* t = PoseOf(c); t; t = t->parent()) {
        if (!bodyHosts_.Has(t)) continue;
        for (auto& comp : t->gameObject()->components()) {
            auto* r = detail::CastComponent<Rigidbody2D>(comp.get());
            if (r && !r->destroyed() && r->b2body_) return r;
        }
    }
    return nullptr;
}

namespace {
bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
} // namespace

// Checks the path from the collider up to its body against the one RecordChain stored, the body's
// own link excluded. Say collider and arm were recorded: a turned arm gives Moved, while a
// collider hung straight onto the body ends the loop after one link instead of two and gives Left.
PhysicsWorld::Chain PhysicsWorld::CompareChain(const Collider2D* c) {
    const Transform* top = PoseOf(c->body_);
    size_t i = 0;
    Chain seenAs = Chain::Same;
    for (const Transform* t = PoseOf(c); t != top; t = t->parent(), ++i) {
        if (!t || i == c->seenChain_.size()) return Chain::Left;
        const Collider2D::LinkPose& seen = c->seenChain_[i];
        if (seen.link != t) return Chain::Left;
        // Poses no longer matter once one has changed, but the remaining links are still checked,
        // as Left outranks Moved.
        if (seenAs == Chain::Moved) continue;
        Vector3 p = t->localPosition(), s = t->localScale();
        Vector2 k = t->localTilt();
        if (seen.rotation != t->localEulerZ() || !Same(seen.position, p) || !Same(seen.scale, s) ||
            seen.tilt.x != k.x || seen.tilt.y != k.y)
            seenAs = Chain::Moved;
    }
    return i == c->seenChain_.size() ? seenAs : Chain::Left;
}

void PhysicsWorld::RecordChain(Collider2D* c) {
    c->seenChain_.clear();
    const Transform* top = PoseOf(c->body_);
    for (const Transform* t = PoseOf(c); t && t != top; t = t->parent())
        c->seenChain_.push_back({t, t->localPosition(), t->localScale(), t->localTilt(), t->localEulerZ()});
}

// The tolerance takes up rounding: points are converted from world to body space again at each
// sync and seldom come out bit for bit the same.
bool PhysicsWorld::SameShapes(const Collider2D::ShapeList& a, const Collider2D::ShapeList& b) {
    if (a.count != b.count) return false;
    for (size_t i = 0; i < a.count; ++i) {
        const auto& x = a.items[i];
        const auto& y = b.items[i];
        if (x.kind != y.kind || std::fabs(x.radius - y.radius) > 1e-5f || x.points.size() != y.points.size())
            return false;
        for (size_t k = 0; k < x.points.size(); ++k)
            if (std::fabs(x.points[k].x - y.points[k].x) > 1e-5f || std::fabs(x.points[k].y - y.points[k].y) > 1e-5f)
                return false;
    }
    return true;
}

// Fills the first pieceCount_ entries of pieces_, a pool that only grows and is reused for each
// collider. The result holds until the next call.
void PhysicsWorld::MakePieces(const Collider2D::ShapeList& shapes) {
    pieceCount_ = 0;
    auto next = [this](b2Shape::Type type) -> Piece& {
        if (pieceCount_ == pieces_.size()) pieces_.emplace_back();
        Piece& p = pieces_[pieceCount_++];
        p.type = type;
        return p;
    };
    for (size_t si = 0; si < shapes.count; ++si) {
        const auto& s = shapes.items[si];
        if (s.kind == Collider2D::WorldShape::Circle) {
            b2CircleShape& cs = next(b2Shape::e_circle).circle;
            cs.m_p = B(s.points[0]);
            cs.m_radius = std::max(s.radius, 0.001f);
        } else if (s.kind == Collider2D::WorldShape::Polygon) {
            auto poly = [&](const Vector2* p, int n) {
                float area = 0;
                for (int i = 0; i < n; ++i) {
                    const Vector2& a = p[i];
                    const Vector2& b = p[(i + 1) % n];
                    // Sums up twice the signed area, so either winding passes the test below. A
                    // 0.01 by 0.004 rectangle gives 0.00008 and is dropped.
                    area += a.x * b.y - a.y * b.x;
                }
                if (std::fabs(area) < 1e-4f) return; // degenerate: Box2D would reject it
                b2Vec2 v[b2_maxPolygonVertices];
                for (int i = 0; i < n; ++i) v[i] = B(p[i]);
                next(b2Shape::e_polygon).polygon.Set(v, n);
            };
            const auto& p = s.points;
            int n = static_cast<int>(p.size());
            if (n < 3) continue;
            if (n <= b2_maxPolygonVertices) poly(p.data(), n);
            else
                for (int i = 1; i + 1 < n; ++i) {
                    // A fan around the first point, which expects a convex outline: ten points
                    // give the eight triangles (0,1,2), (0,2,3) up to (0,8,9).
                    Vector2 tri[3] = {p[0], p[i], p[i + 1]};
                    poly(tri, 3);
                }
        } else {
            for (size_t i = 0; i + 1 < s.points.size(); ++i) {
                Vector2 a = s.points[i], b = s.points[i + 1];
                // The next segment starts at the skipped one's far end, so each skip leaves a gap
                // shorter than 0.005.
                if ((a - b).magnitude() < 0.005f) continue;
                next(b2Shape::e_edge).edge.SetTwoSided(B(a), B(b));
            }
        }
    }
}

// Builds from c->local_, which has to be filled before the call.
void PhysicsWorld::AddFixtures(Collider2D* c, b2Body* body) {
    MakePieces(c->local_);
    b2FixtureDef fd;
    fd.isSensor = c->isTrigger_;
    fd.density = 1;
    fd.friction = 0.4f;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    for (size_t i = 0; i < pieceCount_; ++i) {
        fd.shape = &pieces_[i].shape();
        c->fixtures_.push_back(body->CreateFixture(&fd));
    }
    // Tells the queries that they may meet this collider more than once and have to merge its
    // hits.
    c->pieces_ = c->fixtures_.size() > 1;
    body->SetAwake(true);
    Stir(body);
    UpdateSleep(body);
    if (body->GetType() == b2_staticBody) WakeSleepersAround(body);
    ++stats_.fixtureRebuilds;
}

// Overwrites the shapes in place, which keeps the fixtures and their contacts. All types are
// compared before anything is written, so on false the old shapes are untouched and the caller can
// rebuild.
bool PhysicsWorld::ReshapeFixtures(Collider2D* c, const Collider2D::ShapeList& shapes) {
    MakePieces(shapes);
    if (pieceCount_ != c->fixtures_.size()) return false;
    for (size_t i = 0; i < pieceCount_; ++i)
        if (c->fixtures_[i]->GetType() != pieces_[i].type) return false;
    for (size_t i = 0; i < pieceCount_; ++i) {
        b2Shape* to = c->fixtures_[i]->GetShape();
        Piece& p = pieces_[i];
        if (p.type == b2Shape::e_circle) *static_cast<b2CircleShape*>(to) = p.circle;
        else if (p.type == b2Shape::e_polygon) *static_cast<b2PolygonShape*>(to) = p.polygon;
        else *static_cast<b2EdgeShape*>(to) = p.edge;
    }
    c->b2body_->SetAwake(true);
    Stir(c->b2body_);
    // Box2D does not notice the overwritten shapes; Sync refits these bodies afterwards. Looking
    // at the last entry alone spares repeats when several colliders of one body follow each other.
    if (refit_.empty() || refit_.back() != c->b2body_) refit_.push_back(c->b2body_);
    ++stats_.shapeUpdates;
    return true;
}

// Leaves early when nothing the shapes depend on has changed. Otherwise it finds the owner, builds
// the shapes anew, and keeps, overwrites or replaces the fixtures, whichever is the least that
// fits.
void PhysicsWorld::SyncCollider(Collider2D* c) {
    Transform* t = PoseOf(c);
    Rigidbody2D* owner = nullptr;
    bool ownerKnown = false;
    const bool rescaled = c->rescaled_;
    c->rescaled_ = false;
    if (!c->dirty_) {
        if (c->body_) {
            // Moving with its body changes nothing in the body's frame (its scale is the body's to watch).
            // Links between the collider and its body are heard only while its pose is settled.
            if (c->seenChain_.size() > 1) t->version();
            Chain chain = CompareChain(c);
            if (chain == Chain::Same && !rescaled) return;
            // The same links up to the same body: a body coming or going on them would have made it dirty.
            ownerKnown = chain != Chain::Left;
            owner = c->body_;
        } else if (c->ownStatic_ && t->version() == c->seenVersion_) { // settles the pose: the next move is heard
            return;
        }
    }
    if (!ownerKnown) owner = OwnerOf(c);
    Collider2D::ShapeList& shapes = shapes_;
    shapes.Clear();
    c->BuildShapes(shapes);
    // Shapes go into the owner body's frame; static colliders keep world coordinates.
    if (owner) {
        b2Body* b = owner->b2body_;
        for (size_t i = 0; i < shapes.count; ++i)
            for (auto& p : shapes.items[i].points) p = V(b->GetLocalPoint(B(p)));
    }
    // The fixtures stand while their body does; a new owner takes new ones (fixtures Box2D dropped left
    // their collider's shapes empty, so those are rebuilt too).
    bool standing = owner == c->body_ && (owner || c->ownStatic_) && c->b2body_ == (owner ? owner->b2body_ : c->ownStatic_);
    if (!(standing && SameShapes(shapes, c->local_))) {
        if (standing && ReshapeFixtures(c, shapes)) {
            std::swap(c->local_, shapes);
        } else {
            // This clears local_ and the owner, so the new shapes and the new body are put in
            // after it.
            DestroyFixtures(c);
            std::swap(c->local_, shapes);
            SetBody(c, owner);
            if (owner) {
                c->b2body_ = owner->b2body_;
            } else {
                b2BodyDef d;
                d.type = b2_staticBody;
                // The body stands at the origin without rotation, so world coordinates serve as
                // its local ones.
                c->ownStatic_ = world_.CreateBody(&d);
                c->b2body_ = c->ownStatic_;
            }
            AddFixtures(c, c->b2body_);
        }
        if (owner) owner->ApplyMass();
    }
    c->dirty_ = false;
    c->seenVersion_ = t->version();
    // The collider's position in its Box2D body's frame, from which overlap queries measure their
    // distance.
    c->anchor_ = owner ? V(owner->b2body_->GetLocalPoint(B(Vector2(t->position())))) : Vector2(t->position());
    if (owner) RecordChain(c);
    // A collider on its body's own object has nothing of its own to hear: the body's moves carry it.
    if (owner && c->seenChain_.empty()) c->StopWatching();
    else t->Watch(c);
}

void PhysicsWorld::CompactLists() {
    // Gaps cost the walks over the lists little, a compaction a pass over them: close them in batches.
    if (holes_ * 4 < colliders_.size() + bodies_.size() + joints_.size() + 64) return;
    holes_ = 0;
    // before_[i]: how many colliders stay in the slots ahead of slot i.
    before_.resize(colliders_.size() + 1);
    size_t kept = 0;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        before_[i] = static_cast<int>(kept);
        if (Collider2D* c = colliders_[i]) {
            c->index_ = static_cast<int>(kept);
            owners_[kept] = owners_[i];
            layers_[kept] = layers_[i];
            colliders_[kept++] = c;
        }
    }
    before_[colliders_.size()] = static_cast<int>(kept);
    colliders_.resize(kept);
    owners_.resize(kept);
    layers_.resize(kept);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D* r = bodies_[i];
        r->index_ = static_cast<int>(i);
        if (r->firstSlot_ > r->lastSlot_) continue;
        // For slots A, gap, B, C, before_ is 0, 1, 1, 2, 3, so a range of 2 to 3 becomes 1 to 2. A
        // range holding nothing but gaps comes out with first above last, which is empty.
        r->firstSlot_ = before_[r->firstSlot_];
        r->lastSlot_ = before_[r->lastSlot_ + 1] - 1;
    }
    joints_.erase(std::remove(joints_.begin(), joints_.end(), nullptr), joints_.end());
}

void PhysicsWorld::Sync() {
    CompactLists();
    for (size_t i = 0; i < movedBodies_.size(); ++i) {
        Rigidbody2D* r = movedBodies_[i];
        if (!r) continue;
        r->queued_ = false;
        if (!r->b2body_) continue;
        Transform* t = PoseOf(r);
        // WriteBack records the version after its own writes, so a difference here means that
        // something else moved the transform.
        if (t->version() != r->seenVersion_) {
            r->b2body_->SetTransform(B(Vector2(t->position())), t->eulerZ() / kDeg);
            r->b2body_->SetAwake(true);
            Stir(r);
            r->seenVersion_ = t->version();
            r->syncedPos_ = V(r->b2body_->GetPosition());
            r->syncedAngle_ = r->b2body_->GetAngle();
            // A scaled body scales its colliders' shapes.
            Vector3 scale = t->lossyScale();
            if (!(scale == r->seenScale_)) {
                r->seenScale_ = scale;
                for (auto [k, end] = SlotsOf(r); k < end; ++k)
                    if (owners_[k] == r) {
                        Collider2D* c = colliders_[k];
                        // A body's scale is no part of the links CompareChain looks at, so the
                        // flag forces the shapes to be built again in the loop below.
                        c->rescaled_ = true;
                        Queue(c);
                    }
            }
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
    // Setting the pose a body has refits its fixtures in the broad phase, so reshaped fixtures find their
    // new contacts in the coming step as new fixtures would.
    for (b2Body* b : refit_) {
        b->SetTransform(b->GetPosition(), b->GetAngle());
        if (b->GetType() == b2_staticBody) WakeSleepersAround(b);
    }
    refit_.clear();
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (size_t i = 0; i < joints_.size(); ++i)
            if (Joint2D* j = joints_[i]) SyncJoint(j);
    }
}

// Flags the existing contacts so that Box2D asks ShouldCollide again, then wakes sleepers nearby
// so that contacts newly allowed are tested.
void PhysicsWorld::Refilter(Collider2D* c) {
    for (auto* f : c->fixtures_) f->Refilter();
    if (!c->b2body_) return;
    c->b2body_->SetTransform(c->b2body_->GetPosition(), c->b2body_->GetAngle());
    WakeSleepersAround(c->b2body_);
}

// Dynamic bodies may sleep. A kinematic one may only without joints and with nothing but sensors
// on it: a single solid fixture keeps it awake. Bodies without a component, such as ground_, are
// left alone.
void PhysicsWorld::UpdateSleep(b2Body* b) {
    auto* r = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
    if (!r) return;
    bool may = r->type_ == RigidbodyType2D::Dynamic;
    if (r->type_ == RigidbodyType2D::Kinematic && !b->GetJointList()) {
        may = true;
        for (const b2Fixture* f = b->GetFixtureList(); f && may; f = f->GetNext()) may = f->IsSensor();
    }
    if (b->IsSleepingAllowed() != may) b->SetSleepingAllowed(may);
    Stir(b);
}

// Decides whether WriteBack may drop a body from walked_. FixedStep applies moves only to bodies
// in that list, so a pending move or a velocity still to be restored counts as not resting.
bool PhysicsWorld::Resting(const Rigidbody2D* r) {
    const b2Body* b = r->b2body_;
    if (r->type_ == RigidbodyType2D::Dynamic || b->IsAwake() || r->hasMove_ || r->hasMoveRot_ || r->restoreVelocity_)
        return false;
    if (b->GetType() == b2_staticBody) return true;
    if (b->GetJointList()) return false;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor()) return false;
    return true;
}

// Box2D updates a contact only if one of its bodies is awake and not static. A sleeping kinematic
// body beside a new or changed static shape would therefore never learn of it; dynamic bodies are
// left as they are.
void PhysicsWorld::WakeSleepersAround(b2Body* b) {
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            b2Body* other = f->GetBody();
            if (!other->IsAwake() && other->GetType() != b2_staticBody && !DynamicBody(other)) {
                other->SetAwake(true);
                Stir(other);
            }
            return true;
        }
    } waker;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world_.QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld::RefilterChangedLayers() {
    // Read from the compact list: only each object's layer is looked at, not the collider.
    for (size_t k = 0; k < layers_.size(); ++k) {
        // Layer changes are found by comparison, once a step, so one made between steps takes
        // effect at the next.
        SeenLayer& seen = layers_[k];
        if (!seen.object || seen.object->layer == seen.layer) continue;
        seen.layer = seen.object->layer;
        Refilter(colliders_[k]);
    }
}

void PhysicsWorld::SyncJoint(Joint2D* j) {
    auto* self = j->GetComponent<Rigidbody2D>();
    b2Body* a = self ? self->b2body_ : nullptr;
    Rigidbody2D* conn = j->connected_.get();
    // Without a connected body the joint hangs on the ground. A connected body that has no Box2D
    // body gives null, and no joint is made for now.
    b2Body* b = conn ? conn->b2body_ : ground_;
    if (j->joint_ && !j->dirty_ && j->jointSelf_ == a && j->jointOther_ == b) return;
    DestroyJoint(j);
    // DestroyJoint raised the flag, which would make every Sync go over all joints. A joint
    // lacking an end stays dirty_ and is tried again when the flag next goes up, for instance as a
    // body registers.
    jointsDirty_ = false;
    if (!a || !b || a == b) return;
    j->dirty_ = false;
    j->jointSelf_ = a;
    j->jointOther_ = b;
    j->joint_ = j->Create(a, b);
    if (j->joint_) j->joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
    // After creation, because a kinematic body with a joint may not sleep.
    UpdateSleep(a);
    UpdateSleep(b);
}

// Closes the list up in place and keeps its order, on which the search in Unregister depends.
void PhysicsWorld::WriteBack() {
    size_t kept = 0;
    for (size_t i = 0; i < walked_.size(); ++i) {
        Rigidbody2D* r = walked_[i];
        WriteBack(r);
        if (r->b2body_ && Resting(r)) r->walked_ = false;
        else walked_[kept++] = r;
    }
    walked_.resize(kept);
}

void PhysicsWorld::WriteBack(Rigidbody2D* r) {
    if (!r->b2body_) return;
    b2Body* b = r->b2body_;
    // Comes before the early returns, so a body that did not move gets its velocity back too. The
    // spin is restored only on bodies that are not dynamic; a dynamic one keeps what the step left
    // it.
    if (r->restoreVelocity_) {
        b->SetLinearVelocity(B(r->savedVelocity_));
        if (r->type_ != RigidbodyType2D::Dynamic) b->SetAngularVelocity(r->savedAngular_ / kDeg);
        r->restoreVelocity_ = false;
    }
    if (b->GetType() == b2_staticBody || !b->IsEnabled()) return;
    b2Vec2 bp = b->GetPosition();
    // A body the step did not move leaves its transform alone.
    if (bp.x == r->syncedPos_.x && bp.y == r->syncedPos_.y && b->GetAngle() == r->syncedAngle_) return;
    Transform* t = PoseOf(r);
    Vector3 p = t->position();
    // Differences within rounding are not written, which spares the transform a needless change.
    // Its z is kept, since Box2D knows none.
    if (std::fabs(p.x - bp.x) > 1e-6f || std::fabs(p.y - bp.y) > 1e-6f) t->SetPosition(Vector3(bp.x, bp.y, p.z));
    float deg = b->GetAngle() * kDeg;
    // Compared as the shorter way round, because Box2D's angle is not wrapped: 270 and -90 count
    // as equal.
    if (std::fabs(Mathf::DeltaAngle(t->eulerZ(), deg)) > 1e-4f) t->SetEulerZ(deg);
    // Read after the writes, or the next Sync would take them for a move and wake the body.
    r->seenVersion_ = t->version();
    r->syncedPos_ = V(bp);
    r->syncedAngle_ = b->GetAngle();
}

void PhysicsWorld::FixedStep(float dt) {
    // Also guards the divisions by dt below.
    if (dt <= 0) return;
    // A nested step would merge the pair table while Run still holds indexes into it.
    if (dispatching_) {
        Debug::LogWarning("[Physics2D] a step was asked for from inside a contact handler; skipped");
        return;
    }
    auto t0 = Clock::now();
    Sync();
    RefilterChangedLayers();
    for (Rigidbody2D* r : walked_) {
        if (!r->b2body_) continue;
        b2Body* b = r->b2body_;
        if (r->hasMove_ || r->hasMoveRot_) {
            if (b->GetType() != b2_staticBody) {
                r->savedVelocity_ = V(b->GetLinearVelocity());
                r->savedAngular_ = b->GetAngularVelocity() * kDeg;
                r->restoreVelocity_ = true;
                // A move is turned into the velocity that covers it in one step: 0.1 units at a dt
                // of 0.02 gives 5. The solver can then still stop the body at an obstacle, and
                // WriteBack puts the old velocity back.
                Vector2 d = r->movePos_ - V(b->GetPosition());
                // Box2D caps a step's travel; longer moves jump instead of sweeping.
                if (r->hasMove_ && d.magnitude() > 0.9f * b2_maxTranslation)
                    b->SetTransform(B(r->movePos_), b->GetAngle());
                else if (r->hasMove_) b->SetLinearVelocity(B(d * (1.f / dt)));
                // Turns the shorter way: from 350 to 10 degrees is +20, which at a dt of 0.02 is
                // 1000 degrees or about 17.45 radians a second.
                if (r->hasMoveRot_)
                    b->SetAngularVelocity(Mathf::DeltaAngle(b->GetAngle() * kDeg, r->moveRot_) / kDeg / dt);
                b->SetAwake(true);
            } else {
                // The solver does not move static bodies, so they jump to the target at once.
                b2Vec2 p = r->hasMove_ ? B(r->movePos_) : b->GetPosition();
                b->SetTransform(p, r->hasMoveRot_ ? r->moveRot_ / kDeg : b->GetAngle());
            }
            // A move is good for one step; a body that is to keep moving has to ask again before
            // the next.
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
    // Eight velocity and three position iterations.
    world_.Step(dt, 8, 3);
    WriteBack();
    auto t2 = Clock::now();
    // Handlers run after the step, when Box2D's world is no longer locked against changes, and
    // after WriteBack, so the transforms they read are already the new ones.
    Dispatch();
    auto t3 = Clock::now();
    stats_.syncUs = Us(t0, t1);
    stats_.stepUs = Us(t1, t2);
    stats_.dispatchUs = Us(t2, t3);
    stats_.frame = Time::frameCount();
}

// Box2D does not ask ShouldCollide again by itself for contacts that already exist, so colliders
// on either layer have theirs flagged.
void PhysicsWorld::RefilterLayers(int a, int b) {
    for (auto* c : colliders_)
        if (c && (c->gameObject()->layer == a || c->gameObject()->layer == b)) Refilter(c);
}

} // namespace engine

// Box2D times every step and island for a profile nothing here reads, one gettimeofday a call
// (5-7 % of a match's time). Calls inside the shared library go through its PLT, so these definitions
// stand in for its own and the timer costs nothing; b2World::GetProfile reads zeros. They live
// in this file because it is linked wherever a world steps.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
// The signatures have to match the declarations in Box2D's header, which still supplies the class.
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.f; }
