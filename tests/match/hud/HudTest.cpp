#include "../controller/MatchFixture.h"

#include <any>
#include <memory>

#include "data/screens/PauseGameData.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/controller/UITutorialBase.h"
#include "match/hud/HudPanels.h"
#include "match/hud/UIControllerManager.h"
#include "match/hud/UIGamePlay.h"
#include "match/hud/UIRanking.h"
#include "support/Pixels.h"

using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;

namespace {
// The pause screen's place in the registry: keeps the record it was shown with.
class StandInPause : public Korvalkit::GUI::GUIHandlerBase {
public:
    bool Show(const GUIParams& p) override {
        // The first parameter must hold exactly this shared_ptr type, otherwise any_cast throws.
        // An empty list leaves the earlier record in place.
        if (!p.empty()) data = std::any_cast<std::shared_ptr<PauseGameData>>(p.front());
        status = Korvalkit::GUI::GUIStatus::Showed;
        guiObject.Reset(gameObject());
        ++shows;
        return true;
    }
    void Hide(const GUIParams&) override {
        status = Korvalkit::GUI::GUIStatus::Hidden;
        ++hides;
    }
    std::shared_ptr<PauseGameData> data;
    int shows = 0, hides = 0;
};

StandInPause* InstallPause() {
    auto* gui = Korvalkit::GUI::GUIManagerBase::instance();
    // The registry is indexed by GUIName, so it is grown first when it is too short for the pause
    // slot.
    if (static_cast<int>(gui->listHandler.size()) <= GUIName::GUI_PauseGameHandler)
        gui->listHandler.resize(GUIName::Count);
    auto* h = engine::GameObject::Create("PauseStandIn")->AddComponent<StandInPause>();
    gui->listHandler[GUIName::GUI_PauseGameHandler].Reset(h);
    return h;
}

// Makes onFinish callable from a test, so the tutorial can be ended at a chosen moment without
// playing it.
class StandInOverlay : public UITutorialBase {
public:
    void Finish(bool finalStep, bool pause) { onFinish(finalStep, pause); }
};

// An unset reference counts as inactive. It reads the object's own flag and ignores its parents,
// so an overlay can still be judged while the HUD above it is switched off.
bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
} // namespace

class HudTest : public MatchTest {
protected:
    // A match past every tutorial, in Playing, with its HUD.
    GamePlayManager* Play(const std::string& map = "default") {
        // Tutorials are marked finished before Boot so that the match goes on to Playing. Any step
        // that fails gives null, which is why callers assert on the result before they use hud.
        FinishTutorials();
        if (!Boot()) return nullptr;
        GamePlayManager* gp = StartMatch(map);
        if (!gp || !StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3)) return nullptr;
        hud = gp->UIGame.get();
        return hud ? gp : nullptr;
    }
    // Hands out the live record, not a copy: tests change a setting through it and then ask the
    // HUD to refresh.
    UserData& Record() { return *UserDataService::Instance()->UserData(); }
    UIGamePlay* hud = nullptr;
};

TEST(HudTimer, ColourAndText) {
    struct Row {
        double time;
        bool red;
        const char* text;
    };
    // Ten seconds exactly is already red, while 10.01 is still yellow although both read 00:10.
    // Fractions are cut, not rounded, so 59.9 gives 00:59, and the hours field appears from 3600.
    for (Row r : {Row{10.0, true, "00:10"}, Row{10.01, false, "00:10"}, Row{59.9, false, "00:59"},
                  Row{75.9, false, "01:15"}, Row{3600, false, "01:00:00"}, Row{0, true, "00:00"}}) {
        engine::Color c = UIGamePlay::TimerColor(r.time);
        // Red is told from yellow by the green channel, which is 0 for red and 235/255 for yellow.
        EXPECT_EQ(c.g == 0, r.red) << r.time;
        EXPECT_EQ(UIGamePlay::TimerText(r.time), r.text) << r.time;
    }
    EXPECT_FLOAT_EQ(UIGamePlay::TimerYellow.g * 255, 235);
}

