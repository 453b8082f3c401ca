#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

// A GPU (or software) texture owned by the render device. Safe to keep past device shutdown:
// it then reads as invalid and draws nothing.
class Texture {
public:
    Texture(SDL_Texture* tex, int w, int h, bool target);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    SDL_Texture* sdl() const;
    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return target_; }
    bool valid() const;

private:
    SDL_Texture* tex_;
    int width_, height_;
    bool target_;
    int generation_;
};
using TextureHandle = std::shared_ptr<Texture>;

// The window (or off-screen surface) and its SDL renderer. One at a time, process-wide.
class RenderDevice {
public:
    struct Options {
        int width = 540, height = 960;
        bool headless = false; // offscreen video driver + software renderer
        std::string title = "Reefbite";
    };
    // Opens a window with the accelerated renderer, or the offscreen driver when headless
    // or when no display can be opened. False when SDL video cannot start at all.
    static bool Init(const Options& options);
    // A software renderer on a plain surface: no window, no video driver (unit tests).
    static bool InitSoftware(int width, int height);
    static void Shutdown();
    static bool active();
    static bool headless();
    static SDL_Renderer* renderer();
    static SDL_Window* window();
    static int width(); // output size in pixels
    static int height();
    static int generation(); // bumps on every Init/Shutdown; stale textures compare against it
    // Called when the window is resized.
    static void OnResized(int w, int h);

    static TextureHandle CreateTexture(SDL_Surface* surface); // does not free the surface
    static TextureHandle CreateRenderTarget(int w, int h);
    // Reads back the current target's pixels; (r,g,b,a) bytes.
    static bool ReadPixel(int x, int y, uint8_t rgba[4]);
    static bool SavePNG(const std::string& path);
    static void Present();
    // The renderer's name ("software", "opengl", ...), empty without a renderer.
    static std::string RendererName();
    // Largest texture side the renderer takes; -1 when it has no renderer or sets no limit.
    static int MaxTextureSize();
    // Vertical sync on (1) or off (0); false when the renderer cannot change it.
    static bool SetVSync(int count);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextStyle {
    float fontSize = 24; // pixels
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft; // where `pos` sits on the text block
    float maxWidth = 0;                           // > 0 wraps at word boundaries to this width
    float lineSpacing = 1;
    bool richText = true; // honour <color=#RRGGBB>...</color>
    std::string locale;   // "ja"/"ko"/"zh" pick that language's CJK face; empty picks by the characters
    bool bold = false;
};

// Immediate-mode 2D drawing in screen pixels on the current render target.
// Pixel space: origin at the top-left, x right, y down (the engine's screen points are y-up;
// convert with `Draw2D::height() - y`). Every call is a no-op when no device is active.
class Draw2D {
public:
    static float width();
    static float height();

    static void Clear(Color c);
    static void FillRect(const Rect& r, Color c);
    static void DrawRectOutline(const Rect& r, Color c, float thickness = 1);
    static void FillRoundedRect(const Rect& r, float radius, Color c);
    static void FillCircle(Vector2 center, float radius, Color c);
    static void FillEllipse(Vector2 center, float rx, float ry, Color c, float rotationDeg = 0);
    // Convex or simple concave polygon (ear-clipped), points in order.
    static void FillPolygon(const std::vector<Vector2>& points, Color c);
    // Raw triangles (three points each), one colour.
    static void FillTriangles(const std::vector<Vector2>& tris, Color c);
    static void DrawLine(Vector2 a, Vector2 b, float width, Color c);
    static void DrawPolyline(const std::vector<Vector2>& pts, float width, Color c, bool closed = false);

    // Textured quad. `dst` is the unrotated destination; it turns by `rotationDeg` (clockwise on
    // screen) about `pivot` (0..1 within dst). `uv` is the source rect in 0..1 texture space.
    static void DrawTexture(const TextureHandle& tex, const Rect& dst, Color tint = Color::white(),
                            const Rect& uv = Rect(0, 0, 1, 1), float rotationDeg = 0,
                            Vector2 pivot = Vector2(0.5f, 0.5f), bool flipX = false, bool flipY = false);

    // Text run; returns the drawn block size. UTF-8.
    static Vector2 DrawText(const std::string& text, Vector2 pos, const TextStyle& style);
    static Vector2 MeasureText(const std::string& text, const TextStyle& style);
    // Strips <color=...>/</color> tags.
    static std::string StripTags(const std::string& text);

    // Clip rectangles nest: the effective clip is the intersection.
    static void PushClip(const Rect& r);
    static void PopClip();

    // Render target: a render texture, or null for the screen.
    static void SetTarget(const TextureHandle& target);
    static TextureHandle target();

    // Overlays run after the world cameras, ascending `sortKey` (equal keys: registration order).
    // Per runtime; returns an id for removal.
    static int AddOverlay(int sortKey, std::function<void()> draw);
    static void SetOverlaySortKey(int id, int sortKey);
    static void RemoveOverlay(int id);
    // Runs the overlays now (the frame's render hook does this).
    static void DrawOverlays();
};

} // namespace engine
