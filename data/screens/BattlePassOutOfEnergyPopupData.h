#pragma once
#include <functional>

// The out-of-energy popup's record (item 0 of its screen parameters, as a shared pointer).
struct BattlePassOutOfEnergyPopupData {
    // Called once the rewarded video was watched to the end.
    std::function<void()> OnFinishWatchVideo;
};
