/*
 * Prepares the object that rush-trail copies hang under: it looks up a named child of this
 * transform, remembers it in trailParent and removes its other components.
 */
#include "match/fish/view/FishTrailParent.h"

#include "engine/core/Debug.h"

void FishTrailParent::InitTrail(bool destroyChild) {
    // A set trailParent makes later calls do nothing, whatever destroyChild says.
    if (trailParent) return;
    engine::Transform* anchor = transform()->Find("Effect_wave_fast");
    if (!anchor) {
        engine::Debug::LogError("Cannot find rush trail");
        return;
    }
    trailParent.Reset(anchor->gameObject());
    if (destroyChild) DestroyAllChild();
    // Only the trail copies under the anchor stay visible.
    std::vector<engine::Component*> strip;
    // Victims are collected first because destroying while walking components() would change the
    // list being walked; the anchor's transform is left out.
    for (auto& c : anchor->gameObject()->components())
        if (c.get() != anchor && !c->destroyed()) strip.push_back(c.get());
    for (auto* c : strip) engine::DestroyImmediate(c);
}

void FishTrailParent::DestroyAllChild() {
    if (!trailParent) return;
    engine::Transform* t = trailParent->transform();
    // Counting down keeps the remaining indices valid as children disappear.
    for (int i = t->childCount() - 1; i >= 0; --i) engine::DestroyImmediate(t->GetChild(i)->gameObject());
}
