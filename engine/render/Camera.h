#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Draw2D.h"

namespace engine {

// An off-screen colour buffer a camera can draw into and a sprite can show.
class RenderTexture {
public:
    RenderTexture(int w, int h) : width(w), height(h) {}
    int width, height;
    // Created on first use (needs an active device); null without one.
    const TextureHandle& texture();
    void Release() { tex_.reset(); }

private:
    TextureHandle tex_;
};

enum class CameraClearFlags { SolidColor, Nothing };

// Orthographic 2D camera. Screen points are pixels from the bottom-left of the output (the screen,
// or the target texture); viewport points run 0..1 over the camera's rect.
class Camera : public Component {
public:
    float orthographicSize = 5; // half the view height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int cullingMask = ~0;  // bit per object layer
    float depth = 0;       // lower draws first
    Rect rect{0, 0, 1, 1}; // normalized viewport on the output
    std::shared_ptr<RenderTexture> targetTexture;

    // Camera tagged "MainCamera" that is enabled, else the first enabled camera.
    static Camera* main();
    static int allCamerasCount();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float pixelsPerUnit() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Visible world rectangle.
    Rect WorldRect() const;

    // Draws the renderers on its culling mask into its target now.
    void Render();

    // Output size when no device is active (conversions still work in plain logic tests).
    static void SetFallbackScreenSize(int w, int h);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

private:
    int outputWidth() const;
    int outputHeight() const;
};

// Maps world points to pixels of the target being drawn (top-left origin, y down).
struct DrawContext {
    const Camera* camera = nullptr;
    Vector2 camPos;
    float ppu = 1; // pixels per world unit
    Rect viewport; // pixel rect of the camera, top-left origin
    Vector2 ToPixel(Vector2 world) const {
        return {viewport.x + viewport.width * 0.5f + (world.x - camPos.x) * ppu,
                viewport.y + viewport.height * 0.5f - (world.y - camPos.y) * ppu};
    }
    float ToPixels(float worldLength) const { return worldLength * ppu; }
};

} // namespace engine