TEST_F(HudTest, MatchPushesClockCountersAndBoard) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    rt->StepFrames(2, kDt);
    EXPECT_EQ(hud->TimeSurviveText->text(), UIGamePlay::TimerText(gp->timeGamePlay()));
    gp->SetcollectedCoin(7);
    EXPECT_EQ(hud->CoinText->text(), "7");
    gp->UpdatePlayerKill(3, 1);
    EXPECT_EQ(hud->KillText->text(), "3");
    // The slider holds the fraction of the maximum: 25 of 100 gives 0.25.
    gp->UpdatePlayerEnergy(25, 100);
    EXPECT_FLOAT_EQ(hud->EnergySlider->value(), 0.25f);
    // The bullet counter stays hidden until a count is pushed, and the push both shows it and sets
    // its text.
    EXPECT_FALSE(Active(hud->bulletRoot));
    gp->UpdatePlayerBullet(4);
    EXPECT_TRUE(Active(hud->bulletRoot));
    EXPECT_EQ(hud->txtBulletCount->text(), "4");
    EXPECT_TRUE(hud->KillText->gameObject()->activeSelf());
    EXPECT_FALSE(hud->PointText->gameObject()->activeSelf());
    // The board: the player's row first, with its crown.
    UIPlayerRanking* first = gp->UIRanking->listRanking.front().get();
    EXPECT_EQ(first->UI_Name->text(), "Tester");
    EXPECT_TRUE(Active(first->Crown));
}

TEST_F(HudTest, BoardFillsRowsInOrderAndBlanksTheRest) {
    auto* board = engine::GameObject::Create("Board")->AddComponent<UIRanking>();
    // Seven rows face five entries, so the last two test the blanking. Row 4 should read fish4
    // with 96 points, while rows 5 and 6 should be empty with their crowns off.
    for (int i = 0; i < 7; ++i) {
        auto* row = engine::GameObject::Create("Row")->AddComponent<UIPlayerRanking>();
        row->UI_Name = row->gameObject()->AddComponent<engine::ui::Text>();
        row->UI_Point = engine::GameObject::Create("P")->AddComponent<engine::ui::Text>();
        row->Crown = engine::GameObject::Create("Crown");
        board->listRanking.emplace_back(row);
    }
    std::vector<FishPoint> five;
    for (int i = 0; i < 5; ++i) five.push_back({i, 100 - i, "fish" + std::to_string(i)});
    board->UpdateRanking(five);
    for (int i = 0; i < 7; ++i) {
        UIPlayerRanking* row = board->listRanking[i].get();
        EXPECT_EQ(row->UI_Name->text(), i < 5 ? "fish" + std::to_string(i) : "") << i;
        EXPECT_EQ(row->UI_Point->text(), i < 5 ? std::to_string(100 - i) : "") << i;
        EXPECT_EQ(row->Crown->activeSelf(), i < 5) << i;
    }
}

