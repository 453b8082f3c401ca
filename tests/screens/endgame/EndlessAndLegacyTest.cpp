/*
 * Checks the endless round screen, the plain end screen, the game-over card and the extra-time
 * popup, each opened straight from a record over a running match. The table-driven tests change
 * configuration and match counters first, because the screens turn them into labels and button
 * states when shown. The timed tests count frames at 30 to the second and look just before and
 * just after a deadline. Callbacks capture local counters by reference, so a screen has to be done
 * with them before the test or loop round ends.
 */
#include "tests/screens/endgame/EndGameFixture.h"

using Korvalkit::GUI::GUIName;

TEST_F(EndGameTest, EndlessRoundPointsAndTheWayOnFollowTheRoundAndTheCap) {
    struct Case {
        int cap;
        int round;
        bool dead;
        const char* retry;
        const char* result;
    };
    // The result reads qualified when the player is alive or has reached the cap, so dying in
    // round 10 of 10 still qualifies while dying in round 3 does not. Going on needs both: alive
    // and below the cap. Alive in round 3 of 3 therefore gets a new run.
    for (Case c : {Case{10, 10, true, "NEW RUN", "qualified"}, Case{10, 3, true, "NEW RUN", "eliminated"},
                   Case{10, 3, false, "CONTINUE", "qualified"}, Case{3, 3, false, "NEW RUN", "qualified"}}) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << " round " << c.round << " dead " << c.dead);
        GameConfigManager::Instance()->GamePlayConfig.EndlessCapLevel = c.cap;
        record().levelEndless = c.round;
        record().pointEndless = 12.5f;
        record().pointHighestEndless = 40.f;
        int continues = 0;
        auto d = std::make_shared<EndGameEndlessData>();
        d->IsDead = c.dead;
        d->OnContinueEndless = [&] { ++continues; };
        auto* s = ShowScreen<EndGameEndless>(GUIName::GUI_EndGameEndlessHandler, d);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->retryTxt->text(), c.retry);
        EXPECT_EQ(s->EndlessResult->text(), c.result);
        EXPECT_EQ(s->winGo->activeSelf(), !c.dead);
        // Points keep a fraction only when there is one: 12.5 prints as it is, 40 without
        // decimals.
        EXPECT_EQ(s->PlayerPoint->text(), "Total Point: 12.5");
        EXPECT_EQ(s->EndlesshighestPoint->text(), "Highest Point: 40");
        EXPECT_EQ(s->EndlessLevel->text(), "Round " + std::to_string(c.round));
        // no panel yet: the intro is the fish-only one and the buttons come after it
        for (int n = 0; n < 60 && !s->isFinishAnimEndgame; ++n) rt->Step(kDt);
        EXPECT_TRUE(s->isFinishAnimEndgame);
        s->OnClickPlayAgain();
        // The same callback answers the button under both labels, so the caller has to tell a new
        // run from a continued one.
        EXPECT_EQ(continues, 1);
        gui->HideGUI(GUIName::GUI_EndGameEndlessHandler);
        rt->StepFrames(2, kDt);
    }
}

