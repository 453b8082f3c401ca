/*
 * Draws the 2D world: cameras collect the enabled renderers, cull them against their view, sort
 * them by one composite key and let them draw through Draw2D. DrawWorldCameras runs a frame,
 * Camera::Render handles one camera, and renderers turn world units into pixels with the
 * DrawContext they are handed. Cameras and renderers enter the RenderSystem lists by registering
 * in OnEnable. Sprites are mostly shared, cached descriptions whose textures are made on first
 * use, and SpriteRenderer adds a second cache of pictures already tinted and scaled. Trails and
 * particles advance in their update methods, so drawing only reads their state.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"

namespace engine {

namespace {
// Screen size reported while no render device is active, so the camera conversions still work
// without a window.
int g_fallbackW = 540, g_fallbackH = 960;
// Last number handed out by Renderer::OnEnable. Counting starts at 1 because a drawSeq of 0 means
// "not numbered yet".
uint64_t g_drawSeq = 0;

// The position of a name in this list is its sorting value: later names draw on top of earlier
// ones.
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}
} // namespace

// ---- sorting layers -------------------------------------------------------------------------

void SortingLayer::Define(const std::vector<std::string>& names) {
    // Replaces the whole list and guarantees that "Default" is in it, which the lookup below
    // relies on for its fallback. Defining {"Back", "Front"} gives Default 0, Back 1, Front 2; a
    // list that already names "Default" keeps its own order.
    auto& l = LayerNames();
    l = names;
    if (std::find(l.begin(), l.end(), "Default") == l.end()) l.insert(l.begin(), "Default");
}
int SortingLayer::GetLayerValueFromName(const std::string& name) {
    auto& l = LayerNames();
    auto it = std::find(l.begin(), l.end(), name);
    if (it != l.end()) return static_cast<int>(it - l.begin());
    // Renderers ask for their layer in each camera pass, so a wrong name is remembered and
    // reported once instead of flooding the log. The renderer then sorts as if it were on
    // "Default".
    static std::set<std::string> warned;
    if (warned.insert(name).second) Debug::LogWarning("[Render] unknown sorting layer: " + name);
    return static_cast<int>(std::find(l.begin(), l.end(), "Default") - l.begin());
}
const std::vector<std::string>& SortingLayer::layers() { return LayerNames(); }

// ---- render texture / camera ----------------------------------------------------------------

const TextureHandle& RenderTexture::texture() {
    // The target is created on first use and again when the old one is no longer valid. Without an
    // active device the handle is returned as it stands, possibly empty, so callers must test it.
    if ((!tex_ || !tex_->valid()) && RenderDevice::active()) tex_ = RenderDevice::CreateRenderTarget(width, height);
    return tex_;
}

void Camera::SetFallbackScreenSize(int w, int h) {
    // At least one pixel each way, so a fallback screen never has a zero height to divide by.
    g_fallbackW = std::max(1, w);
    g_fallbackH = std::max(1, h);
}
int Camera::outputWidth() const {
    if (targetTexture) return targetTexture->width;
    return RenderDevice::active() ? RenderDevice::width() : g_fallbackW;
}
int Camera::outputHeight() const {
    if (targetTexture) return targetTexture->height;
    return RenderDevice::active() ? RenderDevice::height() : g_fallbackH;
}
// The part of the output this camera covers, in pixels measured from the bottom-left corner. The
// normalised rect is scaled by the output size: a width of 0.5 on a 540 pixel wide screen gives
// 270.
Rect Camera::pixelRect() const {
    float W = static_cast<float>(outputWidth()), H = static_cast<float>(outputHeight());
    return Rect(rect.x * W, rect.y * H, rect.width * W, rect.height * H);
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }
float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.f;
}
float Camera::pixelsPerUnit() const {
    // orthographicSize is half the visible height, hence the factor 2 below: size 5 on a 960 pixel
    // high view gives 96 pixels per unit. The lower limit prevents a division by zero.
    float s = std::max(orthographicSize, 1e-4f);
    return pixelRect().height / (2 * s);
}

// Maps the visible area to 0..1 on both axes, with the camera position at 0.5. With the camera at
// the origin and size 5, world y = 5 becomes 1 and y = -5 becomes 0. Points outside the view give
// values outside 0..1; they are not clamped.
Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    Vector3 c = transform()->position();
    float s = std::max(orthographicSize, 1e-4f);
    return {(w.x - c.x) / (2 * s * aspect()) + 0.5f, (w.y - c.y) / (2 * s) + 0.5f, w.z - c.z};
}
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector3 c = transform()->position();
    float s = orthographicSize;
    // z is the distance in front of the camera
    return {c.x + (v.x - 0.5f) * 2 * s * aspect(), c.y + (v.y - 0.5f) * 2 * s, c.z + v.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}
Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
    Rect r = pixelRect();
    // An empty pixel rect yields 0 instead of dividing by zero.
    return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z};
}
Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }
// The world area the camera sees, centred on its position. Render culls against it, and camera
// rotation plays no part in it.
Rect Camera::WorldRect() const {
    Vector3 c = transform()->position();
    float h = orthographicSize * 2, w = h * aspect();
    return Rect(c.x - w / 2, c.y - h / 2, w, h);
}

// The first enabled camera tagged "MainCamera" wins at once; otherwise the first enabled one in
// registration-list order is returned. The result is null when there is no runtime, no render
// system or no enabled camera, so callers have to check it.
Camera* Camera::main() {
    if (!Runtime::HasCurrent()) return nullptr;
    auto* rs = Runtime::Current().FindService<RenderSystem>();
    if (!rs) return nullptr;
    Camera* first = nullptr;
    for (auto* c : rs->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}
int Camera::allCamerasCount() {
    if (!Runtime::HasCurrent()) return 0;
    auto* rs = Runtime::Current().FindService<RenderSystem>();
    if (!rs) return 0;
    int n = 0;
    for (auto* c : rs->cameras()) n += c->isActiveAndEnabled() ? 1 : 0;
    return n;
}

void Camera::OnEnable() { RenderSystem::Get().Register(this); }
void Camera::OnDisable() {
    // Components can be torn down after the runtime or its render system is gone, so both are
    // looked up and their absence is accepted.
    if (!Runtime::HasCurrent()) return;
    if (auto* rs = Runtime::Current().FindService<RenderSystem>()) rs->Unregister(this);
}
// Repeats the removal so that a destroyed camera leaves no dangling pointer in the render system's
// list.
void Camera::OnDestroy() { OnDisable(); }

namespace {
struct Keyed {
    // Compared from left to right: outer layer, outer order, group id, inner layer, inner order,
    // negated z, drawSeq. The last field settles ties, so renderers equal in all else keep a
    // steady order from frame to frame even though std::sort is not stable.
    std::tuple<int, int, uint64_t, int, int, float, uint64_t> key;
    Renderer* r;
};

Keyed KeyFor(Renderer* r) {
    int L = SortingLayer::GetLayerValueFromName(r->sortingLayerName);
    SortingGroup* group = nullptr;
    // Walks up to the root and overwrites the result on the way, so the outermost enabled group
    // decides and groups nested in it are ignored.
    for (Transform* t = r->transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<SortingGroup>(); g && g->isActiveAndEnabled()) group = g;
    }
    float z = -r->transform()->position().z; // farther (larger z) first
    if (!group) return {{L, r->sortingOrder, 0, 0, 0, z, r->drawSeq}, r};
    // The group's layer, order and id lead the key, which keeps its members together. With a group
    // at order 5, members of order 0 and 9 both sort at 5 against the outside, and the 0 and 9
    // only rank them against each other.
    return {{SortingLayer::GetLayerValueFromName(group->sortingLayerName), group->sortingOrder,
             static_cast<uint64_t>(group->GetInstanceID()), L, r->sortingOrder, z, r->drawSeq},
            r};
}
} // namespace

// One complete pass of this camera: collect, cull, sort, prepare textures, then draw back to
// front. Draw2D's target and clip are shared state, so what is set or pushed here is put back
// before returning.
void Camera::Render() {
    if (!RenderDevice::active() || !Runtime::HasCurrent()) return;
    auto& rs = RenderSystem::Get();
    Rect world = WorldRect();
    // margin for sprites whose bounds grow while drawn (trails, particles)
    Rect view(world.x - 1, world.y - 1, world.width + 2, world.height + 2);
    std::vector<Keyed> list;
    list.reserve(rs.renderers().size());
    for (auto* r : rs.renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        // The & 31 keeps the shift within the 32 bits of the mask; layer 33 would test the same
        // bit as layer 1.
        if (!(cullingMask & (1 << (r->gameObject()->layer & 31)))) continue;
        Rect b = r->bounds();
        // A renderer with an empty bounds rect is not culled. ParticleSystemRenderer depends on
        // this: it returns an empty rect and so reaches Draw in each pass.
        if (b.width > 0 && b.height > 0 && !b.Overlaps(view)) continue;
        list.push_back(KeyFor(r));
    }
    std::sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // rasterise procedural sprites before the camera's target and clip are set
    for (auto& k : list)
        if (auto* sr = dynamic_cast<SpriteRenderer*>(k.r); sr && sr->sprite) sr->sprite->texture();

    TextureHandle target = targetTexture ? targetTexture->texture() : nullptr;
    // A null target is what a screen camera uses, so going on after a failed creation would paint
    // this camera's picture over the screen.
    if (targetTexture && !target) return;
    Draw2D::SetTarget(target);
    float H = static_cast<float>(outputHeight());
    Rect pr = pixelRect();
    // Camera rects count y from the bottom, drawing counts it from the top. For a rect covering
    // the lower half of a 960 pixel screen, pr.y is 0 and the height 480, so the top edge becomes
    // 960 - 0 - 480 = 480.
    Rect vp(pr.x, H - pr.y - pr.height, pr.width, pr.height); // top-left origin
    bool full = rect == Rect(0, 0, 1, 1);
    if (clearFlags == CameraClearFlags::SolidColor) {
        // Clearing affects the whole target, so a camera with a partial rect fills just its own
        // area and leaves the other cameras' output alone.
        if (full) Draw2D::Clear(backgroundColor);
        else Draw2D::FillRect(vp, backgroundColor);
    }
    if (!full) Draw2D::PushClip(vp);
    DrawContext ctx;
    ctx.camera = this;
    ctx.camPos = transform()->position();
    ctx.ppu = pixelsPerUnit();
    ctx.viewport = vp;
    for (auto& k : list) k.r->Draw(ctx);
    if (!full) Draw2D::PopClip();
    Draw2D::SetTarget(nullptr);
}

// Draws one frame of all enabled cameras. They are copied into a separate list first, so sorting
// leaves the render system's registration order untouched.
void DrawWorldCameras(RenderSystem& rs) {
    std::vector<Camera*> cams;
    for (auto* c : rs.cameras())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Within each of the two kinds a lower depth draws first, and the stable sort keeps
    // registration order for equal depths.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta; // off-screen cameras first so their textures are fresh
        return a->depth < b->depth;
    });
    bool screenCleared = false;
    for (auto* c : cams) {
        if (!c->targetTexture && !screenCleared) {
            // The screen is cleared to black once, ahead of the first on-screen camera, unless
            // that camera covers it completely with its own solid colour. Later cameras must not
            // trigger this again, or they would wipe what is already drawn.
            if (c->clearFlags != CameraClearFlags::SolidColor || !(c->rect == Rect(0, 0, 1, 1)))
                Draw2D::Clear(Color::black());
            screenCleared = true;
        }
        c->Render();
    }
    // With no on-screen camera the loop cleared nothing, and the previous contents of the screen
    // would stay.
    if (!screenCleared) Draw2D::Clear(Color::black());
}

// ---- renderers ------------------------------------------------------------------------------

void Renderer::OnEnable() {
    // Numbered at the first enable only, so switching a renderer off and on does not move it among
    // others with the same sorting values.
    if (drawSeq == 0) drawSeq = ++g_drawSeq;
    RenderSystem::Get().Register(this);
}
void Renderer::OnDisable() {
    if (!Runtime::HasCurrent()) return;
    if (auto* rs = Runtime::Current().FindService<RenderSystem>()) rs->Unregister(this);
}
void Renderer::OnDestroy() { OnDisable(); }

namespace {
// Allocated once and never deleted, so no sprite or texture is released by static destructors
// while the program exits.
std::map<std::string, std::shared_ptr<Sprite>>& SpriteCache() {
    static auto* m = new std::map<std::string, std::shared_ptr<Sprite>>;
    return *m;
}
// Decoded pictures by sprite name. They stay loaded because Sprite::texture reads them again
// whenever a texture has to be rebuilt; ClearCache leaves them alone for the same reason.
std::map<std::string, SDL_Surface*>& PngCache() {
    static auto* m = new std::map<std::string, SDL_Surface*>;
    return *m;
}

// Returns the sprite stored under the key, running init only when it is new. Callers share the
// object, so changing a returned sprite changes it for all its users. The key also becomes the
// sprite's name, which Sprite::texture parses for pictures loaded from disk.
std::shared_ptr<Sprite> Cached(const std::string& key, const std::function<void(Sprite&)>& init) {
    auto& c = SpriteCache();
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    auto s = std::make_shared<Sprite>();
    s->name = key;
    init(*s);
    c[key] = s;
    return s;
}

// Shapes asked for again with the very same numbers skip building their text key (float formatting
// was most of the cost of building a fish body): the answer is what the keyed cache gave for them.
std::unordered_map<std::string, std::shared_ptr<Sprite>>& ExactCache() {
    static auto* m = new std::unordered_map<std::string, std::shared_ptr<Sprite>>;
    return *m;
}
// Looks a shape up by its kind letter and the raw bytes of its numbers. On a miss it asks the
// text-keyed cache, where numbers are rounded to six decimals: 1.0 and 1.0000001 have separate
// entries here but share one sprite.
template <class Keyed>
std::shared_ptr<Sprite> ByExactNumbers(char kind, const float* v, size_t n, Keyed&& keyed) {
    std::string key(1 + n * sizeof(float), kind);
    // An empty polygon passes n = 0 and possibly a null pointer, which memcpy must not be given.
    if (n) std::memcpy(key.data() + 1, v, n * sizeof(float));
    auto& memo = ExactCache()[key];
    if (!memo) memo = keyed();
    return memo;
}

std::vector<Vector2> FishOutline(float L, float H) {
    // body: an ellipse over the front 80%; tail: a fork behind it
    std::vector<Vector2> pts;
    // The ellipse runs from 0.1L - 0.4L = -0.3L to 0.5L, with a half height of 0.4H. The arc stops
    // 27 degrees short of the back on either side, so the polygon is closed there by a straight
    // edge at about x = -0.26L.
    float cx = 0.1f * L, rx = 0.4f * L, ry = 0.5f * H * 0.8f;
    for (int i = 0; i <= 24; ++i) {
        float a = Mathf::PI * (-0.85f + 1.7f * i / 24.f); // from lower back round the nose to upper back
        pts.push_back({cx + std::cos(a) * rx, std::sin(a) * ry});
    }
    std::reverse(pts.begin(), pts.end());
    return pts;
}

std::shared_ptr<Sprite> KeyedPolygon(const std::vector<Vector2>& pts) {
    std::string key = "poly";
    for (auto& p : pts) key += ":" + std::to_string(p.x) + "," + std::to_string(p.y);
    return Cached(key, [&](Sprite& s) {
        s.shape = SpriteShape::Polygon;
        float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
        for (auto& p : pts) {
            minx = std::min(minx, p.x);
            maxx = std::max(maxx, p.x);
            miny = std::min(miny, p.y);
            maxy = std::max(maxy, p.y);
        }
        // Without points the limits would keep their start values of 1e9 and -1e9 and spoil the
        // pivot.
        if (pts.empty()) minx = miny = maxx = maxy = 0;
        // A minimum extent keeps the divisions by size finite for polygons that are a single point
        // or a straight line.
        s.size = {std::max(maxx - minx, 1e-3f), std::max(maxy - miny, 1e-3f)};
        // The pivot is placed so that the polygon's own (0, 0) lands on the transform position.
        // Points spanning x -1..3 and y -1..1 give size (4, 2) and pivot (0.25, 0.5).
        s.pivot = {(0 - minx) / s.size.x, (0 - miny) / s.size.y};
        s.points = pts;
    });
}
} // namespace

std::shared_ptr<Sprite> Sprite::Square(float size) {
    const float v[] = {size};
    return ByExactNumbers('s', v, 1, [&] {
        return Cached("square:" + std::to_string(size), [&](Sprite& s) {
            s.shape = SpriteShape::Square;
            s.size = {size, size};
        });
    });
}
std::shared_ptr<Sprite> Sprite::Circle(float d) {
    const float v[] = {d};
    return ByExactNumbers('c', v, 1, [&] {
        return Cached("circle:" + std::to_string(d), [&](Sprite& s) {
            s.shape = SpriteShape::Circle;
            s.size = {d, d};
        });
    });
}
std::shared_ptr<Sprite> Sprite::Ellipse(float w, float h) {
    const float v[] = {w, h};
    return ByExactNumbers('e', v, 2, [&] {
        return Cached("ellipse:" + std::to_string(w) + "x" + std::to_string(h), [&](Sprite& s) {
            s.shape = SpriteShape::Ellipse;
            s.size = {w, h};
        });
    });
}
std::shared_ptr<Sprite> Sprite::RoundedRect(float w, float h, float r) {
    const float v[] = {w, h, r};
    return ByExactNumbers('r', v, 3, [&] {
        return Cached("rrect:" + std::to_string(w) + "x" + std::to_string(h) + "r" + std::to_string(r), [&](Sprite& s) {
            s.shape = SpriteShape::RoundedRect;
            s.size = {w, h};
            // The corner radius travels in the first point, as the sprite has no field of its own
            // for it here; texture() reads it back from there.
            s.points = {{r, r}};
        });
    });
}
std::shared_ptr<Sprite> Sprite::Polygon(const std::vector<Vector2>& pts) {
    std::vector<float> v;
    v.reserve(pts.size() * 2);
    for (auto& p : pts) v.insert(v.end(), {p.x, p.y});
    return ByExactNumbers('p', v.data(), v.size(), [&] { return KeyedPolygon(pts); });
}
std::shared_ptr<Sprite> Sprite::Fish(float L, float H) {
    const float v[] = {L, H};
    return ByExactNumbers('f', v, 2, [&] {
        return Cached("fish:" + std::to_string(L) + "x" + std::to_string(H), [&](Sprite& s) {
            s.shape = SpriteShape::Fish;
            s.size = {L, H};
        });
    });
}
// The picture is decoded once per name, while sprites are cached per name and ppu, so one file can
// serve several sizes. A 128 x 64 picture at 64 ppu measures 2 x 1 units. A failed load is not
// remembered: the next call tries the disk again and logs again.
std::shared_ptr<Sprite> Sprite::Load(const std::string& name, float ppu) {
    auto path = Paths::AssetsDir() / "sprites" / (name + ".png");
    auto& pngs = PngCache();
    SDL_Surface* surf = nullptr;
    if (auto it = pngs.find(name); it != pngs.end()) surf = it->second;
    else {
        surf = IMG_Load(path.string().c_str());
        if (!surf) {
            Debug::LogError("[Render] sprite not found: " + path.string());
            return nullptr;
        }
        pngs[name] = surf;
    }
    return Cached("png:" + name + "@" + std::to_string(ppu), [&](Sprite& s) {
        s.shape = SpriteShape::Texture;
        s.size = {surf->w / ppu, surf->h / ppu};
    });
}
// Makes a new, uncached sprite each time. It shares ownership of the render texture, which
// therefore lives at least as long as the sprite.
std::shared_ptr<Sprite> Sprite::FromRenderTexture(const std::shared_ptr<RenderTexture>& rt, float ppu) {
    if (!rt) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->shape = SpriteShape::Texture;
    s->name = "render-texture";
    s->size = {rt->width / ppu, rt->height / ppu};
    s->rt_ = rt;
    return s;
}
size_t Sprite::CacheSize() { return SpriteCache().size(); }
void Sprite::ClearCache() {
    // Both caches have to be emptied together, or the exact-number one would go on returning
    // sprites the keyed one no longer knows. Sprites still held elsewhere survive through their
    // shared pointers.
    SpriteCache().clear();
    ExactCache().clear();
}

// Gives the texture to draw with, making it on first use or when the old one has become invalid.
// It may return null, when no device is active or a texture cannot be made, so callers check the
// result.
TextureHandle Sprite::texture() {
    if (rt_) return rt_->texture();
    if (!RenderDevice::active()) return nullptr;
    if (tex_ && tex_->valid()) return tex_;
    tex_.reset();
    if (shape == SpriteShape::Texture) {
        std::string png = name.rfind("png:", 0) == 0 ? name.substr(4, name.find('@') - 4) : "";
        auto it = PngCache().find(png);
        if (it != PngCache().end()) tex_ = RenderDevice::CreateTexture(it->second);
        return tex_;
    }
    // rasterise white at 128 px per unit
    float ppu = 128;
    // A 2 x 0.5 unit sprite becomes 256 x 64 pixels. At 10 units wide it would need 1280 and is
    // held to 512, which is why the real scale is computed per axis below instead of using ppu.
    int w = std::clamp(static_cast<int>(std::ceil(size.x * ppu)), 4, 512);
    int h = std::clamp(static_cast<int>(std::ceil(size.y * ppu)), 4, 512);
    auto t = RenderDevice::CreateRenderTarget(w, h);
    if (!t) return nullptr;
    // This can run in the middle of a camera's drawing, so the current target is remembered and
    // set again at the end.
    TextureHandle prev = Draw2D::target();
    Draw2D::SetTarget(t);
    // Transparent but white: where filtering mixes edge pixels with empty ones, the colour stays
    // white and the tint is not darkened.
    Draw2D::Clear(Color(1, 1, 1, 0));
    Color white = Color::white();
    float sx = w / size.x, sy = h / size.y;
    auto px = [&](Vector2 p) { // sprite-local (pivot origin, y up) to texture pixels
        // The pivot offset moves the sprite's lower-left corner to 0, and subtracting from h turns
        // y downwards. With size (4, 2) and pivot (0.25, 0.5), the point (-1, -1) lands at x = 0,
        // y = h, the bottom-left pixel corner.
        return Vector2((p.x + pivot.x * size.x) * sx, h - (p.y + pivot.y * size.y) * sy);
    };
    switch (shape) {
    case SpriteShape::Square: Draw2D::FillRect(Rect(0, 0, w, h), white); break;
    case SpriteShape::Circle:
    case SpriteShape::Ellipse: Draw2D::FillEllipse({w / 2.f, h / 2.f}, w / 2.f, h / 2.f, white); break;
    case SpriteShape::RoundedRect:
        Draw2D::FillRoundedRect(Rect(0, 0, w, h), points.empty() ? 0 : points[0].x * sx, white);
        break;
    case SpriteShape::Polygon: {
        std::vector<Vector2> p;
        for (auto& q : points) p.push_back(px(q));
        Draw2D::FillPolygon(p, white);
        break;
    }
    case SpriteShape::Fish: {
        std::vector<Vector2> body;
        for (auto& q : FishOutline(size.x, size.y)) body.push_back(px(q));
        Draw2D::FillPolygon(body, white);
        float L = size.x, H = size.y;
        // The tail fork starts at -0.22L, inside the body's back edge, so no gap shows between
        // them; its notch is the point at -0.42L.
        Draw2D::FillPolygon(
            {px({-0.22f * L, 0}), px({-0.5f * L, 0.45f * H}), px({-0.42f * L, 0}), px({-0.5f * L, -0.45f * H})}, white);
        // The back fin has its base at 0.35H, below the body's upper edge, and its tip at 0.5H,
        // above the body's highest point of 0.4H.
        Draw2D::FillPolygon({px({-0.05f * L, 0.35f * H}), px({0.1f * L, 0.5f * H}), px({0.2f * L, 0.35f * H})}, white);
        break;
    }
    default: break;
    }
    Draw2D::SetTarget(prev);
    tex_ = t;
    return tex_;
}

// The upright box around the rotated sprite, used for culling. The centre is found by rotating its
// offset from the pivot, then the rotated sides are projected on both axes: a 2 x 1 sprite turned
// by 90 degrees gives a box 1 wide and 2 high.
Rect SpriteRenderer::bounds() const {
    Vector3 p = transform()->position();
    if (!sprite) return Rect(p.x, p.y, 0, 0);
    Vector3 s = transform()->lossyScale();
    float w = sprite->size.x * std::fabs(s.x), h = sprite->size.y * std::fabs(s.y);
    float ox = (0.5f - sprite->pivot.x) * w, oy = (0.5f - sprite->pivot.y) * h;
    float a = transform()->eulerZ() * Mathf::Deg2Rad, c = std::cos(a), sn = std::sin(a);
    float cx = p.x + ox * c - oy * sn, cy = p.y + ox * sn + oy * c;
    float bw = std::fabs(w * c) + std::fabs(h * sn), bh = std::fabs(w * sn) + std::fabs(h * c);
    return Rect(cx - bw / 2, cy - bh / 2, bw, bh);
}

namespace {
// Ready-made sprite pictures keyed by (texture, tint, pixel size): a steady frame blits them 1:1 with no
// colour modulation, which is the software renderer's fast path.
struct DrawCache {
    struct Key {
        const Texture* base;
        uint32_t rgba;
        int w, h;
        bool operator==(const Key& o) const { return base == o.base && rgba == o.rgba && w == o.w && h == o.h; }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.base);
            h ^= (size_t(k.rgba) * 0x9E3779B97F4A7C15ull) + (h << 6) + (h >> 2);
            h ^= (size_t(k.w) << 32 | size_t(k.h)) * 0xC2B2AE3D27D4EB4Full;
            return h;
        }
    };
    struct Entry {
        // The key holds only an address, which a later texture may reuse after this one is freed.
        // Comparing against the weak pointer exposes such a stale entry, and being weak it does
        // not keep the source alive.
        std::weak_ptr<Texture> base;
        TextureHandle tex;
        // The entry's place in the usage list. List iterators survive moves and the erasure of
        // other nodes, so this stays valid until the entry itself is dropped.
        std::list<Key>::iterator lru;
    };
    std::unordered_map<Key, Entry, Hash> map;
    // Most recently used first. It must hold exactly the keys of the map, so insertions and
    // removals always touch both.
    std::list<Key> lru;
    size_t capacity = 512;
    size_t logged = 0;

    // Drops the least recently used pictures until the capacity is met.
    void Trim() {
        while (map.size() > capacity && !lru.empty()) {
            map.erase(lru.back());
            lru.pop_back();
        }
    }
    TextureHandle Get(const TextureHandle& base, Color tint, int w, int h) {
        // Colours are compared in steps of 1/255, so a channel of 0.5 is keyed as 128 and tints
        // that differ by less than a step can share a picture. This also limits how many entries a
        // slow fade creates.
        auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        Key key{base.get(), b(tint.r) << 24 | b(tint.g) << 16 | b(tint.b) << 8 | b(tint.a), w, h};
        auto it = map.find(key);
        if (it != map.end()) {
            if (it->second.base.lock() == base && it->second.tex && it->second.tex->valid()) {
                lru.splice(lru.begin(), lru, it->second.lru);
                return it->second.tex;
            }
            // The entry is stale: its source texture was replaced or its own picture became
            // invalid. It leaves both containers and is built afresh.
            lru.erase(it->second.lru);
            map.erase(it);
        }
        auto tex = Build(base, tint, w, h);
        if (!tex) return nullptr;
        lru.push_front(key);
        map[key] = Entry{base, tex, lru.begin()};
        Trim();
        // Logs rarely while the cache grows: at 64, 192 and 448 entries, then once on reaching the
        // capacity of 512.
        if (map.size() >= logged * 2 + 64 || (map.size() == capacity && logged != capacity)) {
            logged = map.size();
            Debug::Log("[Render] sprite draw cache: " + std::to_string(map.size()) + " of " + std::to_string(capacity) +
                       " textures");
        }
        return tex;
    }
    // Copies (not blends) the tinted, scaled picture once, so its edges keep their own alpha.
    static TextureHandle Build(const TextureHandle& base, Color tint, int w, int h) {
        auto t = RenderDevice::CreateRenderTarget(w, h);
        if (!t) return nullptr;
        TextureHandle prev = Draw2D::target();
        Draw2D::SetTarget(t);
        Draw2D::Clear(Color(tint.r, tint.g, tint.b, 0));
        SDL_SetTextureBlendMode(base->sdl(), SDL_BLENDMODE_NONE);
        Draw2D::DrawTexture(base, Rect(0, 0, w, h), tint);
        // The source texture is also drawn directly elsewhere, so its normal blending has to be
        // put back after the plain copy.
        SDL_SetTextureBlendMode(base->sdl(), SDL_BLENDMODE_BLEND);
        Draw2D::SetTarget(prev);
        return t;
    }
};
DrawCache& SpriteDrawCache() {
    static DrawCache c;
    return c;
}
// Larger pictures are drawn straight from the sprite texture, which bounds the memory one cache
// entry can take.
constexpr int kMaxCachedSide = 1024;
} // namespace

size_t Sprite::DrawCacheSize() { return SpriteDrawCache().map.size(); }
// Shrinking evicts at once. A capacity of 0 empties the cache, and DrawSprite then bypasses it.
void Sprite::SetDrawCacheCapacity(size_t n) {
    auto& c = SpriteDrawCache();
    c.capacity = n;
    c.Trim();
}

// Fields are copied one by one, so a new property needs a line here to survive cloning. drawSeq is
// left out: the clone gets its own number when it is enabled.
Component* SpriteRenderer::CloneTo(GameObject* target) const {
    auto* to = target->AddComponent<SpriteRenderer>();
    to->sprite = sprite;
    to->flipX = flipX;
    to->flipY = flipY;
    to->maskInteraction = maskInteraction;
    to->SetColor(color_);
    to->sortingLayerName = sortingLayerName;
    to->sortingOrder = sortingOrder;
    return to;
}

// Draws directly, or clipped to the nearest SpriteMask found through its parents. A sprite that
// wants a mask but has none is not drawn at all. The clip is an upright rectangle made from the
// mask's position, size and scale.
void SpriteRenderer::Draw(const DrawContext& ctx) {
    if (!sprite) return;
    if (maskInteraction == SpriteMaskInteraction::VisibleInsideMask) {
        auto* mask = GetComponentInParent<SpriteMask>();
        if (!mask) return;
        Vector3 ms = mask->transform()->lossyScale();
        Vector2 half(mask->size.x * std::fabs(ms.x) / 2, mask->size.y * std::fabs(ms.y) / 2);
        Vector3 mc = mask->transform()->position();
        // World y points up and pixel y down, so the upper-left corner takes +half.y and the
        // lower-right one -half.y.
        Vector2 a = ctx.ToPixel({mc.x - half.x, mc.y + half.y}), b = ctx.ToPixel({mc.x + half.x, mc.y - half.y});
        Draw2D::PushClip(Rect(a.x, a.y, b.x - a.x, b.y - a.y));
        // Not through the draw cache: its pictures are made under the clip in force.
        DrawSprite(ctx, false);
        Draw2D::PopClip();
        return;
    }
    DrawSprite(ctx, true);
}

void SpriteRenderer::DrawSprite(const DrawContext& ctx, bool cached) {
    auto tex = sprite->texture();
    if (!tex) return;
    Vector3 s = transform()->lossyScale();
    float w = ctx.ToPixels(sprite->size.x * std::fabs(s.x)), h = ctx.ToPixels(sprite->size.y * std::fabs(s.y));
    if (w < 0.05f || h < 0.05f) return;
    Vector2 c = ctx.ToPixel(transform()->position());
    Vector2 pivot(sprite->pivot.x, 1 - sprite->pivot.y);
    Rect dst(c.x - pivot.x * w, c.y - pivot.y * h, w, h);
    Color tint = color_;
    int pw = static_cast<int>(std::lround(w)), ph = static_cast<int>(std::lround(h));
    auto& cache = SpriteDrawCache();
    // A live sprite skips the cache, which would keep showing the picture as it was when copied.
    // So do pictures that round to zero pixels or exceed the size limit.
    if (cached && cache.capacity > 0 && !sprite->isLive() && pw >= 1 && ph >= 1 && pw <= kMaxCachedSide &&
        ph <= kMaxCachedSide) {
        if (auto ready = cache.Get(tex, color_, pw, ph)) {
            tex = ready;
            // The cached picture already contains the tint, and applying it again would multiply
            // the colour twice. Size and position become whole pixels to allow an exact copy: a
            // width of 63.6 draws as 64. If Get returns null, the values for the direct draw stay
            // in place.
            tint = Color::white();
            dst = Rect(std::round(dst.x), std::round(dst.y), pw, ph);
        }
    }
    // The angle is negated because pixel y points down. A negative scale mirrors like a flip, so
    // the two are compared with != and cancel out when both apply.
    Draw2D::DrawTexture(tex, dst, tint, Rect(0, 0, 1, 1), -transform()->eulerZ(), pivot, flipX != (s.x < 0),
                        flipY != (s.y < 0));
}

void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i < 0 || i >= positionCount()) {
        Debug::LogWarning("[Render] LineRenderer.SetPosition index out of range: " + std::to_string(i));
        return;
    }
    positions[i] = p;
}
// Out-of-range indices give the zero vector without a warning, unlike SetPosition.
Vector3 LineRenderer::GetPosition(int i) const { return i >= 0 && i < positionCount() ? positions[i] : Vector3{}; }
Rect LineRenderer::bounds() const {
    if (positions.empty()) return Rect();
    float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
    for (auto p : positions) {
        if (!useWorldSpace) p = transform()->TransformPoint(p);
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    // The points carry no thickness, so the box is widened by the larger end width; otherwise a
    // thick line could be culled while its edge is still in view.
    float m = std::max(startWidth, endWidth);
    return Rect::MinMaxRect(minx - m, miny - m, maxx + m, maxy + m);
}
void LineRenderer::Draw(const DrawContext& ctx) {
    if (positions.size() < 2) return;
    std::vector<Vector2> px;
    px.reserve(positions.size() + 1);
    for (auto p : positions) px.push_back(ctx.ToPixel(useWorldSpace ? p : transform()->TransformPoint(p)));
    // A uniform line goes out as one polyline. Otherwise the line is split, since each DrawLine
    // call has one width and colour.
    if (startColor == endColor && startWidth == endWidth) {
        Draw2D::DrawPolyline(px, ctx.ToPixels(startWidth), startColor, loop);
        return;
    }
    if (loop) px.push_back(px.front());
    size_t n = px.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        // Takes the width and colour at the middle of each segment: four segments use 0.125,
        // 0.375, 0.625 and 0.875. The steps go by segment count, not by length.
        float t = (i + 0.5f) / n;
        Draw2D::DrawLine(px[i], px[i + 1], ctx.ToPixels(Mathf::Lerp(startWidth, endWidth, t)),
                         Color::Lerp(startColor, endColor, t));
    }
}

void TrailRenderer::LateUpdate() {
    double now = Time::timeAsDouble();
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    if (!emitting) return;
    Vector2 p = transform()->position();
    if (points_.empty() || Vector2::Distance(points_.back().pos, p) >= minVertexDistance) points_.push_back({p, now});
}
void TrailRenderer::Draw(const DrawContext& ctx) {
    if (points_.empty()) return;
    double now = Time::timeAsDouble();
    std::vector<Vector2> pts;
    std::vector<float> ages;
    for (auto& p : points_) {
        pts.push_back(p.pos);
        ages.push_back(static_cast<float>(time > 0 ? (now - p.born) / time : 1));
    }
    // The newest stored point can lag by up to minVertexDistance, so the current position is added
    // as a head of age 0 to keep the trail attached to its object.
    if (emitting) {
        pts.push_back(transform()->position());
        ages.push_back(0);
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        float a = Mathf::Clamp01((ages[i] + ages[i + 1]) / 2); // 0 at the head, 1 at the tail end
        Draw2D::DrawLine(ctx.ToPixel(pts[i]), ctx.ToPixel(pts[i + 1]),
                         ctx.ToPixels(Mathf::Lerp(startWidth, endWidth, a)), Color::Lerp(startColor, endColor, a));
    }
}

// ---- particles ------------------------------------------------------------------------------

namespace {
std::minstd_rand& ParticleRng() {
    static std::minstd_rand rng(12345); // visual only: keeps the game's seeded generator untouched
    return rng;
}
float Rand01() { return std::uniform_real_distribution<float>(0.f, 1.f)(ParticleRng()); }
} // namespace

// Calls f on this system and, if asked, on those of all descendants, also below children that have
// no system themselves. f must not add or remove transforms, because the child lists are being
// walked.
template <class F>
void ParticleSystem::ForChildren(bool withChildren, F f) {
    f(this);
    if (!withChildren) return;
    std::function<void(Transform*)> walk = [&](Transform* t) {
        for (auto* c : t->children()) {
            if (auto* ps = c->gameObject()->GetComponent<ParticleSystem>()) f(ps);
            walk(c);
        }
    };
    walk(transform());
}

ParticleSystemRenderer* ParticleSystem::renderer() const { return GetComponent<ParticleSystemRenderer>(); }

void ParticleSystem::Awake() {
    if (!GetComponent<ParticleSystemRenderer>()) gameObject()->AddComponent<ParticleSystemRenderer>();
}
void ParticleSystem::Start() {
    // started_ is set by Play, Stop and Simulate, so an explicit call made before Start wins over
    // playOnAwake. Children are left out because their own Start handles them.
    if (main.playOnAwake && !started_) Play(false);
}
void ParticleSystem::Play(bool wc) {
    ForChildren(wc, [](ParticleSystem* p) {
        p->started_ = true;
        // A paused system resumes with its clock and bursts where they were. One already playing
        // is left alone, and only a stopped one starts from time 0.
        if (p->paused_) {
            p->paused_ = false;
            p->playing_ = true;
            return;
        }
        if (p->playing_) return;
        p->playing_ = true;
        p->time_ = 0;
        p->emitAccum_ = 0;
        p->nextBurst_ = 0;
    });
}
// Ends emission. Unless cleared, living particles go on moving and ageing, since Advance handles
// them before it looks at playing_.
void ParticleSystem::Stop(bool wc, bool clear) {
    ForChildren(wc, [clear](ParticleSystem* p) {
        p->started_ = true;
        p->playing_ = false;
        p->paused_ = false;
        if (clear) p->particles_.clear();
    });
}
void ParticleSystem::Pause(bool wc) {
    ForChildren(wc, [](ParticleSystem* p) { p->paused_ = true; });
}
void ParticleSystem::Clear(bool wc) {
    ForChildren(wc, [](ParticleSystem* p) { p->particles_.clear(); });
}
void ParticleSystem::Simulate(float t, bool wc, bool restart) {
    ForChildren(wc, [t, restart](ParticleSystem* p) {
        p->started_ = true;
        if (restart) {
            p->particles_.clear();
            p->time_ = 0;
            p->emitAccum_ = 0;
            p->nextBurst_ = 0;
        }
        p->playing_ = true;
        float left = std::max(0.f, t);
        while (left > 0) {
            float dt = std::min(left, 1.f / 30);
            p->Advance(dt);
            left -= dt;
        }
        p->paused_ = true;
    });
}
// Spawns at once, whether or not the system is playing; only the maxParticles limit applies.
void ParticleSystem::Emit(int n) { Spawn(n); }

// Scale applied to the drawn size of particles. In Shape mode the size ignores the transform,
// while ToWorld and Spawn still scale positions.
Vector2 ParticleSystem::EffectiveScale() const {
    switch (main.scalingMode) {
    case ParticleSystemScalingMode::Hierarchy: return Vector2(transform()->lossyScale());
    case ParticleSystemScalingMode::Local: return Vector2(transform()->localScale());
    case ParticleSystemScalingMode::Shape: return {1, 1};
    }
    return {1, 1};
}
// World-space particles are stored in their final place. Others are stored relative to the
// transform and follow its position and scale; its rotation went into their direction in Spawn.
Vector2 ParticleSystem::ToWorld(Vector2 p) const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) return p;
    Vector2 s = main.scalingMode == ParticleSystemScalingMode::Local ? Vector2(transform()->localScale())
                                                                     : Vector2(transform()->lossyScale());
    return Vector2(transform()->position()) + Vector2(p.x * s.x, p.y * s.y);
}

void ParticleSystem::Spawn(int n) {
    if (n <= 0) return; // most frames emit nothing: skip the pose reads
    Vector2 s = main.scalingMode == ParticleSystemScalingMode::Local ? Vector2(transform()->localScale())
                                                                     : Vector2(transform()->lossyScale());
    float up = transform()->eulerZ() + 90;
    // Particles over the limit are dropped, not saved up for later.
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < main.maxParticles; ++i) {
        // The square root spreads particles evenly over the disc: a random 0.25 gives half the
        // radius, which encloses a quarter of the area. Without it they would crowd at the centre.
        float a = Rand01() * 2 * Mathf::PI, r = std::sqrt(Rand01()) * shape.radius;
        Vector2 off(std::cos(a) * r, std::sin(a) * r);
        // The angle is the full opening around the up direction, so 30 means up to 15 degrees to
        // either side.
        float dirDeg = up + (Rand01() - 0.5f) * std::min(shape.angle, 360.f);
        Vector2 dir(std::cos(dirDeg * Mathf::Deg2Rad), std::sin(dirDeg * Mathf::Deg2Rad));
        Particle p;
        if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
            p.pos = Vector2(transform()->position()) + Vector2(off.x * s.x, off.y * s.y);
            p.vel = dir * main.startSpeed;
        } else {
            p.pos = off;
            p.vel = dir * main.startSpeed;
        }
        p.size = main.startSizeMax > 0 ? Mathf::Lerp(main.startSize, main.startSizeMax, Rand01()) : main.startSize;
        // The minimum life keeps age / life finite when drawing.
        p.life = std::max(0.01f, main.startLifetime);
        p.age = 0;
        particles_.push_back(p);
    }
}

// One simulation step. Existing particles move and expire before new ones are spawned, so a new
// particle is first drawn where it was born and also frees no slot twice within a step.
void ParticleSystem::Advance(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.vel.y -= 9.81f * main.gravityModifier * dt;
        p.pos += p.vel * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!playing_) return;
    time_ += dt;
    bool emitting = main.loop || time_ <= main.duration;
    if (emitting && emission.enabled) {
        emitAccum_ += emission.rateOverTime * dt;
        int n = static_cast<int>(emitAccum_);
        // The fraction is carried over, so low rates still emit. At 24 per second and a step of
        // 1/16 the sum is 1.5: one particle now and 0.5 kept, then two in the next step.
        emitAccum_ -= n;
        Spawn(n);
        // Stops at the first burst that is not due yet, so bursts must be listed in order of time.
        // Several due in one step all fire.
        while (nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= time_)
            Spawn(emission.bursts[nextBurst_++].count);
    }
    if (time_ >= main.duration) {
        if (main.loop) {
            // Subtracting keeps the overshoot, so 5.02 with a duration of 5 continues at 0.02 and
            // the loop does not drift.
            time_ -= main.duration;
            nextBurst_ = 0;
        } else if (particles_.empty()) {
            playing_ = false;
        }
    }
}

void ParticleSystem::Update() {
    if (paused_) return;
    Advance(Time::deltaTime());
}

Rect ParticleSystemRenderer::bounds() const { return Rect(); } // drawn whenever visible

void ParticleSystemRenderer::Draw(const DrawContext& ctx) {
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps) return;
    Vector2 sc = ps->EffectiveScale();
    // Particles are drawn as circles, so an uneven scale is reduced to its larger axis.
    float scale = std::max(std::fabs(sc.x), std::fabs(sc.y));
    // The limit is a fraction of the view height: 0.5 on a 960 pixel view caps the diameter at 480
    // pixels.
    float maxPx = maxParticleSize * ctx.viewport.height;
    for (auto& p : ps->particles()) {
        float t = p.life > 0 ? p.age / p.life : 1;
        float sizePx = ctx.ToPixels(p.size * Mathf::Lerp(1, ps->main.endSizeFactor, t) * scale);
        sizePx = std::min(sizePx, maxPx);
        if (sizePx < 0.5f) continue;
        // The colour starts at startColor and ends at startColor times endColor, so endColor acts
        // as a multiplier rather than the final colour.
        Draw2D::FillCircle(ctx.ToPixel(ps->ToWorld(p.pos)), sizePx / 2,
                           ps->main.startColor * Color::Lerp(Color::white(), ps->main.endColor, t));
    }
}

// ---- text -----------------------------------------------------------------------------------

namespace {
TextStyle StyleFor(const TextMesh& t, float px, Color color) {
    TextStyle st;
    st.fontSize = px;
    st.color = color;
    st.richText = t.richText;
    st.locale = t.locale;
    return st;
}
} // namespace

Rect TextMesh::bounds() const {
    Vector3 p = transform()->position();
    float em = characterSize * fontSize / 10.f * std::fabs(transform()->lossyScale().y);
    if (text.empty() || em <= 0) return Rect(p.x, p.y, 0, 0);
    // No camera is known here, so the text is measured at 64 pixels and scaled to world units. A
    // measured width of 128 with em = 0.5 gives 1 unit.
    Vector2 m = Draw2D::MeasureText(text, StyleFor(*this, 64, color_));
    float w = m.x / 64 * em, h = m.y / 64 * em;
    // The anchor value counts row by row, three columns each: 0 is the upper left, 4 the centre, 8
    // the lower right. Column 2 shifts the box left by its full width; row 0 hangs it below the
    // position and row 2 stands it on top.
    int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    return Rect(p.x - w * col * 0.5f, p.y - h + h * row * 0.5f, w, h);
}

void TextMesh::Draw(const DrawContext& ctx) {
    if (text.empty()) return;
    float em = characterSize * fontSize / 10.f * std::fabs(transform()->lossyScale().y);
    float px = ctx.ToPixels(em);
    if (px < 1) return;
    TextStyle st = StyleFor(*this, px, color_);
    Vector2 size = Draw2D::MeasureText(text, st);
    Vector2 at = ctx.ToPixel(transform()->position());
    int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    // The same anchor rule as in bounds, but in pixels, where y grows downwards.
    float left = at.x - size.x * col * 0.5f, top = at.y - size.y * row * 0.5f;
    int acol = static_cast<int>(alignment);
    st.alignment = static_cast<TextAnchor>(acol); // upper row, aligned column
    // The anchor has already fixed the block, so alignment only moves the reference point within
    // it: with left 20, width 100 and centred lines, x is 70 and the block still covers 20 to 120.
    Draw2D::DrawText(text, {left + size.x * acol * 0.5f, top}, st);
}

} // namespace engine
