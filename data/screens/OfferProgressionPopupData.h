#pragma once
#include <functional>

#include "data/progression/ProgressionUserInfo.h"

// The progression reward popup's record: one reward to present and the opener's two answers.
struct OfferProgressionPopupData {
    ProgressionUserInfo ProgressionInfo;
    std::function<void()> ActionClose;
    std::function<void()> ActionFinishWatchVideo;
    bool useAnimation = false;
    bool customImg = false;
};
