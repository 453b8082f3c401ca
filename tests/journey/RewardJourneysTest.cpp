#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/config/GameConfigManager.h"
#include "data/user/UserData.h"
#include "engine/core/Random.h"
#include "framework/Utils/XRandom.h"
#include "game/ScriptedInput.h"
#include "tests/journey/Journey.h"
#include "tests/journey/Steps.h"
#include "tests/support/MiniGame5Solver.h"

// Rewards a player plays or watches for: each mini-game the progression hands out, opened from its
// reward popup at the end of a match, played to a win by pointer input alone and its item claimed
// by a video; and the lucky draw stopped by a video.
namespace journey {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The named object is on screen (a fish node, a hinge point).
bool OnScreen(const std::string& name) {
    engine::Vector2 at;
    return game::ScreenPointOf(name, "", at);
}

// Waits, as a player does, until the named object is on screen and the view has kept still for a
// while (a camera intro, which holds a second before it moves, or a pan to the next step is over).
bool Settled(Journey& g, const std::string& name, float seconds) {
    engine::Vector2 last{-1, -1};
    float still = 0;
    return g.WaitUntil(
        [&] {
            engine::Vector2 at;
            const bool shown = game::ScreenPointOf(name, "", at);
            still = shown && (at - last).magnitude() < 0.5f ? still + Journey::kDt : 0;
            last = at;
            return still >= 1.5f;
        },
        seconds, name + " in a still view");
}

// Mini-game 5 level 1: the strongest way through its columns, each fish chosen by dragging the
// aim line from the player to it, then the boss.
void PlayMiniGame5(Journey& g) {
    const MiniGameLeveConfig::LevelConfig* level =
        GameConfigManager::Instance()->MiniGameLeveConfig.GetLevelConfig("level1");
    ASSERT_NE(level, nullptr);
    const mg5solver::Solution best = mg5solver::Solve(*level);
    ASSERT_TRUE(best.winnable);
    ASSERT_TRUE(Settled(g, "Player", 8.f)); // the camera shows the level, then settles
    for (auto [column, index] : best.path) {
        g.Drag("Player", "Node_" + std::to_string(column) + "_" + std::to_string(index));
        g.Seconds(3.f); // the swim, the fight and the way back
    }
    g.Drag("Player", "Boss");
}

// Mini-game 6 level 1, met for the first time: its tutorial asks for a pinch to zoom out, then
// points at the first fish; the rest are tapped in an order that grows enough for the boss.
void PlayMiniGame6(Journey& g) {
    ASSERT_TRUE(g.WaitForObject("ZoomOutTutorial", 8.f));
    for (int i = 0; i < 6 && OnScreen("ZoomOutTutorial"); ++i) g.Pinch(270, 480, 400, 120);
    ASSERT_FALSE(OnScreen("ZoomOutTutorial")) << "the pinch did not zoom out";
    for (const char* node : {"Node_1", "Node_4", "Node_2", "Node_3", "Boss"}) {
        ASSERT_TRUE(Settled(g, node, 8.f));
        ASSERT_TRUE(g.Tap(node));
        if (std::string(node) != "Boss") {
            ASSERT_TRUE(g.WaitUntil([&] { return !OnScreen(node); }, 8.f, "eating it"));
        }
    }
}

// Mini-game 7 level 1: in each of its two steps one ramp, drawn from hinge point to hinge point
// once the camera has come to the step; the fish rolls through each opened gate to the prize.
void PlayMiniGame7(Journey& g) {
    for (int step = 1; step <= 2; ++step) {
        const std::string from = "HingePoint_" + std::to_string(step) + "_1a";
        const std::string to = "HingePoint_" + std::to_string(step) + "_1b";
        ASSERT_TRUE(Settled(g, from, 15.f) && OnScreen(to));
        g.Drag(from, to);
    }
}

struct MiniGameReward {
    const char* journey;
    const char* unlockId; // the progression reward that offers the mini-game
    const char* scene;
    void (*play)(Journey&);
    const char* itemType; // what the won level pays: "Fish" or "Trail"
    const char* itemId;
    const char* itemName; // as the popup names it
    bool worn;            // put on at once after the video (mini-game 6 only unlocks it)
};

const std::vector<MiniGameReward>& Rewards() {
    static const std::vector<MiniGameReward> rewards = {
        {"MiniGame5FromItsRewardPlayedToAWin", "minigame5_level1", "MiniGame", PlayMiniGame5, "Fish", "piranha",
         "PIRANHA", true},
        {"MiniGame6FromItsRewardPlayedToAWin", "minigame6_level1", "MiniGame6", PlayMiniGame6, "Fish", "lionfish",
         "LIONFISH", false},
        {"MiniGame7FromItsRewardPlayedToAWin", "minigame7_level1", "MiniGame7", PlayMiniGame7, "Trail", "trail_bubble",
         "BUBBLE TRAIL", true},
    };
    return rewards;
}

void PlayRewardToAWin(Journey& g, const MiniGameReward& r) {
    ASSERT_TRUE(ReachStepRewardPopup(g, r.unlockId));
    // The popup offers the mini-game by its PLAY alone: no video badge beside it.
    ASSERT_TRUE(g.WaitUntil([&] { return HasButton(g, "OnClickPlayMiniGame"); }, 3.f, "PLAY"));
    EXPECT_FALSE(Contains(g.Texts(), "Ad")) << ::testing::PrintToString(g.Texts());
    ASSERT_TRUE(g.Tap("OnClickPlayMiniGame"));
    ASSERT_TRUE(g.WaitForScene(r.scene, 20.f));
    r.play(g);
    ASSERT_TRUE(g.WaitForObject("WinPanel", 12.f));
    EXPECT_TRUE(Contains(g.Texts("WinPanel"), "Level cleared!"));
    // The won level's item, claimed by a video watched to its end; then home.
    ASSERT_TRUE(g.WaitFor("OfferProgressionPopup", 10.f));
    EXPECT_TRUE(g.HasText(r.itemName)) << ::testing::PrintToString(g.Texts());
    ASSERT_TRUE(g.Tap("OnClickAdsReward"));
    ASSERT_TRUE(g.WaitFor("ChoseFish", 20.f));
    // Paid and saved: after a restart the step is passed and the item is there.
    ASSERT_TRUE(g.BootHome());
    const UserData& saved = *g.Record();
    EXPECT_TRUE(Contains(saved.listMiniGamePassProgression, r.unlockId));
    const bool fish = std::string(r.itemType) == "Fish";
    EXPECT_TRUE(Contains(fish ? saved.listFishUnlocked : saved.listTrailUnlocked, r.itemId));
    EXPECT_EQ((fish ? saved.FishIdSelected : saved.TrailIdSelected) == r.itemId, r.worn);
}

// The lucky draw (only the developer panel opens it) stopped by a video watched to its end: the
// list that follows names the coins the draw paid, and those are saved.
void ClaimLuckyDrawByVideo(Journey& g) {
    ASSERT_TRUE(g.BootHome());
    const int before = g.Coins();
    ASSERT_TRUE(OpenLuckyDrawFromDeveloperPanel(g, "246810"));
    g.Seconds(0.7f); // the arrow swings
    ASSERT_TRUE(g.Tap("OnGetBonusClicked"));
    ASSERT_TRUE(g.WaitFor("RewardPopup", 15.f));
    const int paid = g.Coins() - before;
    EXPECT_GT(paid, 0);
    EXPECT_TRUE(Contains(g.Texts(), "+" + std::to_string(paid) + " Coin")) << ::testing::PrintToString(g.Texts());
    ASSERT_TRUE(g.Tap("HidePopup"));
    ASSERT_TRUE(g.WaitFor("ChoseFish", 5.f));
    ASSERT_TRUE(g.BootHome());
    EXPECT_EQ(g.Coins(), before + paid);
}

const std::vector<Entry>& Journeys() {
    static const std::vector<Entry> table = [] {
        // Online, so a video can be watched to its end; the draws seeded, so the match before
        // plays the same whatever ran before.
        Start online;
        online.online = true;
        online.prepare = [] {
            engine::Random::InitState(5);
            XRandom::Seed(5);
        };
        std::vector<Entry> out;
        for (const MiniGameReward& r : Rewards())
            out.push_back({r.journey, online, [&r](Journey& g) { PlayRewardToAWin(g, r); }});
        Start developer = online;
        developer.devPasscode = "246810";
        out.push_back({"LuckyDrawClaimedByAVideoPaysWhatItShows", developer, ClaimLuckyDrawByVideo});
        return out;
    }();
    return table;
}

const bool registered = RegisterJourneys(Journeys(), __FILE__);

} // namespace
} // namespace journey
