#pragma once
#include <functional>

// The revive offer after the player's fish died. The popup reports exactly one of the two.
struct RevivePopupData {
    std::function<void()> OnRevive;
    std::function<void()> OnSkip;
    int NumberOfReviveLeft = 0; // not read by the popup
};