TEST_F(HudTest, OverlaysOnGameTime) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    // Two boss requests 2 s apart: shown until 3 s after the second.
    hud->StartBossAppearEffect();
    EXPECT_TRUE(Active(hud->BossAppear));
    rt->StepFrames(60, kDt);
    hud->StartBossAppearEffect();
    // 60 + 85 frames make 145, or 4.83 s. A timer left over from the first request would have
    // hidden the sign at 3 s, so seeing it here shows that the second request started the wait
    // again.
    rt->StepFrames(85, kDt); // 4.83 s after the first
    EXPECT_TRUE(Active(hud->BossAppear));
    // Now at 155 frames, 5.17 s, just past the 5 s at which the second request runs out.
    rt->StepFrames(10, kDt);
    EXPECT_FALSE(Active(hud->BossAppear));

    // The wait stretches with the world slowed.
    engine::Time::SetTimeScale(0.05f);
    hud->StartHitBulletEffect();
    rt->StepFrames(30, kDt); // 1 s of real time, 0.05 s of game time
    EXPECT_TRUE(Active(hud->HitBulletEffect));
    engine::Time::SetTimeScale(1);
    // 16 more frames at full speed add 0.53 s, about 0.58 s of game time in all, which is enough
    // for the effect to end.
    rt->StepFrames(16, kDt);
    EXPECT_FALSE(Active(hud->HitBulletEffect));

    // The end of a match stops all but the ink.
    hud->StartInkEffect();
    hud->StarWinEffect();
    hud->StartGoldenTimeEffect();
    hud->StopAllEffect();
    EXPECT_TRUE(Active(hud->InkOnCamera));
    EXPECT_FALSE(Active(hud->WinGo));
    EXPECT_FALSE(Active(hud->goldenTimeAppear));
    // The ink was spared by StopAllEffect but still ends by its own timer, within these 2.67 s.
    rt->StepFrames(80, kDt);
    EXPECT_FALSE(Active(hud->InkOnCamera));

    // An inactive HUD drops the request.
    hud->gameObject()->SetActive(false);
    // Both signs were already off, so either one showing now could come only from these two
    // requests.
    hud->StartGoldenTimeEffect();
    hud->StartBossAppearEffect();
    EXPECT_FALSE(Active(hud->goldenTimeAppear));
    EXPECT_FALSE(Active(hud->BossAppear));
}

TEST_F(HudTest, LegendarySkillPictureKeepsItsFullTimeWhenUsedAgain) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    NoBots(); // a hunting bot that eats the fish would lay the HUD out anew on its revive
    // Switched on by hand, so the check below shows that a successful use hides it.
    hud->btnLegendFishSkill->SetActive(true);
    hud->OnLegendSkillActiveSuccess();
    EXPECT_FALSE(Active(hud->btnLegendFishSkill));
    EXPECT_EQ(hud->energyFill->sprite, hud->energyActiveSkill);
    rt->StepFrames(180, kDt); // 6 s
    hud->OnLegendSkillActiveSuccess();
    // At 11 s after the first use the active picture must still be there, so the second use has to
    // replace the first one's timer rather than run beside it.
    rt->StepFrames(150, kDt); // 11 s after the first, 5 after the second
    EXPECT_EQ(hud->energyFill->sprite, hud->energyActiveSkill);
    // 310 frames, or 10.33 s, after the second use the normal picture is back.
    rt->StepFrames(160, kDt);
    EXPECT_EQ(hud->energyFill->sprite, hud->energyNormal);
}

TEST_F(HudTest, EndlessRoundDigits) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    auto* number = hud->EndlessBeginGo->GetComponent<UIEndlessBeginController>();
    ASSERT_NE(number, nullptr);
    struct Row {
        int level, tens, ones;
        bool onesShown, error;
    };
    // The round shown is the stored level plus one. Level 8 gives 9, a single digit drawn in
    // Imgx10 with Imgx0 transparent; level 9 gives 1 and 0; level 120 is past two digits, so it
    // shows 99 and logs an error. A ones value of -1 means that sprite is not checked.
    for (Row r : {Row{8, 9, -1, false, false}, Row{9, 1, 0, true, false}, Row{120, 9, 9, true, true}}) {
        Record().levelEndless = r.level;
        // Cleared for each row, otherwise an error logged by an earlier row would count for a
        // later one.
        logs.clear();
        number->Refresh();
        EXPECT_EQ(number->Imgx10->sprite, number->ListNumber[r.tens]) << r.level;
        if (r.ones >= 0) { EXPECT_EQ(number->Imgx0->sprite, number->ListNumber[r.ones]) << r.level; }
        EXPECT_FLOAT_EQ(number->Imgx0->color.a, r.onesShown ? 1.f : 0.f) << r.level;
        EXPECT_FLOAT_EQ(number->Imgx10->color.a, 1.f) << r.level;
        EXPECT_EQ(Logged("not support level > 99"), r.error) << r.level;
    }
}

