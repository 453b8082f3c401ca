#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"

namespace engine {

// Sorting layers by name, drawn in the order defined. "Default" always exists.
class SortingLayer {
public:
    static void Define(const std::vector<std::string>& namesInDrawOrder);
    // Unknown names log once and read as "Default".
    static int GetLayerValueFromName(const std::string& name);
    static const std::vector<std::string>& layers();
};

// Base of everything the world cameras draw.
class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool isVisible() const { return isActiveAndEnabled(); }
    // World-space axis-aligned bounds.
    virtual Rect bounds() const { return Rect(transform()->position().x, transform()->position().y, 0, 0); }
    virtual void Draw(const DrawContext& ctx) = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }
    uint64_t drawSeq = 0; // registration order, the last tie-break

private:
    friend class RenderSystem;
    int listIndex_ = -1; // place in the render system's list while registered
};

// Sorts every renderer below it as one unit at its own layer and order.
class SortingGroup : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool WantsUpdates() const override { return false; }
};

enum class SpriteShape { Square, Circle, Ellipse, RoundedRect, Polygon, Fish, Texture };

// Image with a size in world units and a pivot. Procedural shapes are drawn white once and cached
// as textures; colour comes from the renderer's tint.
class Sprite {
public:
    static std::shared_ptr<Sprite> Square(float size = 1);
    static std::shared_ptr<Sprite> Circle(float diameter = 1);
    static std::shared_ptr<Sprite> Ellipse(float width, float height);
    static std::shared_ptr<Sprite> RoundedRect(float width, float height, float radius);
    static std::shared_ptr<Sprite> Polygon(const std::vector<Vector2>& points); // world-unit points about the pivot
    // Side view of a fish facing +x: body, tail and a dorsal fin.
    static std::shared_ptr<Sprite> Fish(float length = 1, float height = 0.6f);
    // PNG under the assets' "sprites" folder, by name without extension; null (logged) when missing.
    static std::shared_ptr<Sprite> Load(const std::string& name, float pixelsPerUnit = 100);
    static std::shared_ptr<Sprite> FromRenderTexture(const std::shared_ptr<RenderTexture>& rt,
                                                     float pixelsPerUnit = 100);

    SpriteShape shape = SpriteShape::Square;
    std::string name;
    Vector2 size{1, 1}; // world units
    Vector2 pivot{0.5f, 0.5f};
    std::vector<Vector2> points;

    // Texture for drawing (procedural ones are rasterised on first call).
    TextureHandle texture();
    // Cached texture count (procedural and loaded).
    static size_t CacheSize();
    static void ClearCache();
    // True when the picture changes by itself (a render texture): such sprites are never pre-tinted.
    bool isLive() const { return rt_ != nullptr; }

    // Sprites drawn ready-made at their on-screen size and tint, least recently used dropped first.
    static size_t DrawCacheSize();
    static void SetDrawCacheCapacity(size_t entries); // 0 turns the cache off

private:
    TextureHandle tex_;
    int gen_ = -1;
    std::shared_ptr<RenderTexture> rt_;
};

enum class SpriteMaskInteraction { None, VisibleInsideMask };

// A world rectangle (`size` world units about its transform, scaled with it) that clips the sprite
// renderers below it which are set to be visible inside a mask.
class SpriteMask : public Component {
public:
    Vector2 size{1, 1};
    bool WantsUpdates() const override { return false; }
};

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    bool flipX = false, flipY = false;
    // VisibleInsideMask: drawn only inside the nearest enclosing SpriteMask (nothing without one).
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    Component* CloneTo(GameObject* target) const override;
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    Rect bounds() const override;
    void Draw(const DrawContext& ctx) override;

private:
    void DrawSprite(const DrawContext& ctx, bool cached);
    Color color_ = Color::white();
};

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(std::max(0, n)); }
    void SetPosition(int i, Vector3 p);
    Vector3 GetPosition(int i) const;
    void SetPositions(const std::vector<Vector3>& p) { positions = p; }
    Rect bounds() const override;
    void Draw(const DrawContext& ctx) override;
};

class TrailRenderer : public Renderer {
public:
    float time = 0.5f; // seconds a point lives
    float minVertexDistance = 0.05f;
    float startWidth = 0.2f, endWidth = 0;
    Color startColor = Color::white(), endColor = Color(1, 1, 1, 0);
    bool emitting = true;
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    bool WantsUpdates() const override { return true; }
    void LateUpdate() override;
    void Draw(const DrawContext& ctx) override;

private:
    struct Point {
        Vector2 pos;
        double born;
    };
    std::deque<Point> points_;
};

enum class ParticleSystemScalingMode { Hierarchy, Local, Shape };
enum class ParticleSystemSimulationSpace { Local, World };
class ParticleSystemRenderer;

// Simple emitter: a circle/cone shape, rate plus bursts, lifetime, speed, size, colour fade.
class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 1;
        bool loop = true;
        bool playOnAwake = true;
        float startLifetime = 1;
        float startSpeed = 2;
        float startSize = 0.2f;
        float startSizeMax = -1; // > 0 picks sizes between startSize and this
        Color startColor = Color::white();
        float gravityModifier = 0;
        int maxParticles = 500;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::World;
        ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
        Color endColor = Color(1, 1, 1, 0); // colour over lifetime ends here
        float endSizeFactor = 1;
    } main;
    struct Burst {
        float time;
        int count;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        std::vector<Burst> bursts;
    } emission;
    struct ShapeModule {
        float radius = 0.1f;
        float angle = 360; // spread in degrees around the transform's up
    } shape;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Advances `t` seconds now; `restart` clears and starts from time 0 first.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    void Emit(int count);
    // Set by an owner that knows the system is not seen: it stands still (its owner clears it).
    bool offScreen = false;
    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    ParticleSystemRenderer* renderer() const;

    struct Particle {
        Vector2 pos, vel; // simulation space
        float size, life, age;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Scale the system applies to positions and sizes under its scaling mode.
    Vector2 EffectiveScale() const;
    Vector2 ToWorld(Vector2 simPos) const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Advance(float dt);
    void Spawn(int n);
    template <class F>
    void ForChildren(bool withChildren, F f);
    std::vector<Particle> particles_;
    bool playing_ = false, paused_ = false;
    float time_ = 0, emitAccum_ = 0;
    size_t nextBurst_ = 0;
    bool started_ = false;
};

class ParticleSystemRenderer : public Renderer {
public:
    float maxParticleSize = 0.5f; // fraction of the view height
    Rect bounds() const override;
    void Draw(const DrawContext& ctx) override;
};

enum class TextAlignment { Left, Center, Right };

// World-space text. One em is characterSize * fontSize / 10 world units.
class TextMesh : public Renderer {
public:
    std::string text;
    int fontSize = 10;
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool richText = true;
    std::string locale; // font choice; empty picks by the characters
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    Rect bounds() const override;
    void Draw(const DrawContext& ctx) override;

private:
    Color color_ = Color::white();
};

} // namespace engine
