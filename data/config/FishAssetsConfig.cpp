/*
 * Looks up and randomly picks cosmetic, fish and map assets, and resolves country codes to flag
 * sprites. The finders share one linear, case-insensitive search that yields a pointer into the
 * config's own vectors, or null. Such a pointer stays owned by the config and goes stale if its
 * vector is resized. FindAsset chooses the finder from the shop item type.
 */
#include "data/config/FishAssetsConfig.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "framework/Utils/Development.h"

namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // The size test must come first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

template <class T>
T* FindIgnoreCase(std::vector<T>& list, const std::string& id) {
    // The first match wins, so a later asset whose id differs only in case is never found.
    for (auto& a : list)
        if (EqualsIgnoreCase(a.Id, id)) return &a;
    return nullptr;
}

template <class T>
T* RandomOf(std::vector<T>& list) {
    // Leaves no index to draw from an empty list; callers get null.
    if (list.empty()) return nullptr;
    return &list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

} // namespace

FishAsset* FishAssetsConfig::FindFishAssetById(const std::string& id) { return FindIgnoreCase(FishAssets, id); }
FishAsset* FishAssetsConfig::FindBossAssetById(const std::string& id) { return FindIgnoreCase(BossAssets, id); }
MapAsset* FishAssetsConfig::FindMapAssetById(const std::string& id) { return FindIgnoreCase(MapAssets, id); }
GoldenFishAsset* FishAssetsConfig::FindGoldenFishAssetFromId(const std::string& id) {
    return FindIgnoreCase(GoldenFishAssets, id);
}

HatAsset* FishAssetsConfig::FindHatAssetById(const std::string& id) {
    // An empty id returns null without the log below, unlike an id that is unknown.
    if (id.empty()) return nullptr;
    if (HatAsset* h = FindIgnoreCase(HatAssets, id)) return h;
    Development::Log("cannot find hat with id: " + id);
    return nullptr;
}

HatAsset* FishAssetsConfig::FindTrailAssetById(const std::string& id) {
    if (id.empty()) return nullptr;
    if (HatAsset* t = FindIgnoreCase(TrailAssets, id)) return t;
    // A missing trail is logged as an error, a missing hat only through the development log.
    engine::Debug::LogError("cannot find trail with id: " + id);
    return nullptr;
}

FishAsset* FishAssetsConfig::RandomFishAsset() { return RandomOf(FishAssets); }
HatAsset* FishAssetsConfig::RandomHatAsset() { return RandomOf(HatAssets); }
HatAsset* FishAssetsConfig::RandomTrailAsset() { return RandomOf(TrailAssets); }

AssetBase* FishAssetsConfig::FindAsset(const std::string& id, ShopItemType type) {
    if (id.empty()) return nullptr;
    switch (type) {
    case ShopItemType::Fish: return FindFishAssetById(id);
    case ShopItemType::Hat: return FindHatAssetById(id);
    case ShopItemType::Map: return FindMapAssetById(id);
    case ShopItemType::Trail: return FindTrailAssetById(id);
    // Bosses and golden fish have no case here and need their own finders.
    default: return nullptr;
    }
}

// Only reports assets lacking a body or sprite; nothing is removed. Maps and golden fish are not
// checked.
void FishAssetsConfig::CheckFishAssetNull() const {
    for (const auto& f : FishAssets)
        if (f.Body.empty()) engine::Debug::Log("fish.Body is NULL: " + f.Id);
    for (const auto& b : BossAssets)
        if (b.Body.empty()) engine::Debug::Log("boss.Body is NULL: " + b.Id);
    for (const auto& h : HatAssets)
        if (h.Hat.empty()) engine::Debug::Log("hat.Hat is NULL: " + h.Id);
    for (const auto& t : TrailAssets)
        if (t.Hat.empty()) engine::Debug::Log("trail is NULL: " + t.Id);
    engine::Debug::Log("DONE!");
}

std::string FlagAssetConfig::GetSpriteByCountryCode(const std::string& countryCode,
                                                    const std::string& defaultCountry) const {
    // Two passes let the requested code win even when the default stands earlier in the list. The
    // match is case-sensitive: "us" does not find "US". With neither present the result is empty.
    for (const auto& s : FlagSprites)
        if (s == countryCode) return s;
    for (const auto& s : FlagSprites)
        if (s == defaultCountry) return s;
    return "";
}

std::string FlagAssetConfig::GetRandomCountryCode() const {
    if (FlagSprites.empty()) return "";
    return FlagSprites[engine::Random::Range(0, static_cast<int>(FlagSprites.size()))];
}
