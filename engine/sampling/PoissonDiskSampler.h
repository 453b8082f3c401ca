#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Uniform Poisson-disk points in a rectangle: no two closer than `minDistance` (Bridson's method).
class PoissonDiskSampler {
public:
    // `k` candidates are tried around each active point. A non-positive distance, a non-finite value
    // or an empty rectangle gives no points (logged). `maxPoints` bounds the output.
    static std::vector<Vector2> Sample(const Rect& area, float minDistance, uint32_t seed, int k = 30,
                                       int maxPoints = 100000);
};

} // namespace engine
