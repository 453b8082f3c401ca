/*
 * Plays mini-game levels from start to end and checks what follows: camera, panels, analytics,
 * reward popup, saved record and the return home. A test gets a controller from MakeController,
 * steps the runtime by frames or seconds, then reads the controller, the debug history,
 * OfferStandIn and homeLoads. The last three gather results across steps, so a test clears them
 * before the part it measures. The popup is reached through OnWin after its delays or directly
 * through HandOverItem, and its answers are given by calling the callbacks held in the offer data.
 */
#include "tests/modes/minigame/MiniGameFixture.h"

using namespace mgtest;
using MiniGame::GameState;
using HandOver = MiniGame::GameControllerBase::HandOver;

TEST_F(MiniGameTest, MiniGameFrame_StartPlaysStoredLevelOrGoesHomeForAnUnknownOne) {
    // An empty id plays level 1.
    TestController* c = MakeController("");
    rt->StepFrames(3, kDt);
    ASSERT_NE(c->played, nullptr);
    EXPECT_EQ(c->played->id, "level1");
    EXPECT_TRUE(engine::Debug::HistoryContains("[MiniGame] play minigame7 level1"));
    EXPECT_EQ(c->State(), GameState::PLAYING);
    EXPECT_FALSE(c->winUI->activeSelf());

    // The camera: the start pose until 1 s, on its way at 1.5 s, at the end from 3 s on.
    engine::Camera* cam = c->mainCamera;
    const auto& cfg = c->played->cameraConfig;
    // The halfway check below needs a real zoom out: it asks for a size at least 0.1 away from
    // both ends, which equal sizes could not give.
    ASSERT_LT(cfg.startCamSize, cfg.targetCamSize);
    EXPECT_FLOAT_EQ(cam->orthographicSize, cfg.startCamSize);
    // The waits add up to 0.8, 1.4 and 3.2 s, with the three start frames on top, so each check
    // falls inside its own phase of the move.
    Seconds(0.8f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, cfg.startCamSize);
    Seconds(0.6f);
    EXPECT_GT(cam->orthographicSize, cfg.startCamSize + 0.1f);
    EXPECT_LT(cam->orthographicSize, cfg.targetCamSize - 0.1f);
    Seconds(1.8f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, cfg.targetCamSize);
    DestroyImmediate(c->gameObject());

    // An unknown id: logged, the loading screen goes, home once.
    gui->ShowGUI(Korvalkit::GUI::GUIName::GUI_LoadingHandler, {});
    TestController* lost = MakeController("level99");
    rt->StepFrames(3, kDt);
    EXPECT_TRUE(engine::Debug::HistoryContains("[MiniGame] no level minigame7 level99"));
    EXPECT_FALSE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_LoadingHandler));
    EXPECT_TRUE(lost->returnedHome());
    // The extra second gives a repeated return home time to show up in the count.
    Seconds(1.f);
    EXPECT_EQ(homeLoads, 1);
}

TEST_F(MiniGameTest, MiniGameFrame_WinLogsAtOnceThenPanelThenPopup) {
    TestController* c = MakeController("level2"); // a fish: "eel"
    rt->StepFrames(3, kDt);
    c->OnWin();
    // Called in the same frame as the win, so the state must stay WIN and no lose event may be
    // counted.
    c->OnLose(0); // a level ends once
    EXPECT_EQ(c->State(), GameState::WIN);
    EXPECT_EQ(CountInAnalytics("minigame7_win"), 1);
    EXPECT_EQ(CountInAnalytics("minigame7_lose"), 0);
    EXPECT_FALSE(c->winUI->activeSelf());
    // The panel appears within the first 2.1 s and the popup within the next 2.1 s; the zero
    // between them fixes their order.
    Seconds(2.1f);
    EXPECT_TRUE(c->winUI->activeSelf());
    EXPECT_EQ(OfferStandIn::shows, 0);
    Seconds(2.1f);
    ASSERT_EQ(OfferStandIn::shows, 1);
    ASSERT_NE(OfferStandIn::last, nullptr);
    EXPECT_EQ(OfferStandIn::last->ProgressionInfo.Type(), "Fish");
    EXPECT_EQ(OfferStandIn::last->ProgressionInfo.UnlockId(), "eel");
    EXPECT_TRUE(OfferStandIn::last->useAnimation);
    // No popup answer is given in this test, so the id enters the pass list by the hand-over
    // itself and not by a claim.
    auto& passed = record().listFishPassProgression;
    EXPECT_NE(std::find(passed.begin(), passed.end(), "eel"), passed.end());
}

