#pragma once
#include <functional>

// The shop's opening page and what its home button runs.
struct ShopScreenV2Data {
    int ShopIndex = 0;
    int FishTabIndex = 0; // 0 fish, 1 hats, 2 trails
    std::function<void()> OnHome;
};
