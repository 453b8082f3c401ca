#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"

// Turns a fish's points into its level and its size.
class ScaleConfig {
public:
    class ScaleData {
    public:
        int32_t point = 0;
        float scale = 0; // percent
        RB_FIELDS(point, scale)
    };

    float baseScale = 1;
    std::vector<int32_t> levelByScales; // point threshold per level, ascending, level 0 first
    std::vector<ScaleData> Scales;      // ascending by point

    int32_t GetScalePointByLevel(int level) const;
    int GetLevel(int point) const;
    float GetScale(int point) const;

    RB_FIELDS(baseScale, levelByScales, Scales)
};
