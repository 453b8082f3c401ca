#pragma once
// 2D physics: bodies, colliders, contacts, layers, queries, joints and effectors.
// The simulation runs in the fixed step; contact callbacks are delivered after each step.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;
class b2Joint;

namespace engine {

class Rigidbody2D;
class PhysicsWorld;
class AreaEffector2D;
class BuoyancyEffector2D;

// Named layer table (32 layers) shared by the whole game.
class LayerMask {
public:
    static int NameToLayer(const std::string& name); // -1 when unknown
    static std::string LayerToName(int layer);       // "" when unnamed
    static int GetMask(std::initializer_list<std::string> names);
    template <class... S>
    static int GetMask(const S&... names) {
        return GetMask({std::string(names)...});
    }
    static void SetLayerName(int layer, const std::string& name);
    static void ResetNames();
};

constexpr int kAllLayers = -1;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// A collider; its fixture lives on the nearest enabled Rigidbody2D above it (or on its own static body).
// A move that leaves its shape the same in that body's frame costs no Box2D work; a changed shape is
// written into its fixtures in place, and fixtures are rebuilt only when their number or kinds change.
class Collider2D : public Component, private TransformWatcher {
public:
    ~Collider2D() override;
    bool WantsUpdates() const override { return false; }

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool v);
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 v);
    Rigidbody2D* attachedRigidbody() const { return body_; }
    bool OverlapPoint(Vector2 point) const;

    // Engine side.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void MarkDirty();

protected:
    // Appends shapes in world coordinates (see PhysicsWorld).
    friend class PhysicsWorld;
    struct WorldShape {
        enum Kind { Circle, Polygon, Chain } kind = Circle;
        std::vector<Vector2> points; // centre for a circle
        float radius = 0;
    };
    // Shapes written from the list's start over the storage of earlier builds, so a rebuild allocates nothing.
    struct ShapeList {
        std::vector<WorldShape> items; // the first `count` are the shapes
        size_t count = 0;
        WorldShape& Add(WorldShape::Kind kind);
        void Clear() { count = 0; }
    };
    virtual void BuildShapes(ShapeList& out) const = 0;

private:
    void OnWatchedTransformMoved() override;
    bool isTrigger_ = false;
    bool pieces_ = false; // more than one fixture
    // Where its transform stood in its body's frame at the last sync (world for a static one): queries
    // measure distances from the body's pose with it, without reading the transform.
    Vector2 anchor_{};
    Vector2 offset_{};
    Rigidbody2D* body_ = nullptr; // owner of the fixtures, when not static
    b2Body* b2body_ = nullptr;    // the body the fixtures are on
    b2Body* ownStatic_ = nullptr; // own static body when there is no rigidbody
    std::vector<b2Fixture*> fixtures_;
    ShapeList local_;               // shapes in the body's frame, as last built
    uint64_t seenVersion_ = ~0ull;  // world pose version (static colliders)
    // The local pose of each transform from the collider up to (not including) its body, as last built.
    struct LinkPose {
        const Transform* link = nullptr;
        Vector3 position, scale;
        Vector2 tilt;
        float rotation = 0;
    };
    std::vector<LinkPose> seenChain_;
    // Whether a component on its object or its body's object handles trigger stays, as of the stamps
    // of those objects' subtrees (a component added or removed changes them).
    uint64_t staySeen_ = ~0ull, stayBodySeen_ = ~0ull;
    const Transform* stayBody_ = nullptr; // the body's object, by its transform
    bool hearsStays_ = false;
    const Transform* bodyHost_ = nullptr; // its body's object's transform, kept with body_ (read beside the above)
    // The effectors on its object as of that object's subtree stamp (looked at while it is a trigger).
    uint64_t effectSeen_ = ~0ull;
    AreaEffector2D* areaEffector_ = nullptr;
    BuoyancyEffector2D* buoyancy_ = nullptr;
    uint64_t boundsLook_ = 0; // the bounds look that last met it, and its entry there
    size_t boundsEntry_ = 0;
    bool dirty_ = true;
    bool rescaled_ = false; // its body's scale changed: its shapes are built again on the same body
    bool registered_ = false;
    bool queued_ = false; // in the world's list of colliders to sync
    const Transform* host_ = nullptr; // its object's transform while registered
    int index_ = -1;      // slot in the world's list
    PhysicsWorld* world_ = nullptr;
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    void BuildShapes(ShapeList& out) const override;

private:
    float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s);

protected:
    void BuildShapes(ShapeList& out) const override;

private:
    Vector2 size_{1, 1};
};

class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> pts);

protected:
    void BuildShapes(ShapeList& out) const override;

private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> pts);
    int pointCount() const { return static_cast<int>(points_.size()); }

protected:
    void BuildShapes(ShapeList& out) const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

