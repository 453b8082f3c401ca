/*
 * All draws share one generator, so a seed and the order of calls determine every result.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {
std::mt19937& Rng() {
    static std::mt19937 rng(Random::kDefaultSeed);
    return rng;
}
} // namespace

std::mt19937& Random::Engine() { return Rng(); }
void Random::InitState(uint32_t seed) { Rng().seed(seed); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Scales a 32-bit draw into [0, span) without a modulo: for span 10, a draw of 2147483648
    // gives 5.
    uint64_t r = (static_cast<uint64_t>(Rng()()) * span) >> 32;
    return static_cast<int>(a + static_cast<int64_t>(r));
}

float Random::value() { return static_cast<float>(Rng()() / 4294967295.0); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

Vector2 Random::insideUnitCircle() {
    float angle = value() * 2.f * Mathf::PI;
    // The square root spreads points evenly over the area; a plain radius would crowd them at the
    // center.
    float r = std::sqrt(value());
    return {std::cos(angle) * r, std::sin(angle) * r};
}
Vector2 Random::onUnitCircle() {
    float angle = value() * 2.f * Mathf::PI;
    return {std::cos(angle), std::sin(angle)};
}

} // namespace engine
