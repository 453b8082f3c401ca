/*
 * Drives the end screen through its record and its own click methods, with callbacks that count
 * what the player chose. A test shows the screen, lets the intro run to its end event, and only
 * then looks at the buttons and the follow-up routine. Remote configuration decides the tutorial
 * and rating cases, so it has to be set before the screen is shown. Between cases the screen is
 * hidden and two frames are stepped, which gives the next showing a fresh start.
 */
#include "data/battlepass/XmasBattlePassManager.h"
#include "tests/screens/endgame/EndGameFixture.h"

using Korvalkit::GUI::GUIName;

namespace {
// The callbacks keep the raw counter pointers, so the counters must live as long as the shown
// screen. A null pointer means that the test does not count that way on.
std::shared_ptr<EndGameV2Data> Record(bool win, int* home = nullptr, int* retry = nullptr, int* shop = nullptr) {
    auto d = std::make_shared<EndGameV2Data>();
    d->IsWin = win;
    d->OnHome = [home] {
        if (home) ++*home;
    };
    d->OnRetry = [retry] {
        if (retry) ++*retry;
    };
    d->OnShop = [shop] {
        if (shop) ++*shop;
    };
    return d;
}
bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
} // namespace

class EndGameV2Test : public EndGameTest {
protected:
    EndGameV2* Show(std::shared_ptr<EndGameV2Data> d) {
        return ShowScreen<EndGameV2>(GUIName::GUI_EndGameV2Handler, d);
    }
    // Steps until the intro has ended on its own event.
    void PlayIntro(EndGameV2* s) {
        for (int n = 0; n < 60 && !s->isFinishAnimEndgame; ++n) rt->Step(kDt);
        // A fatal check inside a helper leaves only the helper; the calling test goes on after it.
        ASSERT_TRUE(s->isFinishAnimEndgame);
        rt->StepFrames(8, kDt); // the buttons' fade
    }
    void SetTutorialSession(int remaining) {
        FirebaseConfig c = RemoteConfig::Current();
        // The length of FishId sets where the tutorial ends: with 3 matches played, 1 remaining
        // gives 4 entries and -1 gives 2. The sum must not be negative, because the cast to size_t
        // would make it a huge length.
        c.sessionTutorial.FishId.assign(static_cast<size_t>(uds()->UserPlayedCount() + remaining), "shark");
        RemoteConfig::Set(c);
    }
};

TEST_F(EndGameV2Test, HeadlineLabelAndWaysOnFollowTheOutcomeAndTheTutorial) {
    struct Case {
        bool win;
        int tutorialLeft;
        const char* label;
        bool homeShop;
    };
    // The label follows the outcome alone, while home and shop follow the tutorial: with 0
    // remaining they are already back, and only a positive remainder hides them.
    for (Case c : {Case{true, -1, "New game", true}, Case{false, 0, "Retry", true}, Case{false, 1, "Retry", false}}) {
        SCOPED_TRACE(testing::Message() << "win " << c.win << " tutorial " << c.tutorialLeft);
        SetTutorialSession(c.tutorialLeft);
        int homeTaps = 0, retry = 0, shop = 0;
        EndGameV2* s = Show(Record(c.win, &homeTaps, &retry, &shop));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Active(s->winGo), c.win);
        EXPECT_EQ(Active(s->gameoverGo), !c.win);
        EXPECT_EQ(s->retryTxt->text(), c.label);
        EXPECT_EQ(Active(s->homeGo), c.homeShop);
        EXPECT_EQ(Active(s->shopGo), c.homeShop);
        // the buttons wait for the intro
        EXPECT_FALSE(s->UserInputCanvas->interactable);
        // Hidden and not interactable are checked separately, since an invisible canvas could
        // still take taps.
        EXPECT_EQ(s->UserInputCanvas->alpha, 0.f);
        PlayIntro(s);
        EXPECT_TRUE(s->UserInputCanvas->interactable);
        EXPECT_FLOAT_EQ(s->UserInputCanvas->alpha, 1.f);
        s->OnClickPlayAgain();
        s->OnClickShop();
        // The back key takes the home way, even in the case where the home button itself is
        // hidden.
        s->OnBackKeyAndroid();
        EXPECT_EQ(std::make_tuple(homeTaps, retry, shop), std::make_tuple(1, 1, 1));
        gui->HideGUI(GUIName::GUI_EndGameV2Handler);
        rt->StepFrames(2, kDt);
    }
    // another record type: nothing to call
    EndGameV2* s = ShowScreen<EndGameV2>(GUIName::GUI_EndGameV2Handler, std::string("not a record"));
    EXPECT_EQ(s->data, nullptr);
    // The record was refused and data is null, so this click passes if it merely returns.
    s->OnClickHome();
}

