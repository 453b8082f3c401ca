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

bool FollowMapTutorialToMatch(Journey& g) {
    // The map may open over an end screen, still in the last match's scene: the new match is the
    // match scene without the map.
    auto inMatch = [&] { return g.Scene() == "GamePlay" && !g.IsShown("MapOcean"); };
    for (int step = 0; step < 8 && !inMatch(); ++step) {
        if (g.CanTap("TutorialCopy")) g.Tap("TutorialCopy");
        else if (g.CanTap("Step3")) g.Tap("Step3");
        else g.Seconds(0.5f);
    }
    return g.WaitUntil(inMatch, 30.f, "the match the map tutorial leads to");
}

bool OpenDeveloperMenu(Journey& g, const std::string& passcode) {
    if (!g.Tap("OnClickSetting") || !g.WaitFor("SettingPopup", 3.f)) return false;
    for (int i = 0; i < 5; ++i) g.Tap("OnShowConfigClicked"); // the hidden corner
    if (!g.WaitFor("GameConfig", 3.f) || !g.Tap("passwordInput")) return false;
    g.Type(passcode);
    return g.Tap("OnPassConfirmClicked") && g.WaitForObject("MenuList", 3.f);
}

bool TapDeveloperRow(Journey& g, const std::string& name) {
    // The list scrolls one way and then back, as a thumb looks for a row.
    for (int swipe = 0; swipe < 8 && !g.CanTap(name); ++swipe) {
        if (swipe < 4) g.DragPoints(270, 800, 270, 500, 10);
        else g.DragPoints(270, 300, 270, 600, 10);
        g.Seconds(0.5f);
    }
    return g.Tap(name);
}

bool PlayMatchToEnd(Journey& g, float maxSeconds) {
    float until = g.elapsed() + maxSeconds;
    float heading = 0;
    while (g.elapsed() < until) {
        const std::string top = g.Top();
        if (top == "EndGameV2" || top == "EndGameEndless") return true;
        // What the end screen may open at once over itself: the step's reward, the map.
        if ((top == "OfferProgressionPopup" || top == "MapOcean") && (g.IsShown("EndGameV2") || g.IsShown("EndGameEndless")))
            return true;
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
