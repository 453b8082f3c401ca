#include "MatchFixture.h"
#include "StandInScreen.h"

#include "data/screens/BonusMiniFishPopupData.h"
#include "data/screens/EndGameEndlessData.h"
#include "data/screens/RevivePopupData.h"
#include "engine/render/Draw2D.h"
#include "match/hud/UIGamePlay.h"

using Korvalkit::GUI::GUIName;
using standin::Install;
using standin::StandInScreen;

class EndlessRoundTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        FinishTutorials();
    }

    // The next round through the flow, up to the controller's first frame.
    GamePlayManager* ContinueEndless() {
        GameService* gs = GameService::Instance();
        gs->CurrentSession.MapId = "default";
        gs->CurrentSession.PlayerName = "Tester";
        gs->CurrentSession.FishId = GameConfigManager::Instance()->FishDataConfig.FishDatas.front().Id;
        engine::Ref<GamePlayManager> previous(GamePlayManager::Instance());
        gs->ContinueEndless();
        if (!StepUntil([&] { return !previous && GamePlayManager::Instance(); }, 5)) return nullptr;
        // The test's screens stand where the endless ones go; they live as long as the round's scene.
        popup = Install<BonusMiniFishPopupData>(GUIName::GUI_BonusMiniFishHandler);
        end = Install<EndGameEndlessData>(GUIName::GUI_EndGameEndlessHandler);
        revive = Install<RevivePopupData>(GUIName::GUI_ReviveHandler);
        rt->Step(kDt); // the controller's start
        return GamePlayManager::Instance();
    }

    // Closes the mini-fish popup whenever it is up, until the round plays.
    bool PlayFromStart(GamePlayManager* gp) {
        return gp && StepUntil(
                         [&] {
                             if (popup->status == Korvalkit::GUI::GUIStatus::Showed) CloseMiniFishPopup();
                             return gp->CurState() == GameState::Playing;
                         },
                         5);
    }

    void CloseMiniFishPopup() {
        popup->data->OnClose();
        popup->Hide({});
    }

    // The clock runs out; steps until the endless end screen is up.
    bool SurviveRound(GamePlayManager* gp) {
        int before = end->shows;
        gp->SettimeGamePlay(0.05f);
        return StepUntil(
            [&] {
                if (popup->status == Korvalkit::GUI::GUIStatus::Showed) CloseMiniFishPopup();
                return end->shows > before;
            },
            6);
    }

    int Count(const std::string& part) const {
        int n = 0;
        for (auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }

    UserData& Run() { return *UserDataService::Instance()->UserData(); }
    const GamePlayConfig& Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }

    StandInScreen<BonusMiniFishPopupData>* popup = nullptr;
    StandInScreen<EndGameEndlessData>* end = nullptr;
    StandInScreen<RevivePopupData>* revive = nullptr;
};

TEST_F(EndlessRoundTest, RoundLengths) {
    const float expected[] = {20, 40, 60, 90, 120, 150, 210, 270};
    for (int level = 0; level < 8; ++level) {
        SCOPED_TRACE(level);
        logs.clear();
        EXPECT_FLOAT_EQ(GamePlayManager::EndlessRoundLength(level), expected[level]);
        EXPECT_EQ(Logged("Out of EndlessData , this should not happen"), level >= 6);
    }
    EXPECT_FLOAT_EQ(GamePlayManager::EndlessRoundLength(-3), 20); // a broken record plays round 1
}

TEST_F(EndlessRoundTest, FirstRoundStartsWithOneMiniFishAndItsPopup) {
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = ContinueEndless();
    ASSERT_NE(gp, nullptr);
    EXPECT_EQ(GameService::Instance()->GameplayMode(), GameMode::EndlessOffline);
    EXPECT_FLOAT_EQ(gp->totalTimeGamePlay, 20);
    ASSERT_TRUE(StepUntil([&] { return popup->shows == 1; }, 3));
    ASSERT_EQ(Run().listEndlessMiniFish.size(), 1u);
    EXPECT_EQ(popup->data->FishId, Run().listEndlessMiniFish.front());
    EXPECT_TRUE(popup->data->IsFirstMiniFish);
    EXPECT_FALSE(Run().isFinishEndless); // the round begins once the popup is closed
    rt->StepFrames(30, kDt);
    EXPECT_EQ(gp->CurState(), GameState::ReadyToPlay);
    ASSERT_EQ(gp->Player->Data.ListMiniFishId, Run().listEndlessMiniFish);
    EXPECT_FALSE(gp->UIGame->KillText->gameObject()->activeSelf());
    EXPECT_TRUE(gp->UIGame->PointText->gameObject()->activeSelf());

    CloseMiniFishPopup();
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 1));
    EXPECT_TRUE(Run().isFinishEndless);
    EXPECT_FALSE(Run().isPlayingEndless);
    EXPECT_EQ(Count("EventName: endless_first_start |"), 1);
    EXPECT_TRUE(Logged("PointEndless 0"));
}

