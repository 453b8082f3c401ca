#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

// The player's battle-pass state inside the save record.
class UserXmasBattlePassData {
public:
    static constexpr int32_t MAX_ENERGY = 150;
    static constexpr int32_t ENERGY_REGEN = 50;
    static constexpr double REGEN_HOURS = 3.0;

    int32_t CurrentFish = 0;
    int32_t _curentEnergy = MAX_ENERGY;
    int32_t MaxEnergy = MAX_ENERGY;
    int32_t unlockedLevel = 0;
    std::vector<int32_t> receivedLevel;
    int32_t outOfEneryPlayCount = 0;
    // UTC start of the running regeneration period, "MM/dd/yyyy HH:mm:ss".
    std::string lastTimeRegenEnergy;

    // Energy after regeneration; may move the stored energy and the period start.
    int32_t CurentEnergy();
    bool IsReceivedReward(int level, bool isPremium) const;
    void ClaimRewardLevel(int level, bool isPremium);

    RB_FIELDS(CurrentFish, _curentEnergy, MaxEnergy, unlockedLevel, receivedLevel, outOfEneryPlayCount,
              lastTimeRegenEnergy)
};
