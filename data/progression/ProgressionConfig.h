#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

class FishAssetsConfig;

// The progression track's asset: the steps in track order.
class ProgressionConfig {
public:
    static inline const std::string FishType = "Fish";
    static inline const std::string HatType = "Hat";
    static inline const std::string TrailType = "Trail";
    static inline const std::string OceanType = "Ocean";
    static inline const std::string MiniGame = "MiniGame";
    static inline const std::string Coin = "Coin";

    class Reward {
    public:
        std::string type;
        std::string value;
        RB_FIELDS(type, value)
    };

    // Older single-reward step; base of the battle-pass levels.
    class Progression {
    public:
        int32_t Level = 0;
        int32_t FishToNextLevel = 0;
        std::string Type;
        std::string UnlockId;
        int32_t FreeCoin = 0;
        RB_FIELDS(Level, FishToNextLevel, Type, UnlockId, FreeCoin)
    };

    class ProgressionV2 {
    public:
        int32_t Level = 0;
        int32_t FishToNextLevel = 0;
        std::vector<Reward> rewards;

        // Letter case is ignored.
        bool HasRewardValue(const std::string& v) const;
        bool HasRewardType(const std::string& v) const;

        RB_FIELDS(Level, FishToNextLevel, rewards)
    };

    std::vector<ProgressionV2> progressions;
    // Item visuals, used by the authoring checks only; not part of the stored asset.
    FishAssetsConfig* fishAssetsConfig = nullptr;

    int Count() const { return static_cast<int>(progressions.size()); }
    // Null when none.
    const ProgressionV2* GetProgressionByLevel(int level) const;
    const ProgressionV2* GetProgressionByIndex(int index) const;
    const ProgressionV2* GetProgressionByUnlockId(const std::string& unlockId) const;
    bool IsInProgression(const std::string& id) const;

    // Authoring checks: fix the letter case of item ids from the visuals, log the ones missing.
    bool ValidateReward(Reward& reward) const;
    void CheckAllId(std::vector<ProgressionV2>& list) const;

    RB_FIELDS(progressions)
};
