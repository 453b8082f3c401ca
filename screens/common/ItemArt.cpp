/*
 * Makes the sprites and colours that screens use for hats, trails, oceans and simple fish. Apply
 * looks up the asset and tries its match template first: WornHatPicture and StreamPicture both end
 * in Snapshot, which builds the objects off to the side, renders them once and keeps the result by
 * key. When that gives nothing, Apply falls back to a polygon tinted with the asset's colour.
 * OceanCover takes another path and stacks plain discs and panels on the caller's image.
 */
#include "screens/common/ItemArt.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/config/GameConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Utils.h"
#include "match/arena/EnvironmentTemplates.h"
#include "match/fish/view/FishTemplateArt.h"
#include "screens/common/ScreenKit.h"

using namespace engine;

namespace {
// Wraps a drawn shape's texture as a UI sprite of the given size; null without a render device,
// shape or texture.
ui::SpritePtr Shape(const std::string& name, const std::shared_ptr<engine::Sprite>& shape, Vector2 size) {
    if (!RenderDevice::active() || !shape) return nullptr;
    TextureHandle tex = shape->texture();
    return tex ? std::make_shared<ui::Sprite>(ui::Sprite{name, size, tex}) : nullptr;
}

// A hat: a crown over a brim, seen from the side.
ui::SpritePtr HatPicture(const std::string& name) {
    auto shape = engine::Sprite::Polygon({{-1.f, -0.55f},
                                          {1.f, -0.55f},
                                          {1.f, -0.35f},
                                          {0.55f, -0.3f},
                                          {0.45f, 0.6f},
                                          {-0.45f, 0.6f},
                                          {-0.55f, -0.3f},
                                          {-1.f, -0.35f}});
    return Shape(name, shape, {180, 115});
}
// A trail: a ribbon that thins towards its end.
ui::SpritePtr TrailPicture(const std::string& name) {
    auto shape = engine::Sprite::Polygon({{-1.f, -0.08f}, {0.7f, -0.35f}, {1.f, 0.f}, {0.7f, 0.35f}, {-1.f, 0.08f}});
    return Shape(name, shape, {180, 70});
}
// No hat: a ring.
ui::SpritePtr NonePicture() { return Shape("none", engine::Sprite::Ellipse(1, 1), {90, 90}); }

// Pictures are drawn at half the reference size: one texel per pixel of the 540x960 window.
constexpr Vector2 kHatPixels{180, 130};
constexpr Vector2 kTrailPixels{200, 90};

// The hat as the match puts it on a fish (its richest level when it has levels).
ui::SpritePtr WornHatPicture(const HatAsset& asset) {
    std::string look = asset.hatLevels.empty() ? asset.Hat : asset.hatLevels.back();
    // A level's look without a template gives way to the base hat. If that has none either,
    // TemplatePicture returns null and Apply draws the outline instead.
    if (!HasTemplate(look)) look = asset.Hat;
    return ItemArt::TemplatePicture(look, kHatPixels, 0.34f, {0, 0.24f});
}

// A trail streams particles behind a rushing fish; its picture is that stream stopped: dots in the
// colours and sizes of the trail's own emitters, thinning towards the end.
struct Stream {
    Color color;
    float size;
};
std::vector<Stream> StreamsOf(const std::string& templateName) {
    std::vector<Stream> out;
    if (!HasTemplate(templateName)) return out;
    // The probe is built only to read its emitters' settings and is destroyed before the function
    // returns.
    GameObject* probe = Instantiate(templateName, nullptr);
    if (!probe) return out;
    for (auto* ps : probe->GetComponentsInChildren<ParticleSystem>(true)) {
        // Takes the middle of the size range: 0.2 to 0.4 gives 0.3. A maximum of 0 means a single
        // size, which then counts for both ends. The floor of 0.05 keeps tiny particles visible.
        float big = ps->main.startSizeMax > 0 ? ps->main.startSizeMax : ps->main.startSize;
        out.push_back({ps->main.startColor, std::max(0.05f, (ps->main.startSize + big) * 0.5f)});
    }
    DestroyImmediate(probe);
    return out;
}

ui::SpritePtr StreamPicture(const HatAsset& asset) {
    std::string look = asset.hatLevels.empty() ? asset.Hat : asset.hatLevels.back();
    if (!HasTemplate(look)) look = asset.Hat;
    std::vector<Stream> streams = StreamsOf(look);
    // No emitters means nothing to draw, and the modulo below needs at least one stream.
    if (streams.empty()) return nullptr;
    auto build = [streams](Transform* parent) {
        GameObject* root = GameObject::Create("stream", parent);
        constexpr int kDots = 14;
        for (int i = 0; i < kDots; ++i) {
            // The emitters take turns: with three of them, dots 0, 3, 6 and so on share the first
            // one's colour and size.
            const Stream& s = streams[static_cast<size_t>(i) % streams.size()];
            float t = static_cast<float>(i) / (kDots - 1); // 0 at the fish, 1 at the end
            // The factor falls from 1.76 at the fish to 0.64 at the end, so a particle of 0.1
            // shrinks from 0.176 to 0.064.
            float size = s.size * 1.6f * (1.1f - 0.7f * t);
            // Each emitter's dots get their own phase, which keeps the streams from lying on one
            // line.
            float wave = 0.12f * std::sin(t * 9.f + static_cast<float>(i % streams.size()));
            Color c = s.color;
            // Fades to 45% of the colour's own alpha at the last dot.
            c.a *= 1.f - 0.55f * t;
            fishart::AddSprite(root, "dot" + std::to_string(i), engine::Sprite::Circle(size), c, 15,
                               {0.95f - 1.9f * t, wave});
        }
        return root;
    };
    // At 200x90 pixels a half height of 0.45 shows one unit to each side, which just holds dot
    // centres running from 0.95 to -0.95.
    return ItemArt::Snapshot("trail:" + look, build, kTrailPixels, 0.45f, {0, 0});
}
} // namespace

