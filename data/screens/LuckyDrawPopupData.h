#pragma once
#include <functional>
#include <string>

#include "engine/core/Fields.h"

// One entry of the lucky-draw dial, and the bonus taken from it.
struct LuckyDrawBonusData {
    std::string type;   // "coin" or "fish"
    float value = 0;    // the multiplier
    int baseAmount = 0; // the amount multiplied
    int total() const { return static_cast<int>(value * static_cast<float>(baseAmount)); }
    // What the bonus pays on top of the amount the match already paid: the line a player reads.
    int added() const { return total() > baseAmount ? total() - baseAmount : 0; }
    RB_FIELDS(type, value, baseAmount)
};

// What a match earned, and who hears of the bonus.
struct LuckyDrawPopupData {
    int earnedCoin = 0;
    int earnedFish = 0;
    std::function<void(const LuckyDrawBonusData&)> OnGetBonus;
};
