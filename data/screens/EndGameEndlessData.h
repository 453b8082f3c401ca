#pragma once
#include <functional>

// The endless round screen's record; the round's results are already in the save record.
struct EndGameEndlessData {
    bool IsDead = false;
    std::function<void()> OnHome;
    std::function<void()> OnContinueEndless;
    std::function<void()> OnShop;
};
