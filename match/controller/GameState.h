#pragma once
#include <string>

// The match state. Stored and compared as its integer value.
enum class GameState { Ready = 0, Tututorial = 1, ReadyToPlay = 2, Playing = 3, Pausing = 4, End = 5, Win = 6 };

// "Ready", "Tututorial", ... as the state log writes them.
const char* GameStateName(GameState state);