TEST_F(MiniGameTest, MiniGameFrame_HandOverTable) {
    struct Case {
        std::string type, value;
        // shown5or7 is the expected result for Base and MiniGame5, shown6 for MiniGame6. An
        // unknown type such as "Sword" still opens the popup in the first two forms and is logged
        // there, while MiniGame6 refuses it without a log. An empty type is refused by all three,
        // also without a log.
        bool shown5or7, shown6, unknownLogged;
    };
    const Case cases[] = {
        {"Fish", "eel", true, true, false},
        {"Hat", "hat_crown", true, true, false},
        {"Trail", "trail_bubble", true, true, false},
        {"Ocean", "reef", true, false, false},
        {"Sword", "x", true, false, true},
        {"", "x", false, false, false},
    };
    for (const Case& k : cases)
        for (HandOver form : {HandOver::Base, HandOver::MiniGame5, HandOver::MiniGame6}) {
            SCOPED_TRACE(k.type + " form " + std::to_string(static_cast<int>(form)));
            TestController* c = MakeController("level1");
            // Both are emptied for each pair, or an earlier one would answer for it: the "Sword"
            // message from MiniGame5 would still be found when MiniGame6 must not log, and the
            // "Ocean" offer would make its refusal look like a popup.
            engine::Debug::ClearHistory();
            OfferStandIn::last.reset();
            bool expected = form == HandOver::MiniGame6 ? k.shown6 : k.shown5or7;
            EXPECT_EQ(c->HandOverItem(form, k.type, k.value), expected);
            EXPECT_EQ(OfferStandIn::last != nullptr, expected);
            EXPECT_EQ(engine::Debug::HistoryContains("unknow type " + k.type + ", value: " + k.value),
                      k.unknownLogged && form != HandOver::MiniGame6);
            if (OfferStandIn::last) {
                // The two flags tell the forms apart: Base animates, MiniGame6 brings its own
                // image, and MiniGame5 does neither.
                EXPECT_EQ(OfferStandIn::last->useAnimation, form == HandOver::Base);
                EXPECT_EQ(OfferStandIn::last->customImg, form == HandOver::MiniGame6);
            }
            gui->HideGUI(Korvalkit::GUI::GUIName::GUI_OfferProgressionHandler, {});
            DestroyImmediate(c->gameObject());
        }
    auto has = [](const std::vector<std::string>& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    // The record collects over the whole table, so these checks show that the ids arrived, not
    // which form stored them.
    EXPECT_TRUE(has(record().listFishPassProgression, "eel"));
    EXPECT_TRUE(has(record().listHatPassProgression, "hat_crown"));
    EXPECT_TRUE(has(record().listTrailPassProgression, "trail_bubble"));
}

TEST_F(MiniGameTest, MiniGameFrame_PopupAnswersActOncePerWin) {
    struct Case {
        HandOver form;
        // thenClose adds a close after the claim, which must not go home a second time. selected
        // says whether the fish becomes the chosen one: a claim does so in Base and MiniGame5, but
        // not in MiniGame6.
        bool claim, thenClose, selected;
    };
    const Case cases[] = {
        {HandOver::Base, true, false, true},
        {HandOver::MiniGame5, true, true, true},
        {HandOver::MiniGame6, true, false, false},
        {HandOver::Base, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.form));
        const std::string before = record().FishIdSelected;
        TestController* c = MakeController("level2");
        rt->StepFrames(3, kDt);
        // Reset after the start frames, so that only the popup's answers are counted.
        homeLoads = 0;
        ASSERT_TRUE(c->HandOverItem(k.form, "Fish", "eel"));
        // This copy of the pointer keeps the callbacks reachable for the late close at the end of
        // the case.
        auto data = OfferStandIn::last;
        ASSERT_NE(data, nullptr);
        if (k.claim) {
            data->ActionFinishWatchVideo();
            data->ActionFinishWatchVideo(); // a double claim
            if (k.thenClose) data->ActionClose();
        } else {
            data->ActionClose();
            data->ActionClose();
        }
        Seconds(1.f);
        EXPECT_EQ(homeLoads, 1);
        EXPECT_EQ(record().FishIdSelected == "eel", k.selected);
        if (!k.claim) { EXPECT_EQ(record().FishIdSelected, before); }
        data->ActionClose(); // after the scene is gone: nothing
        rt->StepFrames(3, kDt);
        EXPECT_EQ(homeLoads, 1);
        // Selection and ownership are put back for the next case. Otherwise the "eel" selected by
        // the MiniGame5 case would still be there when the MiniGame6 case expects it not to be.
        record().FishIdSelected = before;
        auto& owned = record().listFishUnlocked;
        owned.erase(std::remove(owned.begin(), owned.end(), "eel"), owned.end());
    }
}