TEST_F(EndGameV2Test, RankingSavesOnlyAHigherPointOnAListedOcean) {
    struct Case {
        const char* map;
        int stored;
        int heads;
        bool button;
        int best;
    };
    // An unlisted ocean has no button and keeps its 0 in spite of 4 heads. On a listed one 4 heads
    // against 4 stay 4, and 6 heads against 2 are saved as 6.
    for (Case c :
         {Case{"coralbay", 0, 4, false, 0}, Case{"lostship", 4, 4, true, 4}, Case{"lostship", 2, 6, true, 6}}) {
        SCOPED_TRACE(c.map + std::string(" stored ") + std::to_string(c.stored) + " heads " + std::to_string(c.heads));
        GameService::Instance()->CurrentSession.MapId = c.map;
        // Both the service and the leaderboard record hold a best point, so each case resets the
        // two together.
        uds()->UpdateBestPoint(c.stored);
        record().leaderboardData->point = c.stored;
        player()->listHeadInOrder.assign(static_cast<size_t>(c.heads), "clown");
        EndGameV2* s = Show(Record(true));
        EXPECT_EQ(Active(s->rankingBtn), c.button);
        EXPECT_EQ(record().leaderboardData->point, c.best);
        gui->HideGUI(GUIName::GUI_EndGameV2Handler);
        rt->StepFrames(2, kDt);
    }
}

TEST_F(EndGameV2Test, FollowUpWaitsUntilTheScreenIsOnTopAndAsksForARatingOnce) {
    FirebaseConfig c = RemoteConfig::Current();
    c.EnableRating = true;
    c.IsReviewFeature = false;
    RemoteConfig::Set(c);
    uds()->UserData()->WinCount = 5;
    EndGameV2* s = Show(Record(true));
    PlayIntro(s);
    // a screen on top holds the routine
    gui->ShowGUI(GUIName::GUI_SettingHandler);
    // Two seconds are far longer than the ten frames that suffice once the settings screen is
    // gone, so the wait is due to the screen on top and not to a delay.
    rt->StepFrames(60, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_RatingHandler));
    gui->HideGUI(GUIName::GUI_SettingHandler);
    rt->StepFrames(10, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_RatingHandler));
    gui->HideGUI(GUIName::GUI_RatingHandler);
    gui->HideGUI(GUIName::GUI_EndGameV2Handler);
    rt->StepFrames(2, kDt);
    // the prompt comes once
    s = Show(Record(true));
    PlayIntro(s);
    // Well past the ten frames after which the first showing had its prompt, so a late one would
    // be caught too.
    rt->StepFrames(45, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_RatingHandler));
}

TEST_F(EndGameV2Test, AnIntroWhoseEndNeverComesIsFinishedAfterItsLengthAndASecond) {
    EndGameV2* s = Show(Record(false));
    // the relay loses its action: the clip's event reaches nobody
    s->EndgameCallback->CallBackAction = nullptr;
    // One second is still too early for the fallback; the loop below then allows up to 40 more
    // frames for the clip's length plus its extra second.
    rt->StepFrames(30, kDt);
    EXPECT_FALSE(s->isFinishAnimEndgame);
    for (int n = 0; n < 40 && !s->isFinishAnimEndgame; ++n) rt->Step(kDt);
    EXPECT_TRUE(s->isFinishAnimEndgame);
    EXPECT_TRUE(engine::Debug::HistoryContains("intro end event overdue"));
}