namespace ItemArt {

Color Apply(ui::Image* image, ShopItemType type, const std::string& id) {
    if (!image) return Color::white();
    auto* cm = GameConfigManager::Instance();
    HatAsset* asset = nullptr;
    // An empty id, or a type other than hat and trail, leaves the asset null and ends in the faint
    // ring.
    if (cm && !id.empty()) {
        if (type == ShopItemType::Hat) asset = cm->FishAssetsConfig.FindHatAssetById(id);
        else if (type == ShopItemType::Trail) asset = cm->FishAssetsConfig.FindTrailAssetById(id);
    }
    Color color = Color(1, 1, 1, 0.35f);
    if (asset) {
        color = Color::white();
        // This tint serves the fallback polygon, which has no colours of its own.
        Color::TryParseHtml(asset->color, color);
        // The match's own look, tinted by nothing: its template carries the colours.
        ui::SpritePtr own = type == ShopItemType::Trail ? StreamPicture(*asset) : WornHatPicture(*asset);
        if (own) color = Color::white();
        image->sprite = own ? own : type == ShopItemType::Trail ? TrailPicture(asset->Img) : HatPicture(asset->Img);
    } else {
        image->sprite = NonePicture();
    }
    image->preserveAspect = true;
    image->color = color;
    return color;
}

Color OceanCover(ui::Image* disc, float d, const std::string& mapAssetId) {
    EnvironmentTemplates::OceanColors colors;
    // The default environment's colours go in first, so an id without a map asset still has a full
    // set.
    EnvironmentTemplates::ColorsOf(EnvironmentTemplates::DefaultName, colors);
    auto* cm = GameConfigManager::Instance();
    MapAsset* asset = cm ? cm->FishAssetsConfig.FindMapAssetById(mapAssetId) : nullptr;
    if (asset) EnvironmentTemplates::ColorsOf(asset->EnvPrefab, colors);
    if (!disc) return colors.surface;
    // The disc itself becomes the dark rim. At a diameter of 100 the water laid over it is 88 wide
    // and raised by 3, so the rim is 3 thick at the top and 9 at the bottom.
    disc->color = colors.deep;
    Transform* t = disc->transform();
    std::string name = asset ? asset->Img : "cover";
    auto part = [](ui::Image* image) { image->raycastTarget = false; };
    part(ScreenKit::Disc(t, name, {0, d * 0.03f}, d * 0.88f, colors.surface));
    // Light from the surface, the floor with its weed, and a few drifting pieces.
    part(ScreenKit::Panel(t, "Light", {0, d * 0.24f}, {d * 0.56f, d * 0.12f}, Color(1, 1, 1, 0.18f), d * 0.06f));
    part(ScreenKit::Panel(t, "Floor", {0, -d * 0.3f}, {d * 0.7f, d * 0.16f}, colors.floor, d * 0.08f));
    // Position and height as fractions of the diameter: at 100, the first weed stands at (-20,
    // -20) and is 22 tall.
    const Vector3 weeds[] = {{-0.2f, -0.2f, 0.22f}, {-0.12f, -0.17f, 0.3f}, {0.22f, -0.19f, 0.24f}};
    for (const Vector3& w : weeds)
        part(ScreenKit::Panel(t, "Weed", {d * w.x, d * w.y}, {d * 0.05f, d * w.z}, colors.plant, d * 0.025f));
    // Here the third number is the piece's diameter.
    const Vector3 drift[] = {{-0.18f, 0.08f, 0.07f}, {0.16f, 0.14f, 0.05f}, {0.05f, -0.02f, 0.08f}};
    for (const Vector3& p : drift) part(ScreenKit::Disc(t, "Drift", {d * p.x, d * p.y}, d * p.z, colors.drift));
    return colors.surface;
}

void FishShape(ui::Image* image, Color color) {
    if (!image) return;
    image->sprite = Shape("fish", engine::Sprite::Fish(1.f, 0.6f), {200, 120});
    image->preserveAspect = true;
    image->color = color;
}

// Steps depend on their order: the copy is moved and put on the UI layer before the camera
// renders, and the texture is fetched before the rig with its camera is destroyed.
ui::SpritePtr Snapshot(const std::string& key, const std::function<GameObject*(Transform*)>& build, Vector2 pixels,
                       float halfHeight, Vector2 centre) {
    if (!RenderDevice::active() || !Runtime::HasCurrent() || !build) return nullptr;
    static std::map<std::string, ui::SpritePtr> kept;
    // A hit counts only while its texture is valid. A null picture stored by an earlier failure,
    // or a texture lost with its device, is therefore built again.
    if (auto it = kept.find(key); it != kept.end() && it->second && it->second->texture &&
                                  it->second->texture->valid())
        return it->second;
    // Far from the play areas and from the live previews (which sit at +10000).
    GameObject* rig = GameObject::Create("[ItemArt] " + key);
    rig->transform()->SetPosition({-30000.f, -30000.f, 0});
    GameObject* copy = build(rig->transform());
    ui::SpritePtr picture;
    if (copy) {
        // The camera stays at the rig's origin, so the copy moves the opposite way: a centre of
        // (0, 0.24) puts it at y = -0.24.
        copy->transform()->SetLocalPosition({-centre.x, -centre.y, 0});
        Utils::SetLayerAllChild(copy, "UI", true);
        GameObject* eye = GameObject::Create("Camera", rig->transform());
        auto* camera = eye->AddComponent<Camera>();
        camera->SetEnabled(false); // drawn once here, never by the frame
        camera->orthographicSize = halfHeight;
        camera->backgroundColor = Color(0, 0, 0, 0);
        int uiLayer = LayerMask::NameToLayer("UI");
        // Limits the camera to the layer the copy was just put on; if there is no such layer, the
        // mask selects nothing.
        camera->cullingMask = uiLayer >= 0 ? 1 << uiLayer : 0;
        int w = std::max(8, static_cast<int>(pixels.x)), h = std::max(8, static_cast<int>(pixels.y));
        camera->targetTexture = std::make_shared<RenderTexture>(w, h);
        camera->Render();
        TextureHandle tex = camera->targetTexture->texture();
        // The sprite reports twice the pixel size, which brings it back to reference units:
        // 180x130 pixels become 360x260.
        if (tex) picture = std::make_shared<ui::Sprite>(ui::Sprite{key, {pixels.x * 2, pixels.y * 2}, tex});
    }
    DestroyImmediate(rig);
    kept[key] = picture;
    return picture;
}

ui::SpritePtr TemplatePicture(const std::string& templateName, Vector2 pixels, float halfHeight, Vector2 centre) {
    if (!HasTemplate(templateName)) return nullptr;
    return Snapshot(
        "template:" + templateName + ":" + std::to_string(static_cast<int>(pixels.x)) + "x" +
            std::to_string(static_cast<int>(pixels.y)),
        [templateName](Transform* parent) { return Instantiate(templateName, parent); }, pixels, halfHeight, centre);
}

Color RarityColor(ItemRarity rarity) {
    switch (rarity) {
    case ItemRarity::Rare: return Color::FromBytes(70, 150, 255);
    case ItemRarity::Legend: return Color::FromBytes(190, 90, 240);
    case ItemRarity::Limited: return Color::FromBytes(255, 170, 40);
    default: return Color::FromBytes(150, 170, 190);
    }
}

// Alpha 235 of 255 lets a little of what lies behind the cell show through.
Color RarityBackground(ItemRarity rarity, Color normal) {
    switch (rarity) {
    case ItemRarity::Rare: return Color::FromBytes(16, 48, 96, 235);
    case ItemRarity::Legend: return Color::FromBytes(52, 26, 86, 235);
    case ItemRarity::Limited: return Color::FromBytes(86, 52, 14, 235);
    default: return normal;
    }
}

} // namespace ItemArt
