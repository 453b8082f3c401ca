/*
 * Keeps the table of 32 layer names and the matrix of layer pairs that ignore each other. Names
 * turn into indices and indices into mask bits; the names live in one static table, the matrix in
 * the physics world as one 32-bit mask per layer.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Debug.h"

namespace engine {

namespace {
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
} // namespace

// ---------------- layers ----------------

int LayerMask::NameToLayer(const std::string& name) {
    auto& n = LayerNames();
    // An empty name gives -1 rather than matching the first unnamed slot, which is 3 by default.
    // If two layers share a name, the lowest index wins.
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

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogWarning("[Physics2D] IgnoreLayerCollision: layer out of range");
        return;
    }
    auto& w = PhysicsWorld::Get();
    if (ignore) {
        // Both rows are written to keep the matrix symmetric, so the order of the layers never
        // matters. Refiltering comes after, once both rows are final.
        w.ignore_[a] |= 1u << b;
        w.ignore_[b] |= 1u << a;
    } else {
        w.ignore_[a] &= ~(1u << b);
        w.ignore_[b] &= ~(1u << a);
    }
    w.RefilterLayers(a, b);
}
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersCollide(a, b); }

} // namespace engine
