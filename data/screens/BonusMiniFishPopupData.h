#pragma once
#include <functional>
#include <string>

// The endless mode's bonus mini-fish notice: the newest mini fish and what closing runs.
struct BonusMiniFishPopupData {
    std::string FishId;
    bool IsFirstMiniFish = false;
    std::function<void()> OnClose;
};
