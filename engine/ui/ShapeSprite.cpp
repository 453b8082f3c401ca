#include "engine/ui/ShapeSprite.h"

#include <map>
#include <tuple>

#include "engine/render/Draw2D.h"
#include "engine/render/Renderers.h"

namespace engine::ui {
namespace {
// Shapes are rasterised at a quarter of the reference size: within the rasteriser's 512-texel bound
// for every panel we draw, and sharp enough at 540x960.
constexpr float kUnitsPerRef = 1.f / 256.f;
} // namespace

SpritePtr ShapeSprite(const std::string& kind, Vector2 size, float radius) {
    if (!RenderDevice::active()) return nullptr;
    using Key = std::tuple<std::string, int, int, int, int>;
    static std::map<Key, SpritePtr> cache;
    Key key{kind, static_cast<int>(size.x), static_cast<int>(size.y), static_cast<int>(radius),
            RenderDevice::generation()};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<engine::Sprite> shape =
        kind == "disc"
            ? engine::Sprite::Ellipse(size.x * kUnitsPerRef, size.y * kUnitsPerRef)
            : engine::Sprite::RoundedRect(size.x * kUnitsPerRef, size.y * kUnitsPerRef, radius * kUnitsPerRef);
    TextureHandle texture = shape ? shape->texture() : nullptr;
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>(Sprite{kind, size, texture});
    cache[key] = sprite;
    return sprite;
}

} // namespace engine::ui