TEST_F(HudTest, ControlLayoutFollowsTheThreeSwitches) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    UIControllerManager* cm = hud->controllerManager.get();
    // Counts through all eight combinations, one bit per switch. For example 5 is binary 101:
    // dynamic stick, fixed boost button, sides swapped.
    for (int bits = 0; bits < 8; ++bits) {
        bool dynStick = bits & 1, dynBoost = bits & 2, swap = bits & 4;
        Record().EnableDynamicController = dynStick;
        Record().EnableDynamicBooster = dynBoost;
        Record().EnableSwapControllerBooster = swap;
        hud->RefreshUIGameplay();
        SCOPED_TRACE(bits);
        EXPECT_EQ(cm->CurrentJoystick.get(), (dynStick ? cm->DynamicJoystick : cm->FixedJoystick).get());
        EXPECT_TRUE(cm->CurrentJoystick->gameObject()->activeSelf());
        EXPECT_FALSE((dynStick ? cm->FixedJoystick : cm->DynamicJoystick)->gameObject()->activeSelf());
        EXPECT_EQ(cm->CurrentSpeedBtn.get(), (dynBoost ? cm->DynamicSpeedBtn : cm->FixedSpeedBtn).get());
        EXPECT_FALSE((dynBoost ? cm->FixedSpeedBtn : cm->DynamicSpeedBtn)->gameObject()->activeSelf());
        ASSERT_NE(cm->JoystickInfo(), nullptr);
        // The input part must sit on the joystick object that is in use, not on the hidden one.
        EXPECT_TRUE(cm->CurrentJoystick->gameObject()->transform() == cm->JoystickInfo()->transform());
        ASSERT_NE(cm->CurSpeedBtnSelect.get(), nullptr);
        // Swapping exchanges the two places: the stick takes the boost button's spot and the
        // button takes the stick's. The fixed and dynamic stick roots both follow the stick's
        // side, whichever stick is active.
        auto* stickSpot = (swap ? cm->Speedlocation : cm->JoystickLocation).get();
        auto* speedSpot = (swap ? cm->JoystickLocation : cm->Speedlocation).get();
        auto* stickRoot = (swap ? cm->DefaultSpeedPos : cm->DefaultJoystickPos).get();
        EXPECT_EQ(cm->CurrentJoystick->anchoredPosition(), stickSpot->anchoredPosition());
        EXPECT_EQ(cm->CurrentJoystick->anchorMin(), stickSpot->anchorMin());
        EXPECT_EQ(cm->CurrentSpeedBtn->anchoredPosition(), speedSpot->anchoredPosition());
        EXPECT_EQ(cm->RootFixedJoystick->anchorMax(), stickRoot->anchorMax());
        EXPECT_EQ(cm->RootDynamicJoystick->anchorMin(), stickRoot->anchorMin());
        // The controller steers with the stick in use.
        EXPECT_EQ(gp->SteeringStick(), cm->JoystickInfo());
    }
}

