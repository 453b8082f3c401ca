#pragma once
#include <functional>

// The in-match pause screen's record, built by the pause button.
struct PauseGameData {
    std::function<void()> OnHomeClicked;
    std::function<void()> OnResumClicked;
};
