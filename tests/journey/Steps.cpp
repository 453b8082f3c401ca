#include "tests/journey/Steps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace journey {

bool HasButton(const Journey& g, const std::string& name) {
    auto buttons = g.Buttons();
    return std::find(buttons.begin(), buttons.end(), name) != buttons.end();
}

bool StartMatchFromHome(Journey& g) {
    if (!g.Tap("OnPlayClicked")) return false;
    g.WaitUntil([&] { return g.Top() != "ChoseFish"; }, 3.f);
    if (g.Top() == "UpgradeFishPopup" && !g.Tap("OnPlayBtnClick")) return false;
    return g.WaitUntil([&] { return g.Scene() == "GamePlay"; }, 30.f, "the match scene");
}

bool PlayMatchToEnd(Journey& g, float maxSeconds) {
    float until = g.elapsed() + maxSeconds;
    float heading = 0;
    while (g.elapsed() < until) {
        const std::string top = g.Top();
        if (top == "EndGameV2" || top == "EndGameEndless") return true;
        if (top == "RevivePopup") {
            // An idle player: the count-down runs out and the match moves on by itself.
            if (!g.WaitUntil([&] { return g.Top() != "RevivePopup"; }, 12.f)) g.Tap("OnClickSkip");
            continue;
        }
        if (top.empty() && g.Scene() == "GamePlay") {
            g.Steer(heading, 1.5f);
            heading += 67.f;
            continue;
        }
        g.Step();
    }
    ADD_FAILURE() << "the match did not reach its end screen; top: '" << g.Top() << "', scene " << g.Scene();
    return false;
}

} // namespace journey
