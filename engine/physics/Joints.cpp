/*
 * Builds Box2D revolute and weld joints from component settings. Setters store a value and mark
 * the joint and the world's joint list dirty; Create then makes a new Box2D joint from the current
 * settings and body poses. Angles are degrees in the components and radians in Box2D, converted on
 * the way in and out.
 */
#include "engine/physics/PhysicsWorld.h"

namespace engine {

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
    // Both flags are needed: dirty_ marks this joint, jointsDirty_ tells the world that some joint
    // changed.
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
    // Without this, Anchors would overwrite the given point when the joint is next created.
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
        // Written back to the component, so connectedAnchor() reports the point in use.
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
    // The pose at creation becomes angle zero, and limits count from it: with self at 10 degrees
    // and other at 40, the reference is 30 and jointAngle() starts at 0.
    d.referenceAngle = other->GetAngle() - self->GetAngle();
    d.collideConnected = enableCollision;
    d.enableLimit = useLimits;
    // Box2D expects lower <= upper, so limits given in reverse are swapped.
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
    // Turns frequency and damping ratio into stiffness and damping using both bodies' inertia. At
    // frequency 0 the stiffness stays 0, which Box2D takes as a rigid weld.
    if (frequency > 0) b2AngularStiffness(d.stiffness, d.damping, frequency, dampingRatio, self, other);
    return self->GetWorld()->CreateJoint(&d);
}

} // namespace engine
