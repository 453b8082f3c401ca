#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Json.h"

// The progression track's asset. This is the minimal form the save record needs (reward records
// and the reward type names); the progression manager's issue completes it.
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
};
