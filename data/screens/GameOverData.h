#pragma once
#include <functional>

// The game-over banner's record; OnClose runs once the banner has closed itself.
struct GameOverData {
    std::function<void()> OnClose;
};
