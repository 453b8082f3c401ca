#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cmath>

#include "data/user/UserData.h"
#include "engine/core/Random.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Utils/XRandom.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "match/tutorial/EndlessTutorial.h"
#include "modes/snake/ISnakePlayer.h"
#include "tests/journey/Journey.h"
#include "tests/journey/Steps.h"

// The other ways into a match from home: an endless run and a snake match.
namespace journey {
namespace {

// The "[Game] mode ..." lines logged so far, by their mode.
std::vector<std::string> Modes(const Journey& g) {
    std::vector<std::string> modes;
    for (const std::string& line : g.Log())
        if (line.rfind("[Game] mode ", 0) == 0) modes.push_back(line.substr(12));
    return modes;
}

bool MatchPlays() {
    GamePlayManager* gp = GamePlayManager::Instance();
    return gp && gp->CurState() == GameState::Playing;
}

// Taps through what comes before a round's play (the start hint, the run's first mini fish) until
// it plays; false when it never does.
bool PlayRoundFromStart(Journey& g) {
    return g.WaitUntil(
        [&] {
            if (g.Top() == "EndlessTutorial" && HasButton(g, "OnGamePlayFinished")) g.Tap("OnGamePlayFinished");
            if (g.Top() == "BonusMiniFishPopup" && HasButton(g, "OnCloseClicked")) g.Tap("OnCloseClicked");
            return MatchPlays();
        },
        60.f, "the round's play");
}

// Plays the running round until the endless end screen is on top: steered round and round, or
// left idle. The mini fish a survived round brings is tapped through; a revive offer runs out.
bool PlayRoundToEnd(Journey& g, bool steer, float maxSeconds) {
    float until = g.elapsed() + maxSeconds;
    float heading = 0;
    while (g.elapsed() < until) {
        const std::string top = g.Top();
        if (g.IsShown("EndGameEndless")) return true; // the game-over hint may already be over it
        if (top == "BonusMiniFishPopup" && HasButton(g, "OnCloseClicked")) {
            g.Tap("OnCloseClicked");
        } else if (top == "RevivePopup") {
            if (!g.WaitUntil([&] { return g.Top() != "RevivePopup"; }, 12.f)) g.Tap("OnClickSkip");
        } else if (steer && top.empty() && g.Scene() == "GamePlay") {
            g.Steer(CarefulHeading(heading), 0.5f);
            heading += 20.f;
        } else {
            g.Step();
        }
    }
    ADD_FAILURE() << "the round did not reach its end screen; top: '" << g.Top() << "', scene " << g.Scene();
    return false;
}

// The game-over hint that may come over the end screen is tapped through, then the end screen's
// continue (CONTINUE or NEW RUN) is pressed.
bool ContinueFromEndScreen(Journey& g) {
    return g.WaitUntil(
        [&] {
            const std::string top = g.Top();
            for (const char* button : {"OnGameOverStep1Finished", "OnGameOverStep2Finished"})
                if (top != "EndGameEndless" && HasButton(g, button)) g.Tap(button);
            return top == "EndGameEndless" && HasButton(g, "OnClickPlayAgain");
        },
        20.f, "the endless end screen's continue") &&
           g.Tap("OnClickPlayAgain");
}

Start FreshHints() {
    Start s;
    s.prepare = [] {
        EndlessTutorial::ResetCaches();
        engine::Random::InitState(3); // the same bots and draws whatever ran before
        XRandom::Seed(3);
    };
    return s;
}

const std::vector<Entry>& Journeys() {
    static const std::vector<Entry> table = {
        {"EndlessRunFromHomeUntilADeath", FreshHints(),
         [](Journey& g) {
             g.AllowError("call Close Here", "the round's mini-fish popup logs this text when it is closed");
             ASSERT_TRUE(g.BootHome());
             ASSERT_TRUE(g.Tap("OnClickEndless"));
             // Rounds follow one another by the end screen's continue until the fish is eaten;
             // an idle fish is, sooner or later.
             const float lengths[] = {20, 40, 60, 90, 120, 150};
             bool died = false;
             int round = 0;
             for (; round < 6 && !died; ++round) {
                 SCOPED_TRACE("round " + std::to_string(round + 1));
                 ASSERT_TRUE(PlayRoundFromStart(g));
                 GamePlayManager* gp = GamePlayManager::Instance();
                 EXPECT_FLOAT_EQ(gp->totalTimeGamePlay, lengths[round]);
                 // One mini fish more for each round survived; the fish starts with all of them.
                 EXPECT_EQ(g.Record()->listEndlessMiniFish.size(), static_cast<size_t>(round + 1));
                 EXPECT_EQ(gp->Player->Data.ListMiniFishId, g.Record()->listEndlessMiniFish);
                 EXPECT_FALSE(gp->GamePlaySnake());
                 // The first two rounds are steered with care and survived; from the third the
                 // player lets go and waits for a bigger mouth.
                 ASSERT_TRUE(PlayRoundToEnd(g, round < 2, lengths[round] + 60.f));
                 died = g.Record()->isPlayingEndless;
                 EXPECT_EQ(g.Record()->levelEndless, round + 1);
                 ASSERT_TRUE(ContinueFromEndScreen(g));
             }
             ASSERT_TRUE(died) << "the fish outlived six rounds";
             ASSERT_GE(round, 3) << "the first two rounds should be survived";
             // Continue after the death: the run is over and a new one begins at its first round.
             ASSERT_TRUE(PlayRoundFromStart(g));
             EXPECT_FLOAT_EQ(GamePlayManager::Instance()->totalTimeGamePlay, 20);
             EXPECT_EQ(g.Record()->levelEndless, 0);
             EXPECT_EQ(g.Record()->listEndlessMiniFish.size(), 1u);
             EXPECT_EQ(Modes(g), std::vector<std::string>(round + 1, "EndlessOffline")) << "one line per round";
         }},
        {"SnakeMatchFromHomeRetriedThenANormalOne", Start{},
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             ASSERT_TRUE(g.Tap("OnClickSnake"));
             ASSERT_TRUE(g.WaitUntil(MatchPlays, 60.f, "the snake match's play (after the snake tutorial)"));
             GamePlayManager* gp = GamePlayManager::Instance();
             EXPECT_TRUE(gp->GamePlaySnake());
             EXPECT_NE(dynamic_cast<ISnakePlayer*>(gp->Player.get()), nullptr) << "the player's fish drags a chain";
             int snakeBots = 0;
             for (const auto& [id, fish] : gp->PlayerList())
                 snakeBots += id != 0 && dynamic_cast<ISnakePlayer*>(fish.get()) != nullptr;
             EXPECT_GT(snakeBots, 0) << "the bots are snakes too";
             EXPECT_EQ(engine::PlayerPrefs::GetInt("GameplaySnakeTut", 0), 1) << "the snake tutorial ran, once";
             EXPECT_EQ(Modes(g), std::vector<std::string>{"Snake"});
             ASSERT_TRUE(PlayMatchToEnd(g));
             // Retry keeps the mode: a snake match again, without its tutorial.
             ASSERT_TRUE(g.Tap("OnClickPlayAgain"));
             ASSERT_TRUE(g.WaitUntil(MatchPlays, 40.f, "the retried snake match's play"));
             EXPECT_TRUE(GamePlayManager::Instance()->GamePlaySnake());
             EXPECT_NE(dynamic_cast<ISnakePlayer*>(GamePlayManager::Instance()->Player.get()), nullptr);
             EXPECT_EQ(Modes(g), (std::vector<std::string>{"Snake", "Snake"}));
             ASSERT_TRUE(PlayMatchToEnd(g));
             ASSERT_TRUE(g.WaitUntil([&] { return HasButton(g, "OnClickHome"); }, 10.f, "Home"));
             ASSERT_TRUE(g.Tap("OnClickHome"));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 10.f));
             // Home's PLAY after a snake match: a normal match.
             ASSERT_TRUE(StartMatchFromHome(g));
             ASSERT_TRUE(g.WaitUntil(MatchPlays, 30.f, "the normal match's play"));
             EXPECT_FALSE(GamePlayManager::Instance()->GamePlaySnake());
             EXPECT_EQ(dynamic_cast<ISnakePlayer*>(GamePlayManager::Instance()->Player.get()), nullptr);
             EXPECT_EQ(Modes(g), (std::vector<std::string>{"Snake", "Snake", "Normal"}));
         }},
    };
    return table;
}

const bool registered = RegisterJourneys(Journeys(), __FILE__);

} // namespace
} // namespace journey
