#pragma once
#include <functional>

// The older tabbed shop's opening page (0 fish, 1 hats, 3 legendary fish, 4 trails) and what its
// home button runs.
struct ShopScreenData {
    int ShopIndex = 0;
    std::function<void()> OnHome;
};
