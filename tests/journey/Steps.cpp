#include "tests/journey/Steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/progression/ProgressionManager.h"
#include "data/user/UserData.h"
#include "engine/storage/PlayerPrefs.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "screens/map/MapOcean.h"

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

bool ReachStepRewardPopup(Journey& g, const std::string& unlockId) {
    const ProgressionConfig::ProgressionV2* step =
        g.Record() || g.Boot() ? ProgressionManager::Instance()->progressionConfig().GetProgressionByUnlockId(unlockId)
                               : nullptr;
    if (!step) {
        ADD_FAILURE() << "no progression step hands out " << unlockId;
        return false;
    }
    const int level = step->Level, target = step->FishToNextLevel;
    const auto rewards = step->rewards;
    if (!g.PrepareRecord([&](UserData& r) {
            r.progressionLevel = level;
            r.currentProgression = ProgressionUserInfo{target - 1, target - 1, target, rewards};
            // The oceans the earlier steps unlocked were toured when they came (their map tutorials).
            for (const auto& earlier : ProgressionManager::Instance()->progressionConfig().progressions)
                for (const auto& reward : earlier.rewards)
                    if (earlier.Level < level && reward.type == ProgressionConfig::OceanType)
                        engine::PlayerPrefs::SetInt(MapOcean::kTutorialKey + reward.value, 1);
            engine::PlayerPrefs::Save();
        }))
        return false;
    if (!StartMatchFromHome(g)) return false;
    return PlayMatchCarefullyToEnd(g) && g.WaitFor("OfferProgressionPopup", 20.f);
}

bool OpenLuckyDrawFromDeveloperPanel(Journey& g, const std::string& passcode) {
    return OpenDeveloperMenu(g, passcode) && TapDeveloperRow(g, "OnClickShowLuckyDraw") &&
           g.WaitFor("LuckyDrawPopup", 3.f);
}

namespace {
// The match's end screen is on top, or under what it opens at once over itself (the step's
// reward, the map).
bool EndScreenShows(const Journey& g) {
    const std::string top = g.Top();
    if (top == "EndGameV2" || top == "EndGameEndless") return true;
    return (top == "OfferProgressionPopup" || top == "MapOcean") && (g.IsShown("EndGameV2") || g.IsShown("EndGameEndless"));
}
} // namespace

namespace {
// Plays on until the end screen shows: the revive offer is left to run out (or skipped), and
// `steer` moves the fish whenever nothing covers the match.
bool PlayToEndScreen(Journey& g, float maxSeconds, const std::function<void(float& heading)>& steer) {
    float until = g.elapsed() + maxSeconds;
    float heading = 0;
    while (g.elapsed() < until) {
        const std::string top = g.Top();
        if (EndScreenShows(g)) return true;
        if (top == "RevivePopup") {
            // An idle player: the count-down runs out and the match moves on by itself.
            if (!g.WaitUntil([&] { return g.Top() != "RevivePopup"; }, 12.f)) g.Tap("OnClickSkip");
        } else if (top.empty() && g.Scene() == "GamePlay") {
            steer(heading);
        } else {
            g.Step();
        }
    }
    ADD_FAILURE() << "the match did not reach its end screen; top: '" << g.Top() << "', scene " << g.Scene();
    return false;
}
} // namespace

bool PlayMatchToEnd(Journey& g, float maxSeconds) {
    return PlayToEndScreen(g, maxSeconds, [&](float& heading) {
        g.Steer(heading, 1.5f);
        heading += 67.f;
    });
}

float CarefulHeading(float idle) {
    GamePlayManager* gp = GamePlayManager::Instance();
    PlayerController* me = gp ? gp->Player.get() : nullptr;
    if (!me) return idle;
    engine::Vector2 at(me->transform()->position());
    float threat = 1e9f, prey = 1e9f;
    engine::Vector2 away, towards;
    for (const auto& [id, ref] : gp->PlayerList()) {
        FishBehavior* fish = ref.get();
        if (!fish || fish == me || fish->isDead || !fish->gameObject()->activeInHierarchy()) continue;
        engine::Vector2 other(fish->transform()->position());
        float d = engine::Vector2::Distance(other, at);
        if (fish->_CanEat(me) && d < threat) threat = d, away = at - other;
        else if (me->_CanEat(fish) && d < prey) prey = d, towards = other - at;
    }
    engine::Vector2 way = threat < 8.f ? away : prey < 1e9f ? towards : engine::Vector2{};
    if (way.magnitude() < 1e-3f) return idle;
    return std::atan2(way.y, way.x) * 180.f / 3.14159265f;
}

bool PlayMatchCarefullyToEnd(Journey& g, float maxSeconds) {
    return PlayToEndScreen(g, maxSeconds, [&](float& heading) {
        g.Steer(CarefulHeading(heading), 0.5f);
        heading += 20.f;
    });
}

} // namespace journey
