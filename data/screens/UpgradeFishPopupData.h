#pragma once
#include <functional>
#include <string>

// The upgrade-before-play popup's record: the fish to preview and the two ways into the match.
struct UpgradeFishPopupData {
    std::string fishId;
    std::function<void()> OnUpgrade; // after a completed rewarded video
    std::function<void()> OnPlay;    // the play button
};