TEST_F(MiniGameTest, MiniGameFrame_ReplayOncePerPanelAndAgainAfterAFailedVideo) {
    TestController* c = MakeController("level1");
    rt->StepFrames(3, kDt);
    c->OnLose(0);
    EXPECT_EQ(CountInAnalytics("minigame7_lose"), 1);
    Seconds(2.1f);
    EXPECT_TRUE(c->gameOverUI->activeSelf());
    // The panel is active before it is fully visible; about 3.2 s after the loss its fade has
    // reached full alpha.
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(c->gameOverUI->GetComponent<engine::ui::CanvasGroup>()->alpha, 1.f);

    c->OnReplayClicked(); // offline the video fails: nothing, the panel stays usable
    rt->StepFrames(3, kDt);
    EXPECT_EQ(c->reopened, 0);
    GameConfig::SetEnableAds(false); // rewarded answers succeed at once
    // Two clicks before the next frame: the first one's reward already reopens the level, so the
    // second must do nothing.
    c->OnReplayClicked();
    c->OnReplayClicked();
    rt->StepFrames(3, kDt);
    EXPECT_EQ(c->reopened, 1);
    // The setting is static and outlives this test's objects, so it is switched back for whatever
    // runs next.
    GameConfig::SetEnableAds(true);
}

TEST_F(MiniGameTest, MiniGameFrame_MiniGame6OpenerKeepsAStoredLevel) {
    // A stored level must survive the opener; only the empty id further down is replaced, by
    // "level1".
    record().MiniGame6LevelSelected = "level2";
    GameService::Instance()->OpenMiniGame6();
    EXPECT_EQ(record().MiniGame6LevelSelected, "level2");
    rt->StepFrames(5, kDt);
    record().MiniGame6LevelSelected = "";
    GameService::Instance()->OpenMiniGame6();
    EXPECT_EQ(record().MiniGame6LevelSelected, "level1");
    rt->StepFrames(5, kDt);

    // The scripted way in: stores the level with a forced save and logs it.
    engine::Debug::ClearHistory();
    EXPECT_TRUE(GameService::Instance()->OpenMiniGameByUnlockId("minigame7_level2"));
    EXPECT_EQ(record().MiniGame7LevelSelected, "level2");
    EXPECT_TRUE(engine::Debug::HistoryContains("[Game] minigame minigame7 level2"));
    // Refused ids return false: one names a game the opener does not know, the other has no game
    // and level form at all.
    EXPECT_FALSE(GameService::Instance()->OpenMiniGameByUnlockId("minigame9_level1"));
    EXPECT_FALSE(GameService::Instance()->OpenMiniGameByUnlockId("nonsense"));
    rt->StepFrames(5, kDt);
}

TEST_F(MiniGameTest, MiniGameFrame_WithoutTheRewardPopupAWinGoesHome) {
    // With the popup's handler gone the win has nothing to show, so the controller must find its
    // own way home.
    gui->listHandler[Korvalkit::GUI::GUIName::GUI_OfferProgressionHandler].Reset();
    TestController* c = MakeController("level2");
    rt->StepFrames(3, kDt);
    homeLoads = 0;
    c->OnWin();
    // Longer than the 4.2 s within which the popup appears in the ordinary win test.
    Seconds(4.5f);
    EXPECT_TRUE(engine::Debug::HistoryContains("[MiniGame] no reward popup; going home"));
    EXPECT_EQ(homeLoads, 1);
}