TEST_F(HudTest, PauseActsOnlyInARunningMatchAndResumeOnlyUndoesItsOwnPause) {
    struct Row {
        GameMode mode;
        bool tutorial, review;
        GameState from;
        GameState afterPause, afterResume;
        bool screen;
    };
    // An ordinary online match shows the pause screen but keeps running; the review flag, the
    // tutorial session or offline mode makes it really pause. Once a match has ended, the button
    // neither changes the state nor opens the screen.
    const Row rows[] = {
        {GameMode::Online, false, false, GameState::Playing, GameState::Playing, GameState::Playing, true},
        {GameMode::Online, false, true, GameState::Playing, GameState::Pausing, GameState::Playing, true},
        {GameMode::Online, true, false, GameState::Playing, GameState::Pausing, GameState::Playing, true},
        {GameMode::Offline, false, false, GameState::Playing, GameState::Pausing, GameState::Playing, true},
        {GameMode::Offline, false, false, GameState::End, GameState::End, GameState::End, false},
        {GameMode::Online, false, true, GameState::End, GameState::End, GameState::End, false},
    };
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(&r - rows));
        FirebaseConfig cfg = RemoteConfig::Current();
        cfg.IsReviewFeature = r.review;
        // The config, the played count, the tutorial flag and the mode are all set before
        // StartMatch, so the new match begins with this row's values.
        RemoteConfig::Set(cfg);
        // A first match is played by a player with no match yet; its overlay marks the tutorial done, and
        // the tutorial session still lets the pause button pause.
        UserDataService::Instance()->SetUserPlayedCount(r.tutorial ? 0 : 20);
        GameService::Instance()->SetFinishTutorial(!r.tutorial);
        GameService::Instance()->SetGameplayMode(r.mode);
        GamePlayManager* gp = StartMatch();
        ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 30));
        StandInPause* pause = InstallPause();
        hud = gp->UIGame.get();
        if (r.from == GameState::End) gp->Lose(true);
        hud->OnRestartClicked();
        EXPECT_EQ(gp->CurState(), r.afterPause);
        EXPECT_EQ(pause->shows, r.screen ? 1 : 0);
        if (!r.screen) continue;
        EXPECT_FALSE(hud->controllerManager->mCanvas->gameObject()->activeSelf());
        // Resume runs through the callback in the record the HUD passed to the screen. In the
        // first row the match never paused, so this must leave it Playing and still hide the
        // screen and bring the controls back.
        pause->data->OnResumClicked();
        EXPECT_EQ(gp->CurState(), r.afterResume);
        EXPECT_EQ(pause->hides, 1);
        EXPECT_TRUE(hud->controllerManager->mCanvas->gameObject()->activeSelf());
    }
}

TEST_F(HudTest, ResumeAfterTheMatchEndedLeavesItEnded) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    StandInPause* pause = InstallPause();
    hud->OnRestartClicked();
    ASSERT_EQ(gp->CurState(), GameState::Pausing);
    // The match is lost while the pause screen is still open. The late resume must then neither
    // restart play nor bring the controls back.
    gp->Lose(false);
    pause->data->OnResumClicked();
    EXPECT_NE(gp->CurState(), GameState::Playing);
    EXPECT_FALSE(hud->controllerManager->mCanvas->gameObject()->activeSelf());
}

TEST_F(HudTest, KeysBackAndShoot) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GameService::Instance()->SetFinishTutorial(false);
    GameService::Instance()->CurrentSession.MapId = "default";
    // The scene is loaded directly instead of through StartMatch, so that the overlay can be put
    // in place before the first frame is stepped.
    rt->LoadSceneNow("GamePlay");
    GamePlayManager* gp = GamePlayManager::Instance();
    ASSERT_NE(gp, nullptr);
    auto* overlay = engine::GameObject::Create("First")->AddComponent<StandInOverlay>();
    gp->firstGameplayTutorial = overlay;
    hud = gp->UIGame.get();
    StandInPause* pause = InstallPause();
    rt->StepFrames(3, kDt);
    // In the tutorial the HUD is hidden and nothing is subscribed: A does not shoot.
    ASSERT_EQ(gp->CurState(), GameState::Tututorial);
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    EXPECT_TRUE(hud->shoot.Empty());
    overlay->Finish(true, false);
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3));
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    // Exactly one subscriber each: a second one would make a single press act twice.
    EXPECT_EQ(hud->shoot.Count(), 1u);
    EXPECT_EQ(hud->OnRushAction.Count(), 1u);

    // The back key with a screen showing is that screen's.
    auto* other = engine::GameObject::Create("Other")->AddComponent<StandInPause>();
    Korvalkit::GUI::GUIManagerBase::instance()->listHandler[GUIName::GUI_LoadingHandler].Reset(other);
    other->Show({});
    // The key is held for one step and released for one step, so the press further down arrives as
    // a fresh one.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    rt->Step(kDt);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    rt->Step(kDt);
    EXPECT_EQ(pause->shows, 0);
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    // Once the other screen reports itself hidden, the same key reaches the HUD and pauses the
    // match.
    other->Hide({});
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    rt->Step(kDt);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    EXPECT_EQ(pause->shows, 1);
    EXPECT_EQ(gp->CurState(), GameState::Pausing);
}

