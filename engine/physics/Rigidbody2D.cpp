/*
 * Wraps a Box2D body so that its settings outlive it: setters store the value in a field first and
 * pass it on when b2body_ exists, and getters fall back to stored values or the transform.
 * OnEnable registers with the physics world and OnDisable takes the body out again. Type, gravity
 * and drag changes run through ApplyType, which ends in ApplyMass, while most other changes call
 * Stir on the world.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Debug.h"

namespace engine {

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
    // Only queues the body with the world; the Box2D position is not touched here.
    if (world_) world_->Queue(this);
}
void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    type_ = t;
    if (!b2body_) return;
    // Kinematic also runs as a Box2D dynamic body, because Box2D makes no contacts between two
    // bodies when neither is dynamic. Code that must tell the two apart has to test type_, not
    // GetType().
    b2BodyType bt = t == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    if (b2body_->GetType() != bt) b2body_->SetType(bt);
    // Must follow SetType, which makes Box2D recompute the mass from the shapes and so drops the
    // mass set here.
    ApplyType();
    b2body_->SetAwake(true);
    if (world_) world_->Stir(this);
}
// Kinematic bodies: no gravity, no drag; they sleep only when they just sense (see UpdateSleep).
void Rigidbody2D::ApplyType() {
    if (!b2body_) return;
    bool dyn = type_ == RigidbodyType2D::Dynamic;
    b2body_->SetGravityScale(dyn ? gravityScale_ : 0.f);
    b2body_->SetLinearDamping(dyn ? drag_ : 0.f);
    b2body_->SetAngularDamping(dyn ? angularDrag_ : 0.f);
    PhysicsWorld::UpdateSleep(b2body_);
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
    if (world_) world_->Stir(this);
}
float Rigidbody2D::angularVelocity() const { return b2body_ ? b2body_->GetAngularVelocity() * kDeg : pendingAngular_; }
void Rigidbody2D::SetAngularVelocity(float d) {
    pendingAngular_ = d;
    if (b2body_) b2body_->SetAngularVelocity(d / kDeg);
    if (world_) world_->Stir(this);
}
void Rigidbody2D::SetMass(float m) {
    // Written as a negated test so that NaN is caught along with zero and negative values.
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
    // Box2D first works out mass and inertia from the shapes, then both are scaled to mass_. If
    // the shapes give mass 4 and inertia 2 and mass_ is 10, scale is 2.5 and the inertia becomes
    // 5.
    b2body_->ResetMassData();
    b2body_->GetMassData(&md);
    float scale = md.mass > 0 ? mass_ / md.mass : 0;
    if (scale > 0) {
        md.I *= scale;
        md.mass = mass_;
    } else {
        // The shapes gave no mass to scale, so the centre goes to the body origin and the inertia
        // is a tenth of the mass.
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
    if (!b2body_) return;
    b2body_->SetEnabled(s);
    // Back in the world, a kinematic body looks at what it now touches (a sleeping one would not).
    if (s && type_ == RigidbodyType2D::Kinematic) b2body_->SetAwake(true);
    if (world_) world_->Stir(this);
}
Vector2 Rigidbody2D::position() const { return b2body_ ? V(b2body_->GetPosition()) : Vector2(transform()->position()); }
float Rigidbody2D::rotation() const { return b2body_ ? b2body_->GetAngle() * kDeg : transform()->eulerZ(); }
void Rigidbody2D::MovePosition(Vector2 p) {
    // Stores a request and leaves the body where it is, so position() does not change here; a
    // later call replaces the target.
    hasMove_ = true;
    movePos_ = p;
    if (world_) world_->Stir(this);
}
void Rigidbody2D::MoveRotation(float d) {
    hasMoveRot_ = true;
    moveRot_ = d;
    if (world_) world_->Stir(this);
}
void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    // Without a body the force is dropped, not kept for later. An impulse changes velocity at once
    // (6 on mass 2 adds 3), while a force acts over the next step.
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
    if (world_) world_->Stir(this);
}
bool Rigidbody2D::IsAwake() const { return b2body_ && b2body_->IsAwake(); }

} // namespace engine
