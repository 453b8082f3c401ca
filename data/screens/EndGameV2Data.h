#pragma once
#include <functional>

// The end-of-match screen's record, built by the match's end routine.
struct EndGameV2Data {
    bool IsWin = false;
    std::function<void()> OnHome;
    std::function<void()> OnRetry;
    std::function<void()> OnShop;
    int reviveTimes = 0; // not read by the screen
};