TEST_F(HudTest, NoPauseScreenMeansThePauseButtonDoesNothing) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    // Empties the pause slot, so the button has no screen to open. Pausing anyway would leave the
    // player with hidden controls and no way to resume.
    Korvalkit::GUI::GUIManagerBase::instance()->listHandler[GUIName::GUI_PauseGameHandler].Reset();
    hud->OnRestartClicked();
    hud->OnRestartClicked();
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    EXPECT_TRUE(hud->controllerManager->mCanvas->gameObject()->activeSelf());
    int lines = 0;
    // Each log line holding the text adds 1. Two clicks must give a total of 1, so the message is
    // not repeated for every press.
    for (auto& l : logs) lines += l.find("no pause screen") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(HudTest, TimeoutAnswersNoAfterSixSeconds) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    UITimeout* panel = gp->UITimeout.get();
    ASSERT_NE(panel, nullptr);
    std::vector<bool> answers;
    panel->Show([&](bool yes) { answers.push_back(yes); });
    EXPECT_EQ(panel->timeCounterText->text(), "6");
    EXPECT_FALSE(Active(panel->noGo));
    // The counter shows whole seconds with the fraction cut, so 2.33 left reads 2. The noGo object
    // is still hidden here and appears by 1.83 left.
    rt->StepFrames(110, kDt); // 3.67 s: 2.33 left
    EXPECT_FALSE(Active(panel->noGo));
    EXPECT_EQ(panel->timeCounterText->text(), "2");
    rt->StepFrames(15, kDt); // 1.83 left
    EXPECT_TRUE(Active(panel->noGo));
    panel->OnBuyClicked();
    ASSERT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    panel->OnBuyClicked(); // not counting: ignored
    EXPECT_EQ(answers.size(), 1u);
    panel->Show([&](bool yes) { answers.push_back(yes); });
    // 185 frames are 6.17 s, just past the limit. The answers must then hold one yes from the
    // first showing and one no from the second, so the earlier callback is not called again.
    rt->StepFrames(185, kDt);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

// The HUD laid out and drawn with the renderer's fonts, on a software screen the size of the window.
class DrawnHudTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        // Text is measured with the fonts it will be drawn with, which the overflow check depends
        // on.
        engine::ui::UIRenderer::UseRendererFonts();
    }
    void TearDown() override {
        // The measuring function is set for the whole program, not for this fixture, so it is
        // removed before the renderer behind it goes.
        engine::ui::Fonts::SetMeasure(nullptr);
        rt.reset(); // the game's textures go before the renderer
        engine::RenderDevice::Shutdown();
        HudTest::TearDown();
    }
};

TEST_F(DrawnHudTest, ShowsTheYellowClockAndTheBoard) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    rt->StepFrames(2, kDt);
    // Layout is brought up to date before the draw list is built from it.
    engine::ui::Canvas::ForceUpdateCanvases();
    // Only the HUD is drawn on this black screen, so bright pixels counted below cannot come from
    // the arena.
    engine::Draw2D::Clear(engine::Color::black());
    engine::ui::DrawList list;
    engine::ui::UIRenderer::BuildDrawList(list);
    engine::ui::UIRenderer::Draw(list);
    // The clock at the top centre: some pixels of its digits in the timer's yellow.
    auto count = [](int x0, int y0, int x1, int y1, auto match) {
        int n = 0;
        // The right and lower bounds are left out, so the clock's box of 190 to 350 by 15 to 75
        // covers 160 by 60 pixels.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(PixelAt(x, y));
        return n;
    };
    // The box is centred on x = 270, the middle of the 540 wide screen. Each channel may differ a
    // little from the timer's yellow, as the edges of the digits blend with what lies behind.
    int yellow = count(190, 15, 350, 75, [](Px p) { return static_cast<bool>(PixelNear(p, 255, 235, 4, 12)); });
    EXPECT_GT(yellow, 40);
    // The board's first row: light text over the dark panel.
    int text = count(20, 20, 190, 50, [](Px p) { return p.r > 200 && p.g > 160; });
    EXPECT_GT(text, 20);
}