TEST_F(EndGameTest, PlainEndScreenCountersAndButtonsByTutorialSession) {
    player()->listFishHeadCollected = {{"clown", 2}, {"puffer", 1}, {"shark", 4}};
    player()->CurKill = 7;
    struct Case {
        int tutorialLeft;
        bool home;
        bool retry;
    };
    // Home needs the tutorial to have no match remaining, and retry is missing only at exactly 0.
    // The three cases thus stand before, on and after that boundary.
    for (Case c : {Case{0, true, false}, Case{-1, true, true}, Case{1, false, true}}) {
        SCOPED_TRACE(c.tutorialLeft);
        FirebaseConfig cfg = RemoteConfig::Current();
        // The list is as long as the matches played plus the remainder, so the case does not
        // depend on how many matches the fixture has played.
        cfg.sessionTutorial.FishId.assign(static_cast<size_t>(uds()->UserPlayedCount() + c.tutorialLeft), "shark");
        RemoteConfig::Set(cfg);
        auto d = std::make_shared<EndGameGUIData>();
        d->IsWin = true;
        auto* s = ShowScreen<EndGameGUI>(GUIName::GUI_EndGameHandler, d);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->homeGo->activeSelf(), c.home);
        EXPECT_EQ(s->retryGo->activeSelf(), c.retry);
        EXPECT_EQ(s->numberKilled->text(), "7");
        ASSERT_EQ(s->listFishHead.size(), 5u);
        std::vector<std::string> shown;
        // Three kinds of fish fill three of the five slots; the unused two must be inactive and
        // not merely empty.
        for (auto& item : s->listFishHead)
            if (item->gameObject()->activeSelf()) shown.push_back(item->numberHead->text());
        EXPECT_EQ(shown, (std::vector<std::string>{"x2", "x1", "x4"}));
        // Slot 2 holds the shark with 4 heads. Doubling rewrites that slot's own label, giving x8.
        s->listFishHead[2]->UpdateDoubleHeadCount();
        EXPECT_EQ(s->listFishHead[2]->numberHead->text(), "x8");
        // The player's fish stands on the card while shown, and goes with the screen.
        ASSERT_TRUE(s->cloneFishBody);
        EXPECT_EQ(s->cloneFishBody->transform()->parent(), s->PosClone->transform());
        // The reference reads false once its object is destroyed. A copy is taken before hiding,
        // so the check does not read a member of the closed screen.
        engine::Ref<engine::GameObject> copy(s->cloneFishBody.get());
        gui->HideGUI(GUIName::GUI_EndGameHandler);
        rt->StepFrames(2, kDt);
        EXPECT_FALSE(copy);
    }
}

TEST_F(EndGameTest, ThePlainEndScreensReviveClosesEveryScreen) {
    auto* s = ShowScreen<EndGameGUI>(GUIName::GUI_EndGameHandler, std::make_shared<EndGameGUIData>());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->reviveBtn->activeSelf()); // as the template has it
    // Called directly because the button is hidden. The default record has no callbacks set, so
    // closing must not depend on one.
    s->OnClickRevive();
    rt->StepFrames(2, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_EndGameHandler));
}

TEST_F(EndGameTest, GameOverPopsInAndClosesItselfAfterASecond) {
    int closed = 0;
    auto d = std::make_shared<GameOverData>();
    d->OnClose = [&] { ++closed; };
    engine::Debug::ClearHistory();
    auto* s = ShowScreen<GameOver>(GUIName::GUI_GameOverHandler, d);
    ASSERT_NE(s, nullptr);
    rt->Step(kDt);
    // After a single frame the card is still below half size, and after eleven it has settled at
    // full size.
    EXPECT_LT(s->scaleTf->localScale().x, 0.5f);
    rt->StepFrames(10, kDt);
    EXPECT_NEAR(s->scaleTf->localScale().x, 1.f, 0.01f);
    rt->StepFrames(15, kDt);
    // 26 frames are about 0.87 seconds, just short of the deadline; the next eight bring it to
    // about 1.13.
    EXPECT_EQ(closed, 0);
    rt->StepFrames(8, kDt);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_GameOverHandler));
}

TEST_F(EndGameTest, ExtraTimeShowsSkipAfterASecondAndAnswersOnce) {
    int skips = 0, revives = 0;
    auto d = std::make_shared<ExtraTimePopupData>();
    d->point = 30;
    d->OnSkip = [&] { ++skips; };
    d->OnRevive = [&] { ++revives; };
    auto* s = ShowScreen<ExtraTimePopup>(GUIName::GUI_ExtraTimePopupHandler, d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x2PointText->text(), "x2 points (30)");
    // 28 frames are about 0.93 seconds and 32 about 1.07, so the two checks stand on either side
    // of the one-second mark.
    rt->StepFrames(28, kDt);
    EXPECT_FALSE(s->btnSkip->gameObject()->activeSelf());
    rt->StepFrames(4, kDt);
    EXPECT_TRUE(s->btnSkip->gameObject()->activeSelf());
    VideosWatched(true);
    s->OnClickRevive();
    // The video has already been answered and the popup has closed, so this second answer must be
    // dropped and leave skips at 0.
    s->OnClickSkip();
    EXPECT_EQ(std::make_pair(revives, skips), std::make_pair(1, 0));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ExtraTimePopupHandler));
    rt->StepFrames(2, kDt);
    // without a record: point 0, and the buttons only hide it
    s = ShowScreen<ExtraTimePopup>(GUIName::GUI_ExtraTimePopupHandler, std::string("no record"));
    EXPECT_EQ(s->x2PointText->text(), "x2 points (0)");
    s->OnClickSkip();
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ExtraTimePopupHandler));
}
