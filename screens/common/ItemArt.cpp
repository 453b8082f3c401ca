#include "screens/common/ItemArt.h"

#include "data/config/GameConfigManager.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Renderers.h"
#include "match/arena/EnvironmentTemplates.h"
#include "screens/common/ScreenKit.h"

using namespace engine;

namespace {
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
} // namespace

namespace ItemArt {

Color Apply(ui::Image* image, ShopItemType type, const std::string& id) {
    if (!image) return Color::white();
    auto* cm = GameConfigManager::Instance();
    HatAsset* asset = nullptr;
    if (cm && !id.empty()) {
        if (type == ShopItemType::Hat) asset = cm->FishAssetsConfig.FindHatAssetById(id);
        else if (type == ShopItemType::Trail) asset = cm->FishAssetsConfig.FindTrailAssetById(id);
    }
    Color color = Color(1, 1, 1, 0.35f);
    if (asset) {
        color = Color::white();
        Color::TryParseHtml(asset->color, color);
        image->sprite = type == ShopItemType::Trail ? TrailPicture(asset->Img) : HatPicture(asset->Img);
    } else {
        image->sprite = NonePicture();
    }
    image->preserveAspect = true;
    image->color = color;
    return color;
}

Color OceanCover(ui::Image* disc, float d, const std::string& mapAssetId) {
    EnvironmentTemplates::OceanColors colors;
    EnvironmentTemplates::ColorsOf(EnvironmentTemplates::DefaultName, colors);
    auto* cm = GameConfigManager::Instance();
    MapAsset* asset = cm ? cm->FishAssetsConfig.FindMapAssetById(mapAssetId) : nullptr;
    if (asset) EnvironmentTemplates::ColorsOf(asset->EnvPrefab, colors);
    if (!disc) return colors.surface;
    disc->color = colors.deep;
    Transform* t = disc->transform();
    std::string name = asset ? asset->Img : "cover";
    auto part = [](ui::Image* image) { image->raycastTarget = false; };
    part(ScreenKit::Disc(t, name, {0, d * 0.03f}, d * 0.88f, colors.surface));
    // Light from the surface, the floor with its weed, and a few drifting pieces.
    part(ScreenKit::Panel(t, "Light", {0, d * 0.24f}, {d * 0.56f, d * 0.12f}, Color(1, 1, 1, 0.18f), d * 0.06f));
    part(ScreenKit::Panel(t, "Floor", {0, -d * 0.3f}, {d * 0.7f, d * 0.16f}, colors.floor, d * 0.08f));
    const Vector3 weeds[] = {{-0.2f, -0.2f, 0.22f}, {-0.12f, -0.17f, 0.3f}, {0.22f, -0.19f, 0.24f}};
    for (const Vector3& w : weeds)
        part(ScreenKit::Panel(t, "Weed", {d * w.x, d * w.y}, {d * 0.05f, d * w.z}, colors.plant, d * 0.025f));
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

Color RarityColor(ItemRarity rarity) {
    switch (rarity) {
    case ItemRarity::Rare: return Color::FromBytes(70, 150, 255);
    case ItemRarity::Legend: return Color::FromBytes(190, 90, 240);
    case ItemRarity::Limited: return Color::FromBytes(255, 170, 40);
    default: return Color::FromBytes(150, 170, 190);
    }
}

Color RarityBackground(ItemRarity rarity, Color normal) {
    switch (rarity) {
    case ItemRarity::Rare: return Color::FromBytes(16, 48, 96, 235);
    case ItemRarity::Legend: return Color::FromBytes(52, 26, 86, 235);
    case ItemRarity::Limited: return Color::FromBytes(86, 52, 14, 235);
    default: return normal;
    }
}

} // namespace ItemArt
