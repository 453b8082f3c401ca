#pragma once
#include <functional>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Camera;
class Renderer;

// Per-runtime render state: cameras, world renderers and overlays. Its render hook draws the
// frame when a device is active: cameras by depth, then overlays by sort key, then presents.
class RenderSystem : public RuntimeService {
public:
    RenderSystem();
    ~RenderSystem() override;

    static RenderSystem& Get() { return Runtime::Current().Service<RenderSystem>(); }

    void RenderFrame();
    bool presentEachFrame = true;
    // Off: frames are not drawn (fast headless runs that only need the last picture).
    bool drawEnabled = true;
    int framesRendered = 0;

    // Overlays.
    int AddOverlay(int sortKey, std::function<void()> draw);
    void SetOverlaySortKey(int id, int sortKey);
    void RemoveOverlay(int id);
    void DrawOverlays();

    // Registration (components call these).
    void Register(Camera* c);
    void Unregister(Camera* c);
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }

private:
    struct Overlay {
        int id;
        int sortKey;
        int seq;
        std::function<void()> draw;
        bool removed = false;
    };
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    int seq_ = 0;
    bool drawingOverlays_ = false;
    int hook_ = -1;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
};

} // namespace engine
