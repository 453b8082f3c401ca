#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "data/config/BotConfig.h"
#include "data/config/FishAssetsConfig.h"
#include "data/config/FishDataConfig.h"
#include "data/config/GUI_RarityAssetConfig.h"
#include "data/config/GamePlayConfig.h"
#include "data/config/MiniGameLeveConfig.h"
#include "data/config/ScaleConfig.h"
#include "data/config/SevenDayRewardConfig.h"
#include "data/battlepass/XmasBattlePassConfig.h"
#include "data/progression/ProgressionConfig.h"
#include "framework/Utils/SingletonMono.h"

// The one way to the configuration assets. Loads the authored assets from assets/config on Awake;
// the developer panel may override fish data and match tuning through the preference store.
class GameConfigManager : public SingletonMono<GameConfigManager> {
public:
    // Made and destroyed in the .cpp: every config record is built and torn down there, not in
    // every file that reaches the manager.
    GameConfigManager();
    ~GameConfigManager() override;

    static inline const std::string GamePlayConfigKey = "GamePlayConfigKey";
    static inline const std::string FishDataConfigKey = "FishDataConfigKey";

    ::GamePlayConfig GamePlayConfig;
    ::BotLevelConfig BotLevelConfig;
    ::FishDataConfig FishDataConfig;
    ::FishAssetsConfig FishAssetsConfig;
    FlagAssetConfig FlagAssetsConfig;
    ::BotNameConfig BotNameConfig;
    ::ScaleConfig ScaleConfig;
    ::MiniGameLeveConfig MiniGameLeveConfig;
    GUI_RarityAssetConfig gui_RarityAssetConfig;
    // Held here for the seven-day screen.
    ::SevenDayRewardConfig SevenDayRewardConfig;
    ::XmasBattlePassConfig XmasBattlePassConfig;
    // The progression track in use, held by the progression manager.
    const ::ProgressionConfig& ProgressionConfig() const;

    // Native-ad settings. The unit id is configuration: the ad settings (assets/configs/ads.json)
    // write it here when they are read.
    struct NativeAdConfig {
        static inline float NativeAdsRefresh = 15;
        static inline bool IsInited = true;
        static inline std::string NativeAdId;
        static bool EnableNativeAd() { return true; }
    };

    void Awake() override;

    // Reads every authored asset of `dir` (assets/config); false when one is missing or unreadable
    // (that asset keeps its previous value).
    bool LoadAuthored(const std::filesystem::path& dir);
    static std::filesystem::path AuthoredDir();
    bool IsLoaded() const { return loaded_; }

    // Shorthands over the fish data.
    std::optional<FishData> GetFishById(const std::string& id) const { return FishDataConfig.GetFishById(id); }
    std::optional<FishData> GetBossById(const std::string& id) const { return FishDataConfig.GetBossById(id); }
    FishData* GetFishShopById(const std::string& id) { return FishDataConfig.GetFishShopById(id); }
    MapData* GetMapById(const std::string& id) { return FishDataConfig.GetMapById(id); }
    bool HasFish(const std::string& id) const { return FishDataConfig.HasFish(id); }
    bool HasHat(const std::string& id) const { return FishDataConfig.HasHat(id); }
    bool HasTrail(const std::string& id) const { return FishDataConfig.HasTrail(id); }
    bool HasMap(const std::string& id) const { return FishDataConfig.HasMap(id); }

    void Init() {}
    // Replace the held asset by the stored override, when one is stored and sound.
    void LoadGamePlayConfig();
    void LoadFishDataConfig();
    void SaveGamePlayConfig();
    void SaveFishDataConfig();

private:
    // Wires the run-time links between assets after a load.
    void Link();
    bool loaded_ = false;
};
