#pragma once
#include <cstdint>

// The boss-time challenge rolled for a boss.
enum class MiniGameMode : int32_t {
    None = 0,
    Minigame1CollectSouls = 1,
    Minigame2CursedFish = 2,
    Minigame3 = 3,
    Minigame4_Eraser = 4,
};
