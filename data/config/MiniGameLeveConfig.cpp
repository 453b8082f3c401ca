/*
 * Finds a mini-game's level record and turns its unlock kind and value into a sprite name or a
 * shop item. The game name selects one of three level lists, then the level id is matched exactly
 * within it. GetSprite and GetShopUnlockItem go through the manager's held configs, so they come
 * back empty or null while no manager exists.
 */
#include "data/config/MiniGameLeveConfig.h"

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"

namespace {

// Matches the lower-case id field of level records; the first of any duplicates wins.
template <class T>
T* FindById(std::vector<T>& list, const std::string& id) {
    for (auto& l : list)
        if (l.id == id) return &l;
    return nullptr;
}

GameConfigManager* Manager() { return GameConfigManager::Instance(); }

} // namespace

MiniGameLeveConfig::MiniGameLevelConfig* MiniGameLeveConfig::GetLevelConfig(const std::string& minigame,
                                                                            const std::string& level) {
    engine::Debug::Log("GetLevelConfig: " + minigame + " -- " + level);
    if (minigame == MiniGame5) return FindById(levels, level);
    if (minigame == MiniGame7) return FindById(miniGame7LevelConfigs, level);
    // Any name other than the two tested above ends up here, so a misspelled game searches this
    // list instead of being rejected.
    return FindById(miniGame6LevelConfigs, level);
}

MiniGameLeveConfig::LevelConfig* MiniGameLeveConfig::GetLevelConfig(const std::string& id) {
    return FindById(levels, id);
}

MiniGameLeveConfig::MiniGame6LevelConfig* MiniGameLeveConfig::MiniGame6_GetLevelConfig(const std::string& id) {
    return FindById(miniGame6LevelConfigs, id);
}

MiniGameLeveConfig::MiniGame7LevelConfig* MiniGameLeveConfig::MiniGame7_GetLevelConfig(const std::string& id) {
    return FindById(miniGame7LevelConfigs, id);
}

std::pair<std::optional<std::string>, std::optional<std::string>> MiniGameLeveConfig::ParseMiniGameId(
    const std::string& unlockId) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = unlockId.find('_', start);
        // The piece is stored before the end test, so the text after the last underscore is kept
        // and even an empty id yields one part.
        parts.push_back(unlockId.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    // Without an underscore both halves are nullopt. "a_b_c" gives a and b and drops c, while "_5"
    // gives an empty first half, which GetSprite and GetShopUnlockItem turn away.
    if (parts.size() < 2) return {std::nullopt, std::nullopt};
    return {parts[0], parts[1]};
}

std::string MiniGameLeveConfig::GetSprite(const std::string& type, const std::string& level) {
    if (type.empty() || level.empty()) return "";
    GameConfigManager* mgr = Manager();
    if (!mgr) return "";
    MiniGameLevelConfig* cfg = mgr->MiniGameLeveConfig.GetLevelConfig(type, level);
    if (!cfg) return "";
    auto& assets = mgr->FishAssetsConfig;
    std::string kind = cfg->UnlockType();
    std::string value = cfg->UnlockValue();
    if (kind == "Fish") {
        FishAsset* a = assets.FindFishAssetById(value);
        if (!a) return "";
        // A custom image takes precedence; the plain one is used when none is set.
        return a->ImgCustom.empty() ? a->Img : a->ImgCustom;
    }
    if (kind == "Hat") {
        HatAsset* a = assets.FindHatAssetById(value);
        return a ? a->Img : "";
    }
    if (kind == "Trail") {
        HatAsset* a = assets.FindTrailAssetById(value);
        return a ? a->Img : "";
    }
    return "";
}

// The result points into the manager's fish data, so loading a fish data override invalidates it.
ShopItem* MiniGameLeveConfig::GetShopUnlockItem(const std::string& type, const std::string& level) {
    if (type.empty() || level.empty()) return nullptr;
    GameConfigManager* mgr = Manager();
    if (!mgr) return nullptr;
    MiniGameLevelConfig* cfg = mgr->MiniGameLeveConfig.GetLevelConfig(type, level);
    if (!cfg) return nullptr;
    // Ids compare exactly here but ignore case in GetSprite, so a value differing only in case can
    // have a sprite and still no shop item.
    auto& data = mgr->FishDataConfig;
    std::string kind = cfg->UnlockType();
    std::string value = cfg->UnlockValue();
    if (kind == "Fish") {
        FishData* f = data.GetFishShopById(value);
        return f ? &f->ShopData : nullptr;
    }
    if (kind == "Hat") {
        HatData* h = data.GetHatShopById(value);
        return h ? &h->ShopData : nullptr;
    }
    if (kind == "Trail") {
        TrailData* t = data.GetTrailShopById(value);
        return t ? &t->ShopData : nullptr;
    }
    // An unknown kind is logged here, whereas GetSprite returns an empty name silently.
    engine::Debug::LogError("Unlock type not handle: " + kind);
    return nullptr;
}
