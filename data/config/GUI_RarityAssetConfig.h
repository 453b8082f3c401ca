#pragma once
#include <string>
#include <vector>

#include "data/config/ShopItem.h"
#include "engine/core/Fields.h"

// Backgrounds and tags of shop cells by rarity.
class GUI_RarityAssetConfig {
public:
    class RarityAsset {
    public:
        ItemRarity rarity = ItemRarity::Normal;
        std::string background; // sprite name
        std::string tag;        // sprite name
        std::string color = "#FFFFFF";
        RB_FIELDS(rarity, background, tag, color)
    };

    std::vector<RarityAsset> rarityAssets;

    // Null when the rarity has no entry.
    const RarityAsset* GetByRarity(ItemRarity rarity) const {
        for (const auto& a : rarityAssets)
            if (a.rarity == rarity) return &a;
        return nullptr;
    }

    RB_FIELDS(rarityAssets)
};