// Survived at rank 5: a won round; the level, points and a new mini fish carry into the next one,
// which is 40 s long and starts with both mini fish and the points.
TEST_F(EndlessRoundTest, SurvivingAtRankFiveWinsTheRoundAndCarriesOn) {
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = ContinueEndless();
    ASSERT_TRUE(PlayFromStart(gp));
    NoBots();
    for (int i = 0; i < 4; ++i) {
        auto* leader = engine::GameObject::Create("leader")->AddComponent<FishBehavior>();
        leader->Data.Name = "leader";
        leader->Data.Point = 500.f + i;
        gp->AddPlayer(100 + i, leader);
    }
    gp->Player->UpdatePoint(30);
    ASSERT_EQ(gp->PlayerRanking(), 5);
    float points = gp->Player->Data.Point;
    logs.clear();
    ASSERT_TRUE(SurviveRound(gp));
    EXPECT_FALSE(end->data->IsDead);
    EXPECT_EQ(popup->shows, 2); // the first mini fish, then this round's
    EXPECT_FALSE(popup->data->IsFirstMiniFish);
    EXPECT_TRUE(Logged("call Close Here"));
    EXPECT_EQ(Run().levelEndless, 1);
    EXPECT_FLOAT_EQ(Run().pointEndless, points);
    EXPECT_EQ(Run().listEndlessMiniFish.size(), 2u);
    EXPECT_FALSE(Run().isFinishEndless);
    EXPECT_EQ(Count("EventName: game_"), 0); // no normal-match result
    EXPECT_EQ(Count("EventName: endless_end_round"), 0);

    std::vector<std::string> minis = Run().listEndlessMiniFish;
    gp = ContinueEndless();
    ASSERT_TRUE(PlayFromStart(gp));
    EXPECT_EQ(popup->shows, 0); // only a new run's first round shows its mini fish before play
    EXPECT_FLOAT_EQ(gp->totalTimeGamePlay, 40);
    EXPECT_EQ(gp->Player->Data.ListMiniFishId, minis);
    EXPECT_FLOAT_EQ(gp->Player->Data.Point, points);
    EXPECT_EQ(Count("EventName: endless_first_start |"), 0);
}

TEST_F(EndlessRoundTest, NoMoreMiniFishAtTheCap) {
    ASSERT_NE(Boot(), nullptr);
    for (int level : {Tuning().EndlessCapLevel - 1, Tuning().EndlessCapLevel}) {
        SCOPED_TRACE(level);
        // A run that was reset starts at 0; the record is set past that to the level under test.
        GamePlayManager* gp = ContinueEndless();
        ASSERT_TRUE(PlayFromStart(gp));
        NoBots();
        Run().levelEndless = level;
        Run().listEndlessMiniFish = {"mini_chef"};
        int shows = popup->shows;
        ASSERT_TRUE(SurviveRound(gp));
        bool below = level < Tuning().EndlessCapLevel;
        EXPECT_EQ(Run().listEndlessMiniFish.size(), below ? 2u : 1u);
        EXPECT_EQ(popup->shows, shows + (below ? 1 : 0));
        EXPECT_EQ(Run().levelEndless, level + 1);
    }
    // Past the cap the next start closes the run as played out and begins a new one.
    logs.clear();
    ASSERT_NE(ContinueEndless(), nullptr);
    EXPECT_EQ(Count("EventName: endless_end_round" + std::to_string(Tuning().EndlessCapLevel + 1)), 1);
    EXPECT_EQ(Run().levelEndless, 0);
}

TEST_F(EndlessRoundTest, RevivesLeftAndADeathEndsTheRun) {
    ASSERT_NE(Boot(), nullptr);
    GameConfigManager::Instance()->GamePlayConfig.EndlessReviveCap = 2;
    GameService::Instance()->CurrentSession.reviveCharm = 0;
    GamePlayManager* gp = ContinueEndless();
    ASSERT_TRUE(PlayFromStart(gp));
    NoBots();
    Run().reviveInEndless = 1;
    float wait = Tuning().TimeDeadAnim + 1;

    gp->Lose(true);
    ASSERT_TRUE(StepUntil([&] { return revive->shows == 1; }, wait));
    EXPECT_EQ(revive->data->NumberOfReviveLeft, 1);
    revive->data->OnRevive();
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    EXPECT_EQ(Run().reviveInEndless, 2);

    // None left: no screen, the round and the run end.
    logs.clear();
    gp->Lose(true);
    ASSERT_TRUE(StepUntil([&] { return end->shows == 1; }, wait + 2));
    EXPECT_EQ(revive->shows, 1);
    EXPECT_TRUE(Logged("no revives left in this endless run"));
    EXPECT_TRUE(end->data->IsDead);
    EXPECT_TRUE(Run().isFinishEndless);
    EXPECT_TRUE(Run().isPlayingEndless);
    EXPECT_EQ(Run().levelEndless, 1);
    EXPECT_EQ(Count("EventName: endless_end_round1 |"), 1);
    EXPECT_EQ(Count("EventName: endless_first_end |"), 1);
    EXPECT_EQ(gp->CurState(), GameState::Pausing);

    // The next start closes the finished run (its event already sent) and begins a new one.
    logs.clear();
    Run().reviveInEndless = 5; // past the cap: nothing below 0 is offered
    gp = ContinueEndless();
    ASSERT_NE(gp, nullptr);
    EXPECT_EQ(Count("EventName: endless_end_round"), 0);
    EXPECT_EQ(Run().levelEndless, 0);
    EXPECT_EQ(Run().reviveInEndless, 0);
}

