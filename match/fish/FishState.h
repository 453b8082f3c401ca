#pragma once
#include <cstdint>

// Body animation state of a fish, shown by its view. A forced request replays the state even when
// the body already shows it.
enum class FishState : int32_t { Idle = 0, Move = 1, Rush = 2, Dead = 3, Eat = 4 };
