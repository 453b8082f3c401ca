#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/progression/ProgressionConfig.h"

// One level of the battle pass.
class BattlePassProgression : public ProgressionConfig::Progression {
public:
    bool Premium = false;
    std::string Action;
    RB_FIELDS_BASE(ProgressionConfig::Progression, Premium, Action)
};

// The battle pass's levels. Minimal form (what the save service reads); the battle-pass issue
// completes it with the reward pictures.
class XmasBattlePassConfig {
public:
    std::vector<BattlePassProgression> progressions;
    int32_t maxLevel = 0;
    int32_t rewardEnergyByAd = 25;
    RB_FIELDS(progressions, maxLevel, rewardEnergyByAd)
};