TEST_F(EndlessRoundTest, OfflineWithoutMatchingWhileTutorialMatchesRemain) {
    ASSERT_NE(Boot(), nullptr);
    for (bool tutorialMatchesLeft : {true, false}) {
        SCOPED_TRACE(tutorialMatchesLeft);
        UserDataService::Instance()->SetUserPlayedCount(tutorialMatchesLeft ? 0 : 20);
        int between = Run().GameCountBetweenLevelProgress;
        int matching = GameService::Instance()->matchingScreensOpened;
        ASSERT_NE(ContinueEndless(), nullptr);
        EXPECT_EQ(GameService::Instance()->GameplayMode(), GameMode::EndlessOffline);
        EXPECT_EQ(GameService::Instance()->matchingScreensOpened, matching); // offline either way
        EXPECT_EQ(Run().GameCountBetweenLevelProgress, between + (tutorialMatchesLeft ? 0 : 1));
    }
}

TEST_F(EndlessRoundTest, DevelopersMiniFishChoice) {
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = ContinueEndless();
    ASSERT_NE(gp, nullptr);
    struct Case {
        const char* stored;
        const char* added; // null: any configured mini fish; "" none
    } cases[] = {{"mini_sumo", "mini_sumo"}, {"  ", nullptr}, {"shark", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::PlayerPrefs::SetString("GetMiniFishIDByDev", c.stored);
        Run().listEndlessMiniFish.clear();
        gp->AddRandomMiniFish();
        if (c.added && !*c.added) {
            EXPECT_TRUE(Run().listEndlessMiniFish.empty());
            continue;
        }
        ASSERT_EQ(Run().listEndlessMiniFish.size(), 1u);
        const std::string& id = Run().listEndlessMiniFish.front();
        if (c.added) EXPECT_EQ(id, c.added);
        else EXPECT_NE(GameConfigManager::Instance()->FishDataConfig.GetMiniFishById(id), nullptr);
    }
}

// With REEFBITE_ART_DIR set, an endless round is written for a person to judge: the first mini
// fish's popup, the round's start with its mini fish, and the round won.
TEST_F(EndlessRoundTest, ShowcaseForReview) {
    const char* out = std::getenv("REEFBITE_ART_DIR");
    if (!out) GTEST_SKIP() << "set REEFBITE_ART_DIR to write the pictures";
    ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
    ASSERT_NE(Boot(), nullptr);
    GameService* gs = GameService::Instance();
    gs->CurrentSession.MapId = "default";
    gs->CurrentSession.PlayerName = "Tester";
    gs->CurrentSession.FishId = GameConfigManager::Instance()->FishDataConfig.FishDatas.front().Id;
    gs->ContinueEndless();
    auto* gui = Korvalkit::GUI::GUIManagerBase::instance();
    ASSERT_TRUE(StepUntil([&] { return gui->IsShowed(GUIName::GUI_BonusMiniFishHandler); }, 8));
    rt->StepFrames(20, kDt);
    engine::RenderDevice::SavePNG(std::string(out) + "/endless_minifish.png");
    gui->HideGUI(GUIName::GUI_BonusMiniFishHandler);
    GamePlayManager* gp = GamePlayManager::Instance();
    ASSERT_TRUE(StepUntil([&] { return gp->CurState() == GameState::Playing; }, 3));
    rt->StepFrames(30, kDt);
    engine::RenderDevice::SavePNG(std::string(out) + "/endless_round_start.png");
    NoBots();
    gp->SettimeGamePlay(0.05f);
    rt->StepFrames(40, kDt);
    engine::RenderDevice::SavePNG(std::string(out) + "/endless_round_won.png");
    engine::RenderDevice::Shutdown();
}

TEST_F(EndlessRoundTest, AFirstRunWaitsForItsStartHint) {
    engine::PlayerPrefs::SetInt(EndlessTutorial::GamePlayCountKey, 0);
    EndlessTutorial::ResetCaches();
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = ContinueEndless();
    ASSERT_NE(gp, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Count("[GUI] show EndlessTutorial") == 1; }, 3));
    auto* hint = engine::FindObjectOfType<EndlessTutorial>();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(StepUntil([&] { return gp->CurState() == GameState::Playing; }, 2)) << "the round waits for the hint";
    hint->OnGamePlayFinished();
    EXPECT_TRUE(PlayFromStart(gp));
    EXPECT_EQ(EndlessTutorial::GamePlayCount(), 1);
}
