#pragma once
#include <cstdint>
#include <random>

// The helpers' own random source, seeded from the clock; tests reseed it.
class XRandom {
public:
    static bool NextBool() { return Range(0, 2) == 1; }
    static int NextInt();
    static float NextFloat();           // [0, 1)
    static int Range(int min, int max); // max excluded; max <= min gives min
    static float Range(float min, float max) { return NextFloat() * (max - min) + min; }
    static void Seed(uint32_t seed);

private:
    static std::mt19937& random();
};
