#pragma once
#include <functional>

// The loading screen's record: the bar polls the progress every frame.
struct LoadingData {
    std::function<float()> GetProgress;
};
