#pragma once
#include <functional>

// The extra-time offer: doubled points for a video. The popup reports exactly one of the two.
struct ExtraTimePopupData {
    int point = 0;
    std::function<void()> OnSkip;
    std::function<void()> OnRevive;
    int NumberOfReviveLeft = 0; // not read by the popup
};
