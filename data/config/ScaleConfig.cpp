/*
 * Converts points to a level through a list of thresholds, and points to a size through a curve of
 * percentages joined by straight lines. Both tables must be ascending, since the searches stop at
 * the first entry above the given points. Missing data gives a usable default and a warning.
 */
#include "data/config/ScaleConfig.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"

int32_t ScaleConfig::GetScalePointByLevel(int level) const {
    if (levelByScales.empty()) {
        engine::Debug::LogWarning("[ScaleConfig] no level thresholds authored, level " + std::to_string(level) +
                                  " starts at 0 points");
        return 0;
    }
    // Levels outside the table take its nearest end: with three thresholds, level 7 reads entry 2
    // and level -1 reads entry 0.
    int last = static_cast<int>(levelByScales.size()) - 1;
    return levelByScales[std::clamp(level, 0, last)];
}

// The last threshold not above the points wins: with 0, 10, 30, a fish of 15 points is level 1.
// Points below the first threshold, or an empty table, give level 0.
int ScaleConfig::GetLevel(int point) const {
    int level = 0;
    for (size_t i = 0; i < levelByScales.size(); ++i) {
        if (levelByScales[i] > point) break;
        level = static_cast<int>(i);
    }
    return level;
}

float ScaleConfig::GetScale(int point) const {
    const auto& s = Scales;
    if (s.empty()) {
        engine::Debug::LogWarning("[ScaleConfig] no scale curve authored, using the base scale");
        return baseScale;
    }
    // Handled before the search, so the loop below is sure to find a segment whose end lies above
    // the points.
    if (point >= s.back().point) return baseScale * s.back().scale / 100.0f;
    if (s.size() < 2) {
        // A single point: everything below it keeps that point's size.
        engine::Debug::LogWarning("[ScaleConfig] scale curve has one point only");
        return baseScale * s[0].scale / 100.0f;
    }
    const ScaleData* lo = &s[0];
    const ScaleData* hi = &s[1];
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i + 1].point > point) {
            lo = &s[i];
            hi = &s[i + 1];
            break;
        }
    }
    float t = 0;
    if (hi->point == lo->point) {
        engine::Debug::LogWarning("[ScaleConfig] scale curve repeats point " + std::to_string(lo->point));
    } else {
        // With (0, 100%) and (100, 200%), 50 points give t = 0.5 and 1.5 times the base scale.
        // Points before the curve clamp to t = 0, the first size.
        t = std::clamp(static_cast<float>(point - lo->point) / static_cast<float>(hi->point - lo->point), 0.0f, 1.0f);
    }
    return baseScale * (lo->scale + (hi->scale - lo->scale) * t) / 100.0f;
}
