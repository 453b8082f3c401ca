#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/progression/ProgressionConfig.h"

// The player's current step on the progression track, kept in the save record.
class ProgressionUserInfo {
public:
    int32_t Last = 0;
    int32_t Current = 0;
    int32_t Target = 0;
    std::vector<ProgressionConfig::Reward> rewards;

    // Type and value of the first reward; empty without rewards.
    std::string Type() const { return rewards.empty() ? std::string() : rewards.front().type; }
    std::string UnlockId() const { return rewards.empty() ? std::string() : rewards.front().value; }
    // Amount of the first coin reward; 0 when there is none or it is not a whole number.
    int32_t FreeCoin() const;

    RB_FIELDS(Last, Current, Target, rewards)
};
