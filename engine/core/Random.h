#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

// The one seedable random source. Integer ranges exclude the maximum (b <= a gives a);
// float ranges include both ends.
class Random {
public:
    // The state a process starts from when nothing seeds it.
    static constexpr uint32_t kDefaultSeed = 12345u;
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1]
    static Vector2 insideUnitCircle();
    static Vector2 onUnitCircle();
    static std::mt19937& Engine();
};

} // namespace engine
