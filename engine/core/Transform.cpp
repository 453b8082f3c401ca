/*
 * Turns each transform's local position, rotation, scale and tilt into a cached 2D world matrix,
 * while z, angle and scale are combined separately up the parent chain. Changes go through Touch,
 * which tells the watchers and, by way of Moved, marks the transform and its settled descendants
 * dirty; the next WorldMatrix call settles them again, parent first. The caches count only while
 * dirty_ is false, so code that writes a local value must end in Touch. Changes of parent or
 * sibling order also stamp the ancestors through TreeChanged.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
// 2D affine matrix {a, b, c, d, tx, ty}: x' = a x + c y + tx, y' = b x + d y + ty.
void Mul(const float p[6], const float l[6], float out[6]) {
    // Built apart from out, so that out may be the same array as p or l.
    float r[6];
    r[0] = p[0] * l[0] + p[2] * l[1];
    r[1] = p[1] * l[0] + p[3] * l[1];
    r[2] = p[0] * l[2] + p[2] * l[3];
    r[3] = p[1] * l[2] + p[3] * l[3];
    r[4] = p[0] * l[4] + p[2] * l[5] + p[4];
    r[5] = p[1] * l[4] + p[3] * l[5] + p[5];
    std::copy(r, r + 6, out);
}
// Returns false and leaves out untouched when the determinant is almost zero, as with a scale of
// 0. m and out must be different arrays, since m is still read after out is partly written. Scale
// 2 with a shift of 6 in x, {2,0,0,2,6,0}, gives {0.5,0,0,0.5,-3,0}.
bool Invert(const float m[6], float out[6]) {
    float det = m[0] * m[3] - m[2] * m[1];
    if (std::fabs(det) < 1e-20f) return false;
    float id = 1.f / det;
    out[0] = m[3] * id;
    out[1] = -m[1] * id;
    out[2] = -m[2] * id;
    out[3] = m[0] * id;
    out[4] = -(out[0] * m[4] + out[2] * m[5]);
    out[5] = -(out[1] * m[4] + out[3] * m[5]);
    return true;
}
void Apply(const float m[6], float x, float y, float& ox, float& oy) {
    ox = m[0] * x + m[2] * y + m[4];
    oy = m[1] * x + m[3] * y + m[5];
}
// Turns x and y from the x axis towards the y axis and keeps z: (0, 1) by 90 degrees becomes (-1,
// 0).
Vector3 RotateZ(Vector3 v, float deg) {
    float r = deg * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

namespace {
// The flat scale of a tilt: the axes shrink by the cosine of the turn about the other axis.
Vector2 TiltScale(Vector2 tilt) {
    if (tilt.x == 0 && tilt.y == 0) return {1, 1};
    // A tilt of (60, 0) keeps the width and halves the height: {cos 0, cos 60} = {1, 0.5}.
    return {std::cos(tilt.y * Mathf::Deg2Rad), std::cos(tilt.x * Mathf::Deg2Rad)};
}
} // namespace

void Transform::SetLocalTilt(Vector2 degrees) {
    localTilt_ = degrees;
    // Tells WorldMatrix to rebuild turn_; with Touch alone it would reuse the old turn and scale.
    localTurned_ = true;
    Touch();
}

const float* Transform::WorldMatrix() const {
    if (!dirty_) return world_;
    // turn_ holds rotation times scale and is kept between calls, so a transform that only moves
    // skips the sine and cosine. Rotation 90 with scale (2, 3) gives {0, 2, -3, 0}.
    if (localTurned_) {
        float r = localRotationZ_ * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
        Vector2 k = TiltScale(localTilt_);
        float sx = localScale_.x * k.x, sy = localScale_.y * k.y;
        turn_[0] = c * sx;
        turn_[1] = s * sx;
        turn_[2] = -s * sy;
        turn_[3] = c * sy;
        localTurned_ = false;
    }
    float l[6] = {turn_[0], turn_[1], turn_[2], turn_[3], localPosition_.x, localPosition_.y};
    if (parent_) {
        // The call settles the parent first, and so the whole chain above, before its matrix is
        // used.
        Mul(parent_->WorldMatrix(), l, world_);
        // True when the local z of every ancestor is +0. The test is on the bits because -0
        // compares equal to 0 but must not count here.
        flatAbove_ = parent_->flatAbove_ && std::bit_cast<uint32_t>(parent_->localPosition_.z) == 0;
        // Without this mark Moved would stop at the parent, and this transform would keep an
        // outdated matrix.
        parent_->settledChildren_ = true;
    } else {
        std::copy(l, l + 6, world_);
        flatAbove_ = true;
    }
    dirty_ = false;
    return world_;
}

void Transform::World(float m[6]) const {
    const float* w = WorldMatrix();
    std::copy(w, w + 6, m);
}

void Transform::ParentWorld(float m[6]) const {
    if (parent_) {
        parent_->World(m);
    } else {
        float id[6] = {1, 0, 0, 1, 0, 0};
        std::copy(id, id + 6, m);
    }
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    const float* m = WorldMatrix(); // settled from here: the world z can be kept (see Moved)
    if (!zKnown_) {
        // The sum of the local z up the chain, in that order; over +0 ancestors it is the own z plus +0
        // (which turns a -0 into +0, as the sum does).
        float z = localPosition_.z;
        if (flatAbove_) z += 0.f;
        else
            for (auto* p = parent_; p; p = p->parent_) z += p->localPosition_.z;
        worldZ_ = z;
        zKnown_ = true;
    }
    return {m[4], m[5], worldZ_};
}

void Transform::SetPosition(Vector3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    float pm[6], inv[6];
    parent_->World(pm);
    float x = p.x, y = p.y;
    // When the parent's matrix cannot be inverted, x and y are stored as given, without
    // conversion.
    if (Invert(pm, inv)) Apply(inv, p.x, p.y, x, y);
    // z is only added up the chain, never scaled: world z 5 under a parent at z 2 is stored as 3.
    SetLocalPosition({x, y, p.z - parent_->position().z});
}

// Adds the local angles up the chain and wraps the sum, so 350 under a parent at 20 reads as 10.
// It does not settle the pose itself: while the transform is dirty the sum is made anew at each
// call.
float Transform::eulerZ() const {
    if (!dirty_ && eulerKnown_) return eulerZ_;
    float z = localRotationZ_;
    for (auto* p = parent_; p; p = p->parent_) z += p->localRotationZ_;
    z = Mathf::Repeat(z, 360.f);
    // Kept only while settled: a move of this transform or an ancestor then marks it (see Moved).
    if (!dirty_) {
        eulerZ_ = z;
        eulerKnown_ = true;
    }
    return z;
}

void Transform::SetEulerZ(float degrees) {
    float parentZ = parent_ ? parent_->eulerZ() : 0.f;
    // The difference is not wrapped here: 10 under a parent at 30 is stored as -20.
    SetLocalEulerZ(degrees - parentZ);
}

// Multiplies the tilted local scales axis by axis up the chain. Rotations are left out, so the
// skew of a turned child under an unevenly scaled parent shows in the matrix but not here.
Vector3 Transform::lossyScale() const {
    auto flat = [](const Transform* t) {
        Vector2 k = TiltScale(t->localTilt_);
        return Vector3(t->localScale_.x * k.x, t->localScale_.y * k.y, t->localScale_.z);
    };
    if (!dirty_ && lossyKnown_) return lossyScale_;
    Vector3 s = flat(this);
    for (auto* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, flat(p));
    if (!dirty_) {
        lossyScale_ = s;
        lossyKnown_ = true;
    }
    return s;
}

Vector3 Transform::up() const { return RotateZ({0, 1, 0}, eulerZ()); }
Vector3 Transform::right() const { return RotateZ({1, 0, 0}, eulerZ()); }

Vector3 Transform::TransformPoint(Vector3 local) const {
    float m[6];
    World(m);
    float x, y;
    Apply(m, local.x, local.y, x, y);
    // As in SetPosition, z takes no part in the matrix and is only shifted.
    return {x, y, position().z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    float m[6], inv[6];
    World(m);
    // With no inverse there is no single local point to return, so the result is a default
    // Vector3.
    if (!Invert(m, inv)) return {};
    float x, y;
    Apply(inv, world.x, world.y, x, y);
    return {x, y, world.z - position().z};
}

// Directions are only rotated: position and scale do not affect them, and the length stays the
// same.
Vector3 Transform::TransformDirection(Vector3 local) const { return RotateZ(local, eulerZ()); }
Vector3 Transform::InverseTransformDirection(Vector3 world) const { return RotateZ(world, -eulerZ()); }

void Transform::Touch() {
    // Counts each touch, whereas version_ rises only when a settled pose is marked moved.
    ++localVersion_;
    hasChanged = true;
    if (dirty_) {
        // The subtree is marked already; only this transform's own watchers may have settled it since.
        for (auto* w = watchers_; w; w = w->nextWatcher_) w->OnWatchedTransformMoved();
        return;
    }
    Moved();
}

// Marks this settled transform and its settled descendants moved. A moved transform's descendants
// are all moved (a pose settles only after its parent's), so the walk stops at the first moved one.
void Transform::Moved() {
    dirty_ = true;
    // Cleared before the watchers are called, so none of them can read an old cached value of this
    // transform.
    eulerKnown_ = lossyKnown_ = zKnown_ = false;
    ++version_;
    hasChanged = true;
    for (auto* w = watchers_; w; w = w->nextWatcher_) w->OnWatchedTransformMoved();
    // A child settles only after its parent (see WorldMatrix): none did since the last move, so all
    // are marked.
    if (!settledChildren_) return;
    // The next child to settle sets this again; until then further moves end here without a walk
    // over the children.
    settledChildren_ = false;
    // The children's marks are read in turn below, each mostly a cache miss: ask for them all first.
    for (auto* c : children_) __builtin_prefetch(&c->dirty_);
    for (auto* c : children_)
        if (!c->dirty_) c->Moved();
}

// Gives this transform and all its ancestors one new stamp, so a change deep in a tree shows at
// its root. The counter is shared by all transforms and only rises, so a stamp is never given to
// two changes. The shape stamp follows only if shape is true.
void Transform::TreeChanged(bool shape) {
    static uint64_t stamps = 0;
    const uint64_t stamp = ++stamps;
    for (Transform* t = this; t; t = t->parent_) {
        t->treeStamp_ = stamp;
        if (shape) t->shapeStamp_ = stamp;
    }
}

uint64_t Transform::version() const {
    // Settles first: Touch on a dirty transform returns before version_ is raised, so without this
    // a later move would not change the number.
    WorldMatrix();
    return version_;
}

void Transform::Watch(TransformWatcher* w) {
    WorldMatrix(); // settled: the next move is heard
    if (w->watched_ == this) return;
    // A watcher has a single link and can be in one list only, so it must leave the old list
    // before the link is reused.
    w->StopWatching();
    w->nextWatcher_ = watchers_;
    w->watched_ = this;
    watchers_ = w;
}

void TransformWatcher::StopWatching() {
    if (!watched_) return;
    // x points at the link that leads to the watcher, so the head and later entries are removed in
    // the same way.
    for (auto** x = &watched_->watchers_; *x; x = &(*x)->nextWatcher_)
        if (*x == this) {
            *x = nextWatcher_;
            break;
        }
    nextWatcher_ = nullptr;
    watched_ = nullptr;
}

Transform::~Transform() {
    // Detaches the watchers, so that a later StopWatching does not reach into a destroyed
    // transform.
    for (auto* w = watchers_; w;) {
        auto* next = w->nextWatcher_;
        w->nextWatcher_ = nullptr;
        w->watched_ = nullptr;
        w = next;
    }
}

void Transform::CopyPose(const Transform& from) {
    localPosition_ = from.localPosition_;
    localRotationZ_ = from.localRotationZ_;
    localScale_ = from.localScale_;
    localTilt_ = from.localTilt_;
    localTurned_ = true;
    Touch();
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform, so it counts as its own child; SetParent thereby also
    // refuses a transform as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("[Transform] cannot parent '" + gameObject()->name + "' under its own descendant");
        return;
    }
    // World values must be read before parent_ changes, as the same calls would then go through
    // the new parent.
    Vector3 wp = position();
    float wr = eulerZ();
    Vector3 ws = parent_ ? Vector3::Scale(localScale_, parent_->lossyScale()) : localScale_; // own tilt stays its own
    // Stamps the old ancestors while the link still exists; the second call below stamps the new
    // ones.
    TreeChanged();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    TreeChanged();
    gameObject()->dontDestroyOnLoad_ = false;
    if (worldPositionStays) {
        SetPosition(wp);
        SetEulerZ(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        // World scale 6 under a parent scale of 2 becomes 3; a parent scale near zero leaves the
        // value undivided.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        localTurned_ = true;
    }
    // Needed even when the local values stay the same: the matrix was settled under the old parent
    // and must be rebuilt under the new one.
    Touch();
    // A transform without a parent is treated as if it had an active one.
    gameObject()->RefreshActive(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        Debug::LogError("[Transform] child index out of bounds on '" + gameObject()->name + "'");
        return nullptr;
    }
    return children_[index];
}

// Follows one name per level, split at '/', and takes the first direct child that matches; a
// missing step gives null. An empty path, or a slash at the end, looks for a child whose name is
// empty.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = Runtime::Current().RootObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i]->transform() == this) return static_cast<int>(i);
        return 0;
    }
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts places after the removal: in [A, B, C], moving A to 1 gives [B, A, C].
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    TreeChanged();
    Touch();
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    // One past the last place, which the clamp in SetSiblingIndex brings back: with 3 children, 3
    // becomes 2.
    SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

} // namespace engine
