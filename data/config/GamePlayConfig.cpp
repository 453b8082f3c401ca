/*
 * Reads the level and combo tables of the match tuning, clamping out-of-range input to the nearest
 * entry. Empty tables are logged and answered with a fallback, so callers get a usable value.
 */
#include "data/config/GamePlayConfig.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace {
constexpr int32_t kFallbackFishPoint = 50;
}

const std::vector<BotSpawnConfig::BotSpawnRule>& BotSpawnConfig::GetBotSpawnRuleByLevel(int level) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<BotSpawnRule> kNoRules;
    if (SpawnRulesByLevels.empty()) {
        engine::Debug::LogWarning("[BotSpawnConfig] no spawn rule levels authored, level " + std::to_string(level) +
                                  " spawns nothing");
        return kNoRules;
    }
    int last = static_cast<int>(SpawnRulesByLevels.size()) - 1;
    // With three levels authored, level 7 reads entry 2 and level -1 reads entry 0.
    return SpawnRulesByLevels[std::clamp(level, 0, last)].rules;
}

int32_t GamePlayConfig::GetFishPointFromCombo(int curCombo) const {
    const auto& points = ComboInfo.PointPerCombo;
    if (points.empty()) {
        engine::Debug::LogError("[GamePlayConfig] combo point table is empty, using " +
                                std::to_string(kFallbackFishPoint));
        return kFallbackFishPoint;
    }
    int last = static_cast<int>(points.size()) - 1;
    // Combo 1 is the first entry; 0 and below read it too.
    int index = curCombo <= 0 ? 0 : std::min(curCombo - 1, last);
    return points[index];
}

// Equals the points of combo 1.
int32_t GamePlayConfig::GetFishPointWhenGenerator() const {
    if (ComboInfo.PointPerCombo.empty()) {
        engine::Debug::LogError("Null here");
        return kFallbackFishPoint;
    }
    return ComboInfo.PointPerCombo[0];
}
