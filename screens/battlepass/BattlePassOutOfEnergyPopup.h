#pragma once
#include <functional>

// The out-of-energy popup's parameters (item 0 of its screen parameters, as a shared pointer).
// The popup screen itself is built with the battle-pass screens.
class BattlePassOutOfEnergyPopup {
public:
    struct Data {
        // Called once the rewarded video was watched to the end.
        std::function<void()> OnFinishWatchVideo;
    };
};
