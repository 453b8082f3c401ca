#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Draw2D.h"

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
    if (!drawingOverlays_) std::erase_if(overlays_, [](const Overlay& o) { return o.removed; });
}

void RenderSystem::DrawOverlays() {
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
void RenderSystem::Register(Renderer* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}
void RenderSystem::Unregister(Renderer* r) { std::erase(renderers_, r); }

} // namespace engine
