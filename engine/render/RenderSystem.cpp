/*
 * Runs each frame from a render hook: world cameras first, then overlays, then an optional
 * present. Overlays live in one list that is sorted just before drawing, and a flag held during
 * the draw loop keeps callbacks from shifting entries under it. Cameras and renderers are held as
 * raw pointers, so they must unregister before they die.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Draw2D.h"
#include "engine/render/Renderers.h"

namespace engine {

void DrawWorldCameras(RenderSystem& rs); // World.cpp

RenderSystem::RenderSystem() {
    hook_ = Runtime::Current().AddHook(Phase::Render, [this] { RenderFrame(); });
}

RenderSystem::~RenderSystem() {
    if (Runtime::HasCurrent() && hook_ >= 0) Runtime::Current().RemoveHook(hook_);
}

void RenderSystem::RenderFrame() {
    if (!RenderDevice::active() || !drawEnabled) return;
    // A render target left set earlier would otherwise receive the frame instead of the screen.
    Draw2D::SetTarget(nullptr);
    DrawWorldCameras(*this);
    DrawOverlays();
    ++framesRendered;
    if (presentEachFrame) RenderDevice::Present();
}

int RenderSystem::AddOverlay(int sortKey, std::function<void()> draw) {
    int id = nextOverlay_++;
    overlays_.push_back({id, sortKey, seq_++, std::move(draw)});
    return id;
}

void RenderSystem::SetOverlaySortKey(int id, int sortKey) {
    for (auto& o : overlays_)
        if (o.id == id) o.sortKey = sortKey;
}

void RenderSystem::RemoveOverlay(int id) {
    for (auto& o : overlays_)
        if (o.id == id) o.removed = true;
    // During drawing the entry is only marked, since erasing would shift the indices the loop
    // uses; DrawOverlays sweeps it afterwards.
    if (!drawingOverlays_) std::erase_if(overlays_, [](const Overlay& o) { return o.removed; });
}

void RenderSystem::DrawOverlays() {
    // A callback that calls back in here would re-sort the list mid-loop and recurse.
    if (drawingOverlays_) return;
    std::erase_if(overlays_, [](const Overlay& o) { return o.removed; });
    std::stable_sort(overlays_.begin(), overlays_.end(), [](const Overlay& a, const Overlay& b) {
        return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.seq < b.seq;
    });
    drawingOverlays_ = true;
    // index loop: overlays may add others while drawing (they run next frame)
    size_t n = overlays_.size();
    for (size_t i = 0; i < n; ++i) {
        if (overlays_[i].removed || !overlays_[i].draw) continue;
        // Called through a copy because a callback that adds an overlay can reallocate the vector
        // and destroy the function being run.
        auto fn = overlays_[i].draw;
        fn();
    }
    drawingOverlays_ = false;
    std::erase_if(overlays_, [](const Overlay& o) { return o.removed; });
}

void RenderSystem::Register(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::Unregister(Camera* c) { std::erase(cameras_, c); }
// Pooled bodies turn hundreds of renderers on and off a second: each renderer knows its place, and a
// removal moves the last one into it (cameras sort what they draw, so the list's order is free).
void RenderSystem::Register(Renderer* r) {
    // Checking the slot as well as the index makes a second registration do nothing.
    if (r->listIndex_ >= 0 && static_cast<size_t>(r->listIndex_) < renderers_.size() &&
        renderers_[static_cast<size_t>(r->listIndex_)] == r)
        return;
    r->listIndex_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
}
void RenderSystem::Unregister(Renderer* r) {
    size_t i = static_cast<size_t>(r->listIndex_);
    if (r->listIndex_ < 0 || i >= renderers_.size() || renderers_[i] != r) return;
    // With [A, B, C], removing A gives [C, B] and C takes index 0. When r is itself last, it is
    // moved onto itself, so its index must be reset to -1 at the end.
    renderers_[i] = renderers_.back();
    renderers_[i]->listIndex_ = static_cast<int>(i);
    renderers_.pop_back();
    r->listIndex_ = -1;
}

} // namespace engine
