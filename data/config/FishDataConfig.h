#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonFwd.h"

// Item data records and their lookups. Ids compare exactly here (the visual assets ignore case).
class FishDataConfig {
public:
    // In the .cpp: the stored rewards are JSON values, which this header only names.
    FishDataConfig();
    ~FishDataConfig();
    FishDataConfig(const FishDataConfig&);
    FishDataConfig(FishDataConfig&&) noexcept;
    FishDataConfig& operator=(const FishDataConfig&);
    FishDataConfig& operator=(FishDataConfig&&) noexcept;

    std::vector<FishData> FishDatas; // shop order; entry 0 is a new save's fish
    std::vector<LegendaryFishData> LegendaryFishDatas;
    std::vector<HatData> HatDatas;
    std::vector<TrailData> TrailDatas;
    std::vector<FishData> BossDatas;
    std::vector<MapData> MapDatas; // entry 0 is the default and fallback map
    FishData CloneSmallBoss;
    std::vector<MiniFishData> MiniFishDatas;
    FishBulletData playerBulletData;
    std::string TutorialHat = "turban";
    std::string TutorialTrail = "trail_ice";
    // Progression rewards in their stored form; the progression layer reads them.
    std::vector<engine::json::Json> tutorailRewards;

    // Copies: a match may change its own record.
    std::optional<FishData> GetFishById(const std::string& id) const;
    std::optional<FishData> GetBossById(const std::string& id) const;
    // The configured records themselves; null when none.
    FishData* GetFishShopById(const std::string& id);
    int GetFishIndexById(const std::string& id) const;
    LegendaryFishData* GetLegendaryFishById(const std::string& id);
    LegendaryFishData* GetLegendaryFishByForm(LegendaryFormType form);
    HatData* GetHatShopById(const std::string& id);
    TrailData* GetTrailShopById(const std::string& id);
    MiniFishData* GetMiniFishById(const std::string& id);
    // Falls back to the first map (logged); null only when no map is authored.
    MapData* GetMapById(const std::string& id);

    bool HasMap(const std::string& id) const;
    bool HasHat(const std::string& id) const;
    bool HasTrail(const std::string& id) const;
    bool HasFish(const std::string& id) const; // fish or legendary fish

    std::optional<FishData> RandomFish() const;
    std::optional<FishData> RandomBoss() const;
    LegendaryFishData* RandomLegendaryFish();
    MiniFishData* GetMiniFishRandom();
    std::vector<std::string> GetFishTutorial() const;
    const FishBulletData& GetFishBulletData(const std::string& id) const { return playerBulletData; }

    // Developer tool: shop names of fish and hats, upper-cased, to the clipboard.
    std::string CopyAllFishAndHatName() const;
    // Items that the progression track hands out become Progression unlocks (in memory only).
    // Returns whether anything changed.
    bool CheckAssetInProgression(const std::function<bool(const std::string&)>& isInProgression);

    RB_FIELDS(FishDatas, LegendaryFishDatas, HatDatas, TrailDatas, BossDatas, MapDatas, CloneSmallBoss, MiniFishDatas,
              playerBulletData, TutorialHat, TutorialTrail, tutorailRewards)
};