// A body. Kinematic ones run as heavy zero-gravity dynamic bodies inside Box2D, so their contacts with
// static and other kinematic colliders come from Box2D too; their solid contacts with those never push.
class Rigidbody2D : public Component, private TransformWatcher {
public:
    ~Rigidbody2D() override;
    bool WantsUpdates() const override { return false; }

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D t);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool k) { SetBodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float g);
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const; // degrees per second
    void SetAngularVelocity(float degPerSec);
    float mass() const { return mass_; }
    void SetMass(float m);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool f);
    bool simulated() const { return simulated_; }
    void SetSimulated(bool s);

    Vector2 position() const;
    float rotation() const; // degrees
    // Moves through the next step (kinematic bodies sweep, so contacts happen on the way).
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);
    void AddForce(Vector2 f, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float t, ForceMode2D mode = ForceMode2D::Force);
    void WakeUp();
    bool IsAwake() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    void ApplyMass();
    void ApplyType();
    void OnWatchedTransformMoved() override;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1, mass_ = 1, drag_ = 0, angularDrag_ = 0.05f;
    bool freezeRotation_ = false, simulated_ = true;
    Vector2 pendingVelocity_{};
    float pendingAngular_ = 0;
    bool hasMove_ = false, hasMoveRot_ = false;
    Vector2 movePos_{};
    float moveRot_ = 0;
    Vector2 savedVelocity_{};
    float savedAngular_ = 0;
    bool restoreVelocity_ = false;
    uint64_t delta_ = 0; // transform versions added by the last write-back
    b2Body* b2body_ = nullptr;
    uint64_t seenVersion_ = ~0ull;
    Transform* host_ = nullptr; // its object's transform while registered
    Vector3 seenScale_{};       // its scale when its colliders last heard of it
    Vector2 syncedPos_{};   // body pose when it last matched the transform
    float syncedAngle_ = 0; // radians
    bool registered_ = false;
    bool queued_ = false; // in the world's list of bodies to sync
    bool walked_ = false; // in the world's list of bodies each step looks at
    int index_ = -1;
    // The world's collider slots naming it as their body lie within these (a span kept loose).
    int firstSlot_ = 0, lastSlot_ = -1;
    PhysicsWorld* world_ = nullptr;
};

// The contact passed to collision callbacks, seen from the receiving side.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
};
class Collision2D {
public:
    Collider2D* collider = nullptr;      // the other collider
    Collider2D* otherCollider = nullptr; // the receiver's own collider
    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    Vector2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;
    Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    explicit operator bool() const { return collider != nullptr; }
};

class Joint2D : public Component {
public:
    ~Joint2D() override;
    bool WantsUpdates() const override { return false; }
    Rigidbody2D* connectedBody() const { return connected_.get(); }
    void SetConnectedBody(Rigidbody2D* rb);
    Vector2 anchor() const { return anchor_; } // local to this body
    void SetAnchor(Vector2 a);
    Vector2 connectedAnchor() const { return connectedAnchor_; } // local to the connected body (world when none)
    void SetConnectedAnchor(Vector2 a);
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void MarkDirty();

protected:
    friend class PhysicsWorld;
    virtual b2Joint* Create(b2Body* self, b2Body* other) = 0;
    Ref<Rigidbody2D> connected_;
    Vector2 anchor_{}, connectedAnchor_{};
    b2Joint* joint_ = nullptr;
    b2Body* jointSelf_ = nullptr;
    b2Body* jointOther_ = nullptr;
    bool dirty_ = true;
    bool registered_ = false;
};

class HingeJoint2D : public Joint2D {
public:
    bool useLimits = false;
    float lowerAngle = 0, upperAngle = 0; // degrees
    bool useMotor = false;
    float motorSpeed = 0, maxMotorTorque = 10000; // degrees per second
    float jointAngle() const;

protected:
    b2Joint* Create(b2Body* self, b2Body* other) override;
};

class FixedJoint2D : public Joint2D {
public:
    float frequency = 0, dampingRatio = 0;

protected:
    b2Joint* Create(b2Body* self, b2Body* other) override;
};

// Pushes dynamic bodies touching the trigger colliders of its object: a steady flow force.
class AreaEffector2D : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    float forceAngle = 0; // degrees, world space
    float forceMagnitude = 0;
    float drag = 0, angularDrag = 0;
};

// Floats bodies below a surface line and carries them along a flow.
class BuoyancyEffector2D : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    float surfaceLevel = 0; // local y of the surface
    float density = 1;
    float linearDrag = 1, angularDrag = 1;
    float flowAngle = 0; // degrees
    float flowMagnitude = 0;
};

// Timings of the last fixed step, for profiling.
struct PhysicsStepStats {
    double syncUs = 0, stepUs = 0, dispatchUs = 0;
    int touchingPairs = 0; // collider pairs in contact after the step
    int frame = -1;        // the frame the step ran in (Time::frameCount)
    // Since the world began: colliders whose fixtures were made anew, and those reshaped in place.
    long fixtureRebuilds = 0, shapeUpdates = 0;
};

// A collider with the box around its shapes, as the world last synced them.
struct ColliderBounds {
    Collider2D* collider = nullptr;
    Vector2 min, max;
};

class Physics2D {
public:
    static const PhysicsStepStats& lastStepStats();
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    static inline bool queriesHitTriggers = true;
    static inline bool queriesStartInColliders = true;
    static inline bool autoSyncTransforms = true;

    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = kAllLayers);
    // Nearest first (ties by creation order); at most `limit` when limit >= 0.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int layerMask = kAllLayers,
                                                     int limit = -1);
    static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D** results, int size,
                                     int layerMask = kAllLayers);
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = kAllLayers);
    // Every collider on the layers whose bounds touch the box `min`..`max`, with those bounds, one
    // entry a collider in no set order; `out` is replaced. One look many readers can filter.
    static void BoundsInArea(Vector2 min, Vector2 max, std::vector<ColliderBounds>& out,
                             int layerMask = kAllLayers);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 1e6f, int layerMask = kAllLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = 1e6f,
                                                int layerMask = kAllLayers);
    // Pushes moved transforms to bodies and colliders now (queries do it themselves).
    static void SyncTransforms();
    // Runs one fixed step at once (tools and tests).
    static void Simulate(float step);
};

} // namespace engine
