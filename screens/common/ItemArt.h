#pragma once
#include <functional>
#include <string>

#include "data/config/ShopItem.h"
#include "engine/ui/Graphic.h"

// Pictures of hats and trails for screens, drawn from their asset records (shape by kind, tint
// from the asset's colour), and the rarity colours the item cells share.
namespace ItemArt {
// Puts the item's picture on `image` and returns its colour; an item without an asset shows the
// "none" picture.
engine::Color Apply(engine::ui::Image* image, ShopItemType type, const std::string& id);
engine::Color RarityColor(ItemRarity rarity);
// The cell background of a rarity (Normal keeps `normal`).
engine::Color RarityBackground(ItemRarity rarity, engine::Color normal);

// An ocean's cover, drawn from its map asset (`Img` names the picture, the environment gives its
// colours): water, sea floor, weed and drifting pieces inside `disc`, a disc of `diameter` reference
// units. Returns the water colour (the plain blue of the first ocean for an unknown asset).
engine::Color OceanCover(engine::ui::Image* disc, float diameter, const std::string& mapAssetId);
// A fish seen from the side, facing right, in `color`.
void FishShape(engine::ui::Image* image, engine::Color color);

// A picture of what `build` makes under the given parent, drawn by the match's own renderers: the
// objects are built once far from every play area, a camera of its own draws them into a texture
// of `pixels` (frame `halfHeight` world units high around `centre`), and they are removed at once.
// Kept by `key` until the render device changes. None without a render device or when `build`
// makes nothing.
engine::ui::SpritePtr Snapshot(const std::string& key, const std::function<engine::GameObject*(engine::Transform*)>& build,
                               engine::Vector2 pixels, float halfHeight, engine::Vector2 centre);
// The same for a registered template (a fish body, a hat as the match wears it).
engine::ui::SpritePtr TemplatePicture(const std::string& templateName, engine::Vector2 pixels, float halfHeight,
                                      engine::Vector2 centre);
} // namespace ItemArt