// A long match's figures (a leader past a thousand points, many coins) stay inside their boxes.
TEST_F(DrawnHudTest, LargeFiguresFitTheirBoxes) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    rt->StepFrames(2, kDt);
    gp->SetcollectedCoin(12345);
    gp->UpdatePlayerKill(1234, 1);
    std::vector<FishPoint> board;
    for (int i = 0; i < 5; ++i) board.push_back({i, 12345 - i, "Brandon"});
    // No frame is stepped after this, so the running match cannot replace these figures before
    // they are measured.
    gp->UIRanking->UpdateRanking(board);
    engine::ui::Canvas::ForceUpdateCanvases();
    std::vector<engine::ui::Text*> texts{hud->CoinText.get(), hud->KillText.get()};
    for (auto& row : gp->UIRanking->listRanking) texts.push_back(row->UI_Point.get());
    for (engine::ui::Text* t : texts) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->Overflows()) << t->gameObject()->name << " \"" << t->text() << "\"";
    }
}

// A press and drag anywhere off the buttons steers, with the stick that follows the finger and with
// the fixed one (which reads the drag from where the finger came down).
TEST_F(HudTest, ADragAnywhereSteersWithEitherStick) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    // Without bots the player is not eaten in mid drag, which would upset the steering being
    // checked.
    NoBots();
    PlayerController* p = gp->Player.get();
    struct Drag {
        engine::Vector2 from, to, heading;
    };
    const Drag drags[] = {{{300, 600}, {300, 480}, {0, -1}},  // the middle of the arena, downwards
                          {{470, 700}, {350, 700}, {-1, 0}},  // the right side, leftwards
                          {{120, 420}, {120, 560}, {0, 1}}};  // the left, just above the stick, upwards
    for (bool dynamic : {false, true}) {
        Record().EnableDynamicController = dynamic;
        // Applies the changed setting, so that SteeringStick() is the stick chosen for this pass.
        hud->RefreshUIGameplay();
        rt->Step(kDt);
        for (const Drag& d : drags) {
            SCOPED_TRACE(testing::Message() << "dynamic " << dynamic << " from " << d.from.x << "," << d.from.y);
            engine::Input::InjectPointer(0, engine::PointerAction::Down, d.from);
            rt->Step(kDt);
            for (int i = 1; i <= 4; ++i) {
                // The finger travels in quarters, as a real drag would. In the first case y goes
                // 570, 540, 510, 480, and since y grows upwards here the heading is (0, -1).
                engine::Input::InjectPointer(0, engine::PointerAction::Move, d.from + (d.to - d.from) * (i / 4.f));
                rt->Step(kDt);
            }
            rt->StepFrames(10, kDt);
            EXPECT_TRUE(gp->SteeringStick()->isOnHandle);
            // Both vectors have length 1, so a dot product above 0.9 allows about 26 degrees off
            // the drag's heading.
            EXPECT_GT(engine::Vector2::Dot(p->CurDirection.normalized(), d.heading), 0.9f);
            // Lifting the finger must free the stick, and it lets the next drag begin with a new
            // touch.
            engine::Input::InjectPointer(0, engine::PointerAction::Up, d.to);
            rt->Step(kDt);
            EXPECT_FALSE(gp->SteeringStick()->isOnHandle);
        }
    }
}
