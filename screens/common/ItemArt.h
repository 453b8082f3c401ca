#pragma once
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
} // namespace ItemArt
