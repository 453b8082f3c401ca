#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/progression/ProgressionConfig.h"

// One level of the battle pass; a level may appear once per track.
class BattlePassProgression : public ProgressionConfig::Progression {
public:
    bool Premium = false;
    std::string Action;
    RB_FIELDS_BASE(ProgressionConfig::Progression, Premium, Action)
};

// The battle pass's levels and the pictures of its reward kinds (sprite names).
class XmasBattlePassConfig {
public:
    std::vector<BattlePassProgression> progressions;
    std::string goldView;
    std::string mysteryView;
    std::string energyView;
    std::string noAds;
    std::string x2Coin;
    std::string randomFish;
    std::string fishBone;
    int32_t maxLevel = 0;
    int32_t rewardEnergyByAd = 25;

    // Null when the track has no such level.
    const BattlePassProgression* GetLevel(int level, bool premium) const {
        for (const auto& p : progressions)
            if (p.Level == level && p.Premium == premium) return &p;
        return nullptr;
    }

    // Replaces the levels with a tab-separated table, one level per line: Level, FishToNextLevel,
    // Type, UnlockId, FreeCoin (empty: 0), Premium ("1"), an unread cell, Action. maxLevel rises to
    // the highest level read, never lowers. A row with fewer than 8 cells or a non-number in a number
    // cell is an error: it is described in `error` and nothing changes. A line feed that ends the
    // text closes the last row (no empty row after it).
    bool ImportLevelTable(const std::string& text, std::string* error = nullptr);
    // The developer's import: the table on the clipboard; logs what went wrong.
    bool ImportLevelTableFromClipboard();

    RB_FIELDS(progressions, goldView, mysteryView, energyView, noAds, x2Coin, randomFish, fishBone, maxLevel,
              rewardEnergyByAd)
};
