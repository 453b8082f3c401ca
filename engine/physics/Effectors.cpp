/*
 * Pushes dynamic bodies that touch trigger colliders carrying an area or buoyancy effector.
 * ApplyEffectors walks the world's contact pairs, looks up the trigger's effectors through a cache
 * on the collider, and adds forces and torques to the other side's body. Enabling and disabling
 * effectors keeps the world's count of them.
 */
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void PhysicsWorld::EffectorsOf(Collider2D* area) {
    const Transform* t = area->host_ ? area->host_ : area->transform();
    const uint64_t stamp = t->subtreeStamp();
    // The stamp changes when components are added or removed in the subtree, so the two
    // GetComponent lookups are repeated only then. The cached pointers may be null.
    if (stamp == area->effectSeen_) return;
    area->effectSeen_ = stamp;
    area->areaEffector_ = area->GetComponent<AreaEffector2D>();
    area->buoyancy_ = area->GetComponent<BuoyancyEffector2D>();
}

void PhysicsWorld::ApplyEffectors() {
    for (auto& p : pairs_) {
        if (!p.reported || p.gone) continue;
        // Either collider may be the area, so both orders are tried. Forces are added per pair: a
        // body touching through two colliders is pushed for each.
        for (int side = 0; side < 2; ++side) {
            Collider2D* area = side ? p.b : p.a;
            Collider2D* other = side ? p.a : p.b;
            if (!area->isTrigger()) continue;
            Rigidbody2D* rb = other->attachedRigidbody();
            if (!IsDynamic(rb) || !rb->b2body_) continue;
            b2Body* b = rb->b2body_;
            EffectorsOf(area);
            if (auto* ae = area->areaEffector_) {
                float a = ae->forceAngle / kDeg;
                b2Vec2 f(std::cos(a) * ae->forceMagnitude, std::sin(a) * ae->forceMagnitude);
                // Scaled by mass, so a given drag slows light and heavy bodies at the same rate.
                f -= b->GetMass() * ae->drag * b->GetLinearVelocity();
                b->ApplyForceToCenter(f, true);
                if (ae->angularDrag > 0)
                    b->ApplyTorque(-ae->angularDrag * b->GetInertia() * b->GetAngularVelocity(), true);
            }
            if (auto* be = area->buoyancy_) {
                Transform* t = be->transform();
                float surface = t->position().y + be->surfaceLevel * t->lossyScale().y;
                b2AABB box;
                bool any = false;
                // Joins the boxes of the body's solid fixtures, on whichever collider they sit. A
                // body with sensors only has no extent to submerge and gets no buoyancy.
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
                // The submerged share by height: a box from y = -1 to 1 with the surface at 0.5
                // gives 1.5 / 2 = 0.75. A box with almost no height counts as fully in or fully
                // out, which avoids dividing by zero.
                float frac = h > 1e-6f ? std::clamp((surface - box.lowerBound.y) / h, 0.f, 1.f)
                                       : (box.lowerBound.y < surface ? 1.f : 0.f);
                if (frac <= 0) continue;
                b2Vec2 g = world_.GetGravity();
                // Opposes the body's own weight: at density 1 a fully submerged body is
                // weightless, and at density 2 it balances half submerged. Drag and flow below
                // shrink with the same share.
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

// Effectors are counted so the step skips the pair scan when there are none.
void AreaEffector2D::OnEnable() { PhysicsWorld::Get().effectors_++; }
void AreaEffector2D::OnDisable() {
    // Each disable must pair with one enable, or the count stops matching the live effectors.
    if (auto* w = PhysicsWorld::Find()) w->effectors_--;
}
void BuoyancyEffector2D::OnEnable() { PhysicsWorld::Get().effectors_++; }
void BuoyancyEffector2D::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->effectors_--;
}

} // namespace engine
