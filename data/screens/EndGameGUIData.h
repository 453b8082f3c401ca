#pragma once
#include <functional>

// The plain end-of-match screen's record.
struct EndGameGUIData {
    bool IsWin = false;
    std::function<void()> OnHome;
    std::function<void()> OnRetry;
};
