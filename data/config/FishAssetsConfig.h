#pragma once
#include <string>
#include <vector>

#include "data/config/AssetBase.h"
#include "data/config/ShopItem.h"
#include "engine/core/Fields.h"

// What the game shows. Lookups by id ignore letter case.
class FishAssetsConfig {
public:
    std::vector<FishAsset> FishAssets; // also the pool of random bots
    std::vector<FishAsset> BossAssets;
    std::vector<HatAsset> HatAssets;
    std::vector<HatAsset> TrailAssets;
    std::vector<MapAsset> MapAssets;
    std::vector<GoldenFishAsset> GoldenFishAssets;
    std::vector<GoldenFishAsset> MinigameFishAssets; // entry 0 serves the in-match mini-game

    // Null when none.
    FishAsset* FindFishAssetById(const std::string& id);
    FishAsset* FindBossAssetById(const std::string& id);
    MapAsset* FindMapAssetById(const std::string& id);
    GoldenFishAsset* FindGoldenFishAssetFromId(const std::string& id);
    HatAsset* FindHatAssetById(const std::string& id);
    HatAsset* FindTrailAssetById(const std::string& id);

    // Null when the list is empty.
    FishAsset* RandomFishAsset();
    HatAsset* RandomHatAsset();
    HatAsset* RandomTrailAsset();

    // The asset of an item kind, when it is a T; null otherwise.
    template <class T>
    T* GetAsset(const std::string& id, ShopItemType type) {
        AssetBase* found = FindAsset(id, type);
        return dynamic_cast<T*>(found);
    }
    AssetBase* FindAsset(const std::string& id, ShopItemType type);

    // Developer check: logs assets without a body or hat template.
    void CheckFishAssetNull() const;

    RB_FIELDS(FishAssets, BossAssets, HatAssets, TrailAssets, MapAssets, GoldenFishAssets, MinigameFishAssets)
};

// Flag sprites by name; each name is an upper-case two-letter country code.
class FlagAssetConfig {
public:
    std::vector<std::string> FlagSprites;

    // The sprite named exactly `countryCode`, else `defaultCountry`, else empty.
    std::string GetSpriteByCountryCode(const std::string& countryCode, const std::string& defaultCountry) const;
    // Empty when no flag is authored.
    std::string GetRandomCountryCode() const;

    RB_FIELDS(FlagSprites)
};

class FishTexture {
public:
    std::string ID;
    std::string FishBody;
    std::string FishHead;
    RB_FIELDS(ID, FishBody, FishHead)
};

class FishTextureConfig {
public:
    std::vector<FishTexture> ListFishTexture;
    RB_FIELDS(ListFishTexture)
};
