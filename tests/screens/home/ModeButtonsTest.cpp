// Home's endless and snake buttons, played through the real screens with taps: an endless run of
// three rounds that a death ends, and a snake match that does not outlast itself.
#include "HomeFixture.h"

#include <functional>

#include "engine/core/Debug.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "match/tutorial/EndlessTutorial.h"
#include "modes/snake/ISnakePlayer.h"

namespace {
using Korvalkit::GUI::GUIName;

class ModeButtonsTest : public HomeTest {
protected:
    void SetUp() override {
        EndlessTutorial::ResetCaches(); // a fresh data folder: the start hint is due again
        HomeTest::SetUp();
        listener = engine::Debug::AddListener([this](engine::LogLevel, const std::string& line) {
            if (line.rfind("[Game] mode ", 0) == 0) modes.push_back(line.substr(12));
        });
    }
    void TearDown() override {
        engine::Debug::RemoveListener(listener);
        HomeTest::TearDown();
    }

    // Steps, tapping through what a player answers on the way (the endless hint, the mini-fish
    // popup, the revive offer), until `done` holds or `seconds` of game time pass.
    bool PlayUntil(const std::function<bool()>& done, float seconds) {
        const std::pair<int, const char*> answers[] = {
            {GUIName::GUI_EndlessTutorialHandler, "OnGamePlayFinished"},
            {GUIName::GUI_EndlessTutorialHandler, "OnGameOverStep1Finished"},
            {GUIName::GUI_EndlessTutorialHandler, "OnGameOverStep2Finished"},
            {GUIName::GUI_BonusMiniFishHandler, "OnCloseClicked"},
            {GUIName::GUI_ReviveHandler, "OnClickSkip"}};
        for (int n = 0; n < static_cast<int>(seconds / kDt); ++n) {
            if (done()) return true;
            const char* button = nullptr;
            engine::Vector2 at;
            for (const auto& [screen, name] : answers)
                if (gui->IsShowed(screen) && game::ScreenPointOf(name, "", at)) button = name;
            if (button) Tap(button); // two frames
            else rt->Step(kDt);
        }
        return done();
    }

    // A new match scene whose play has begun; null when none came up.
    GamePlayManager* NextMatchPlaying(engine::Ref<GamePlayManager> previous) {
        bool playing = PlayUntil(
            [&] {
                GamePlayManager* gp = GamePlayManager::Instance();
                return !previous && gp && gp->CurState() == GameState::Playing;
            },
            60);
        return playing ? GamePlayManager::Instance() : nullptr;
    }

    // Taps `name` once its screen has let its buttons in and nothing covers it; false when it never could.
    bool TapWhenReady(const std::string& name, int screen) {
        engine::Vector2 at;
        auto ready = [&] {
            return gui->IsShowed(screen) && !gui->IsShowed(GUIName::GUI_EndlessTutorialHandler) &&
                   game::ScreenPointOf(name, "", at);
        };
        if (!PlayUntil(ready, 15)) return false;
        PlayUntil([] { return false; }, 2); // the buttons fade in; a hint may come over them
        if (!PlayUntil(ready, 15)) return false;
        Tap(name);
        return true;
    }

    int listener = 0;
    std::vector<std::string> modes;
};

TEST_F(ModeButtonsTest, EndlessRunOfThreeRoundsFromHomeEndsWithADeath) {
    UserData& run = record();
    const float lengths[] = {20, 40, 60};
    Tap("OnClickEndless");
    engine::Ref<GamePlayManager> last;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        GamePlayManager* gp = NextMatchPlaying(last);
        last.Reset(gp);
        ASSERT_NE(gp, nullptr) << "the round never reached play";
        EXPECT_FLOAT_EQ(gp->totalTimeGamePlay, lengths[round]);
        EXPECT_EQ(run.levelEndless, round);
        // Each survived round brought one mini fish more, and the fish starts with all of them.
        ASSERT_EQ(run.listEndlessMiniFish.size(), static_cast<size_t>(round + 1));
        EXPECT_EQ(gp->Player->Data.ListMiniFishId, run.listEndlessMiniFish);
        float points = run.pointEndless;
        EXPECT_FLOAT_EQ(gp->Player->Data.Point, points);

        if (round < 2) {
            gp->SettimeGamePlay(0.5f); // the rest of the clock, survived
            ASSERT_TRUE(PlayUntil([&] { return gui->IsShowed(GUIName::GUI_EndGameEndlessHandler); }, 20));
            EXPECT_EQ(run.levelEndless, round + 1);
            EXPECT_FALSE(run.isFinishEndless);
        } else {
            gp->Player->Killed();
            ASSERT_TRUE(PlayUntil([&] { return gui->IsShowed(GUIName::GUI_EndGameEndlessHandler); }, 90));
            EXPECT_TRUE(run.isFinishEndless);
            EXPECT_TRUE(run.isPlayingEndless);
            EXPECT_EQ(run.levelEndless, 3);
            EXPECT_EQ(run.listEndlessMiniFish.size(), 3u) << "a death brings no mini fish";
        }
        ASSERT_TRUE(TapWhenReady("OnClickPlayAgain", GUIName::GUI_EndGameEndlessHandler));
    }
    // Continue after the death: the run is over and a new one begins at its first round.
    GamePlayManager* gp = NextMatchPlaying(last);
    ASSERT_NE(gp, nullptr);
    EXPECT_FLOAT_EQ(gp->totalTimeGamePlay, 20);
    EXPECT_EQ(run.levelEndless, 0);
    EXPECT_EQ(run.listEndlessMiniFish.size(), 1u);
    EXPECT_EQ(modes, std::vector<std::string>(4, "EndlessOffline")) << "one line per round start";
    EXPECT_FALSE(gp->GamePlaySnake());
}

TEST_F(ModeButtonsTest, SnakeButtonPlaysOneSnakeMatchAndHomesPlayButtonANormalOne) {
    Tap("OnClickSnake");
    GamePlayManager* gp = NextMatchPlaying({});
    ASSERT_NE(gp, nullptr) << "the snake match never reached play";
    engine::Ref<GamePlayManager> snakeMatch(gp);
    EXPECT_TRUE(gp->GamePlaySnake());
    EXPECT_NE(dynamic_cast<ISnakePlayer*>(gp->Player.get()), nullptr) << "the player's fish drags a chain";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameplaySnakeTut", 0), 1) << "the snake tutorial ran once";
    int snakeBots = 0;
    for (const auto& [id, fish] : gp->PlayerList()) snakeBots += id != 0 && dynamic_cast<ISnakePlayer*>(fish.get());
    EXPECT_GT(snakeBots, 0);
    ASSERT_EQ(modes, std::vector<std::string>{"Snake"});

    // Out of the snake match and back home: play starts a normal match.
    gp->SettimeGamePlay(0.5f);
    ASSERT_TRUE(TapWhenReady("OnClickHome", GUIName::GUI_EndGameV2Handler));
    ASSERT_TRUE(PlayUntil([&] { return gui->IsShowed(GUIName::GUI_ChoseFishHandler); }, 10));
    rt->StepFrames(10, kDt);
    Tap("OnPlayClicked");
    Tap("OnPlayBtnClick");
    gp = NextMatchPlaying(snakeMatch);
    ASSERT_NE(gp, nullptr);
    EXPECT_FALSE(gp->GamePlaySnake());
    EXPECT_EQ(dynamic_cast<ISnakePlayer*>(gp->Player.get()), nullptr);
    EXPECT_EQ(modes, (std::vector<std::string>{"Snake", "Normal"}));
}

} // namespace
