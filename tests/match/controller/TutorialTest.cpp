#include <string>
#include <vector>

#include "MatchFixture.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Widgets.h"
#include "services/localization/LocalizedManager.h"
#include "match/hud/FadingJoystick.h"
#include "match/hud/UIControllerManager.h"
#include "match/hud/UIGamePlay.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/tutorial/EndlessTutorial.h"
#include "match/tutorial/TutorialChangeFish.h"
#include "match/tutorial/UITutorial.h"
#include "match/tutorial/UITutorialGoldenFish.h"
#include "screens/endgame/EndScreenIntro.h"
#include "screens/map/MapOcean.h"

namespace {
// The states a match goes through, as its controller announces them.
struct StateLog {
    std::vector<GameState> states;
    void Watch(GamePlayManager* gp) {
        gp->OnGameStateChanged.Add([this](GameState s) { states.push_back(s); });
    }
};
} // namespace

// A fresh player, no input: start-up takes them into the first match, whose tutorial plays itself out
// on its clips and checks, stores itself as done and hands over to play.
TEST_F(MatchTest, FirstMatchTutorialPlaysToTheEndWithoutInput) {
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::Instance() != nullptr; }, 3));
    GamePlayManager* gp = GamePlayManager::Instance();
    StateLog log;
    log.Watch(gp);
    auto* tutorial = dynamic_cast<UITutorial*>(gp->firstGameplayTutorial.get());
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Tututorial; }, 2));
    EXPECT_TRUE(tutorial->gameObject()->activeSelf());
    EXPECT_FALSE(gp->SteeringStick()->gameObject()->activeInHierarchy()); // the HUD stick waits

    // Step 0 shows the guide's first picture, then the steering practice uses the overlay's first stick.
    EXPECT_EQ(tutorial->curTutorialStep, UITutorial::TutorialStep::step1_gameplay);
    EXPECT_TRUE(tutorial->StepGameobject[0]->activeSelf());
    ASSERT_TRUE(
        StepUntil([tutorial] { return tutorial->curTutorialStep == UITutorial::TutorialStep::step2_joystick; }, 3));
    EXPECT_EQ(gp->CurState(), GameState::Pausing);
    EXPECT_TRUE(tutorial->Joystick1->gameObject()->activeSelf());
    EXPECT_EQ(tutorial->Joystick(), tutorial->Joystick1.get());
    EXPECT_TRUE(gp->Player->gameObject()->activeSelf()); // the fish is on from step 1
    // The rush button does nothing before the boost step.
    tutorial->OnRushButtonDown();
    EXPECT_FALSE(gp->Player->IsRushing());

    ASSERT_TRUE(
        StepUntil([tutorial] { return tutorial->curTutorialStep == UITutorial::TutorialStep::step3_btnrush; }, 8));
    EXPECT_TRUE(tutorial->RushButton->activeSelf());
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Tututorial; }, 4)); // the boost practice
    EXPECT_EQ(tutorial->Joystick(), tutorial->Joystick2.get());
    tutorial->OnRushButtonDown();
    EXPECT_TRUE(gp->Player->IsRushing());
    tutorial->onRushButtonRelease();
    EXPECT_FALSE(gp->Player->IsRushing());

    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 10));
    EXPECT_EQ(tutorial->curTutorialStep, UITutorial::TutorialStep::finishTutorial);
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    EXPECT_TRUE(gp->SteeringStick()->gameObject()->activeInHierarchy());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsFinishTutorial", 0), 1);
    using S = GameState;
    // Pause for each dialog, play for each practice; the finish passes through Tututorial on its way.
    const std::vector<GameState> expected{S::Tututorial, S::Pausing,    S::Tututorial,  S::Pausing, S::Tututorial,
                                          S::Pausing,    S::Tututorial, S::ReadyToPlay, S::Playing};
    EXPECT_EQ(log.states, expected);
    // The boost ends with the tutorial: a late press on its button no longer reaches the fish.
    tutorial->OnRushButtonDown();
    EXPECT_FALSE(gp->Player->IsRushing());
}

// A tap on a step's dialog starts its practice before the clip ends; a second tap changes nothing.
TEST_F(MatchTest, TapOnTheDialogStartsThePracticeAtOnce) {
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::Instance() != nullptr; }, 3));
    GamePlayManager* gp = GamePlayManager::Instance();
    auto* tutorial = dynamic_cast<UITutorial*>(gp->firstGameplayTutorial.get());
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Tututorial; }, 2));
    // The guide opens with her crown on.
    EXPECT_TRUE(tutorial->StepGameobject[0]->transform()->Find("npc/crown")->gameObject()->activeSelf());
    EXPECT_TRUE(tutorial->MermaidAnim->GetCurrentAnimatorStateInfo(0).IsName("crown"));
    ASSERT_TRUE(
        StepUntil([tutorial] { return tutorial->curTutorialStep == UITutorial::TutorialStep::step2_joystick; }, 4));
    // The guide listens without her crown while the player practises.
    EXPECT_FALSE(tutorial->StepGameobject[1]->transform()->Find("npc/crown")->gameObject()->activeSelf());
    EXPECT_TRUE(tutorial->MermaidAnim->GetCurrentAnimatorStateInfo(0).IsName("nocrown"));
    EXPECT_TRUE(tutorial->MermaidAnim2->GetCurrentAnimatorStateInfo(0).IsName("nocrown"));
    // A real tap on the speech bubble, which lies over the full-screen stick.
    engine::Vector2 bubble{330, 710};
    engine::Input::InjectPointer(0, engine::PointerAction::Down, bubble);
    rt->Step(kDt);
    engine::Input::InjectPointer(0, engine::PointerAction::Up, bubble);
    rt->Step(kDt);
    EXPECT_EQ(gp->CurState(), GameState::Tututorial);
    EXPECT_FALSE(tutorial->StepGameobject[1]->transform()->Find("dialog")->gameObject()->activeSelf());
    tutorial->OnStartStep3(); // not the boost step yet: ignored
    EXPECT_EQ(tutorial->Joystick(), tutorial->Joystick1.get());
    rt->StepFrames(static_cast<int>(UITutorial::kCheckSeconds / kDt) + 2, kDt);
    EXPECT_EQ(tutorial->curTutorialStep, UITutorial::TutorialStep::step3_btnrush);
    EXPECT_EQ(gp->CurState(), GameState::Pausing);
}

// The pointer variant (the web host on a computer): no sticks or boost button, its own texts; the
// cursor steers the practice and a held button boosts through the boost step.
TEST_F(MatchTest, PointerVariantSteersWithTheCursorAndBoostsOnAHeldButton) {
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::Instance() != nullptr; }, 3));
    GameService::Instance()->webGLFlow = true;
    GamePlayManager* gp = GamePlayManager::Instance();
    ASSERT_TRUE(gp->IsUseMouseControl());
    auto* tutorial = dynamic_cast<UITutorial*>(gp->firstGameplayTutorial.get());
    ASSERT_NE(tutorial, nullptr);
    auto* loc = Korvalkit::Services::LocalizedManager::Instance();
    ASSERT_TRUE(
        StepUntil([tutorial] { return tutorial->curTutorialStep == UITutorial::TutorialStep::step2_joystick; }, 4));
    EXPECT_EQ(tutorial->TextStep02->text(), loc->GetLocalizedString(UITutorial::MouseStep2Key));
    EXPECT_EQ(tutorial->TextStep02->text(), "Move your cursor\nto control the fish");
    EXPECT_FALSE(tutorial->Joystick1->gameObject()->activeSelf());
    // The practice starts at once, its bubble kept as the hint.
    EXPECT_EQ(gp->CurState(), GameState::Tututorial);
    EXPECT_TRUE(tutorial->StepGameobject[1]->transform()->Find("dialog")->gameObject()->activeSelf());
    // The cursor well below the fish pulls it down.
    engine::Input::InjectPointer(0, engine::PointerAction::Move, {270, 100});
    rt->StepFrames(10, kDt);
    EXPECT_LT(gp->Player->CurDirection.normalized().y, -0.9f);

    ASSERT_TRUE(
        StepUntil([tutorial] { return tutorial->curTutorialStep == UITutorial::TutorialStep::step3_btnrush; }, 5));
    EXPECT_EQ(tutorial->TextStep03->text(), "Click and hold\nto swim fast");
    EXPECT_FALSE(tutorial->Joystick2->gameObject()->activeSelf());
    EXPECT_FALSE(tutorial->RushButton->activeSelf());
    EXPECT_EQ(gp->CurState(), GameState::Pausing);
    engine::Input::InjectPointer(0, engine::PointerAction::Down, {270, 100});
    rt->Step(kDt);
    EXPECT_EQ(gp->CurState(), GameState::Tututorial);
    EXPECT_TRUE(gp->Player->IsRushing());
    engine::Input::InjectPointer(0, engine::PointerAction::Up, {270, 100});
    rt->Step(kDt);
    EXPECT_FALSE(gp->Player->IsRushing());
    EXPECT_EQ(tutorial->curTutorialStep, UITutorial::TutorialStep::step4);
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 5));
    // In play the HUD keeps its input buttons away and the pointer goes on steering.
    EXPECT_FALSE(gp->UIGame->controllerManager->mCanvas->gameObject()->activeSelf());
    engine::Input::InjectPointer(0, engine::PointerAction::Move, {270, 900});
    rt->StepFrames(10, kDt);
    EXPECT_GT(gp->Player->CurDirection.normalized().y, 0.9f);
}

// ---- the golden-fish story ----

namespace {
struct FinishLog {
    int pauses = 0, resumes = 0, finishes = 0;
    UITutorialBase::FinishCallback Callback() {
        return [this](bool finalStep, bool pause) {
            if (finalStep) ++finishes;
            else if (pause) ++pauses;
            else ++resumes;
        };
    }
};
} // namespace

// Taps in the first 3 s and a second shot do nothing; holding the stick past the big fish finishes once.
TEST_F(MatchTest, GoldenFishStoryWaitsForItsTapsAndFinishesOnce) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = StartMatch("default", false);
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3)); // the overlays are put away
    auto* story = dynamic_cast<UITutorialGoldenFish*>(gp->goldenFishTutorial.get());
    ASSERT_NE(story, nullptr);
    story->gameObject()->SetActive(true);
    FinishLog log;
    story->Init(gp, log.Callback());
    using Step = UITutorialGoldenFish::TutorialStep;
    EXPECT_TRUE(story->StepGameobject[0]->activeSelf());

    story->ShootClick();
    story->FinishStep1Click();
    EXPECT_EQ(story->curTutorialStep, Step::step1_eatGoldenFish);
    rt->StepFrames(static_cast<int>(UITutorialGoldenFish::FirstTapDelay / kDt) + 2, kDt);
    story->ShootClick();
    EXPECT_EQ(story->curTutorialStep, Step::step2_shootBigFish);
    EXPECT_EQ(log.pauses, 1);
    EXPECT_TRUE(story->StepGameobject[1]->activeSelf());

    story->ShootClick();
    EXPECT_EQ(story->shootAnim->GetCurrentAnimatorStateInfo(0).name, "tutorial_shoot");
    rt->StepFrames(10, kDt);
    story->ShootClick(); // a second shot: no new shot
    EXPECT_GT(story->shootAnim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
    // The shot lands (its clip's event, through the relay), then the eat story.
    ASSERT_TRUE(StepUntil([story] { return story->curTutorialStep == Step::step3_dromple; }, 3));
    EXPECT_EQ(story->shootAnim->GetCurrentAnimatorStateInfo(0).name, "golden_eat");

    // Without a hold the fish waits; holding swims it to the big fish.
    rt->StepFrames(30, kDt);
    EXPECT_EQ(story->Progress(), 0.f);
    story->Joystick()->isOnHandle = true;
    int completes = 0;
    int completeListener = engine::Debug::AddListener(
        [&](engine::LogLevel, const std::string& l) { completes += l == "complete tutorial"; });
    bool finished = StepUntil([&] { return log.finishes > 0; }, 12);
    rt->StepFrames(60, kDt);
    engine::Debug::RemoveListener(completeListener);
    ASSERT_TRUE(finished);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(log.finishes, 1);
    EXPECT_EQ(story->curTutorialStep, Step::finishTutorial);
    EXPECT_EQ(story->shootAnim->GetCurrentAnimatorStateInfo(0).name, "golden_eat_complete");
    EXPECT_TRUE(gp->Player->gameObject()->activeSelf());
}

// Both fish pictures at one place: the swim has no length, so the step counts as reached.
TEST_F(MatchTest, GoldenFishStoryWithBothFishAtOnePlaceStillFinishes) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = StartMatch("default", false);
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3)); // the overlays are put away
    auto* story = dynamic_cast<UITutorialGoldenFish*>(gp->goldenFishTutorial.get());
    ASSERT_NE(story, nullptr);
    story->gameObject()->SetActive(true);
    story->myFish->transform()->SetLocalPosition(story->otherFish->transform()->localPosition());
    FinishLog log;
    story->Init(gp, log.Callback());
    story->MoveToTutorialStep(1);
    story->ShootComplete();
    ASSERT_TRUE(StepUntil([&] { return log.finishes > 0; }, 10));
    EXPECT_EQ(log.finishes, 1);
}

// ---- the endless and NPC hints ----

namespace {
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;

EndlessTutorial* ShowEndless(EndlessTutorial::State state, std::shared_ptr<EndlessTutorial::Data> data) {
    GUIManagerBase::instance()->ShowGUI(GUIName::GUI_EndlessTutorialHandler, {state, data});
    return GUIManagerBase::instance()->GetGUI<EndlessTutorial>(GUIName::GUI_EndlessTutorialHandler);
}
} // namespace

TEST_F(MatchTest, EndlessStartHintsFollowTheRunsAndTheFirstDeath) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    engine::PlayerPrefs::SetInt(EndlessTutorial::GamePlayCountKey, 0); // a player new to endless runs
    EndlessTutorial::ResetCaches();
    struct Case {
        bool died;       // the player died in the previous round
        int countBefore; // after that death
        bool hint;
        const char* message;
        int countAfter; // after the hint (or the run without one)
    } runs[] = {
        {false, 0, true, "In this ocean, survival is key. Let's see if you can win this round!", 1},
        {false, 1, false, nullptr, 1}, // a second run without a death in between
        {true, 2, true, "Let's see how many rounds you can win!", 3},
        {true, 3, false, nullptr, 3},
    };
    for (const Case& c : runs) {
        SCOPED_TRACE(c.countBefore);
        if (c.died) EndlessTutorial::SetPlayerDead();
        EXPECT_EQ(EndlessTutorial::GamePlayCount(), c.countBefore);
        ASSERT_EQ(EndlessTutorial::CanShowGamePlayTutorial(), c.hint);
        if (!c.hint) continue;
        auto data = std::make_shared<EndlessTutorial::Data>();
        bool hiddenFirst = false;
        data->OnGamePlayFinished = [&] {
            hiddenFirst = !GUIManagerBase::instance()->IsShowed(GUIName::GUI_EndlessTutorialHandler);
        };
        EndlessTutorial* screen = ShowEndless(EndlessTutorial::State::GamePlay, data);
        rt->StepFrames(2, kDt);
        EXPECT_EQ(screen->gamePlayMessage->text(), c.message);
        EXPECT_TRUE(screen->gamePlayGroup->activeSelf());
        EXPECT_FALSE(screen->gameOverGroup->activeSelf());
        screen->OnGamePlayFinished();
        EXPECT_TRUE(hiddenFirst); // the waiting round goes on even while the hide plays
        EXPECT_EQ(EndlessTutorial::GamePlayCount(), c.countAfter);
        rt->StepFrames(2, kDt);
    }
    // The progress is the installation's: a new run reads it back from the store.
    EndlessTutorial::ResetCaches();
    EXPECT_EQ(EndlessTutorial::GamePlayCount(), 3);
    // A death before the count was ever read does not move it.
    engine::PlayerPrefs::SetInt(EndlessTutorial::GamePlayCountKey, 1);
    EndlessTutorial::ResetCaches();
    EndlessTutorial::SetPlayerDead();
    EXPECT_EQ(EndlessTutorial::GamePlayCount(), 1);
}

TEST_F(MatchTest, EndlessGameOverHintTellsTheRoundsAndShowsOnce) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    EndlessTutorial::ResetCaches();
    for (auto [round, text] : std::vector<std::pair<int, std::string>>{
             {1, "Not bad for your first try"}, {4, "Not bad for your first try. You've survived 4 rounds."}}) {
        auto data = std::make_shared<EndlessTutorial::Data>();
        data->Round = round;
        EndlessTutorial* screen = ShowEndless(EndlessTutorial::State::GameOver, data);
        EXPECT_EQ(screen->gameOverMessage->text(), text);
        EXPECT_TRUE(screen->gameOverStep1->activeSelf());
        EXPECT_FALSE(screen->gameOverStep2->activeSelf());
        EXPECT_FALSE(screen->gamePlayGroup->activeSelf());
        screen->OnGameOverStep1Finished();
        EXPECT_TRUE(screen->gameOverStep2->activeSelf());
        GUIManagerBase::instance()->HideGUI(GUIName::GUI_EndlessTutorialHandler); // closed another way: still due
        rt->StepFrames(2, kDt);
        EXPECT_TRUE(EndlessTutorial::CanShowGameOverTutorial());
    }
    bool finished = false;
    auto data = std::make_shared<EndlessTutorial::Data>();
    data->OnGameOverFinished = [&] { finished = true; };
    EndlessTutorial* screen = ShowEndless(EndlessTutorial::State::GameOver, data);
    screen->OnGameOverStep1Finished();
    screen->OnGameOverStep2Finished();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(EndlessTutorial::CanShowGameOverTutorial());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(EndlessTutorial::CanShowGameOverKey, 1), 0);
}

TEST_F(MatchTest, NpcDialogueMarksTheOceanSeenAndClosesWithItsAction) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(MapOcean::IsShowTutorialEvent("xmas"));
    bool closed = false;
    EndScreen::Hooks::ShowNpcDialogue("xmas", [&] { closed = true; });
    auto* npc = GUIManagerBase::instance()->GetGUI<NpcTutorial>(GUIName::GUI_NpcTutorialHandler);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->guideTrigger, "nocrown");
    EXPECT_TRUE(npc->step1->activeSelf());
    npc->OnStep1Finished();
    EXPECT_FALSE(MapOcean::IsShowTutorialEvent("xmas"));
    EXPECT_TRUE(npc->step2->activeSelf());
    EXPECT_FALSE(closed);
    npc->OnStep2Finished();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(GUIManagerBase::instance()->IsShowed(GUIName::GUI_NpcTutorialHandler));
}

// The change-fish list is built once from the fish not played yet and shrinks by the continued one.
TEST_F(MatchTest, ChangeFishOffersUnplayedFishOnceEach) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    GamePlayManager* gp = StartMatch("default", false);
    auto* tutorial = dynamic_cast<UITutorial*>(gp->firstGameplayTutorial.get());
    ASSERT_NE(tutorial, nullptr);
    TutorialChangeFish* panel = tutorial->FishChange.get();
    ASSERT_NE(panel, nullptr);
    const auto& fishes = GameConfigManager::Instance()->FishDataConfig.FishDatas;
    ASSERT_GE(fishes.size(), 3u);
    auto& played = UserDataService::Instance()->UserData()->TutorialFishPlayedList;
    played.clear();
    for (size_t i = 2; i < fishes.size(); ++i) played.push_back(fishes[i].Id);

    std::vector<std::pair<bool, std::string>> answers;
    auto record = [&](bool go, const std::string& id) { answers.emplace_back(go, id); };
    tutorial->ShowFishChange(true, record);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->messageText->text(), "Unlucky ! Let try again with new Fish");
    EXPECT_EQ(panel->FishList(), (std::vector<std::string>{fishes[0].Id, fishes[1].Id}));
    EXPECT_TRUE(panel->btnChoses[0]->activeSelf());
    panel->OnPrevClicked(); // wraps round to the last
    EXPECT_EQ(panel->Selected(), 1);
    panel->OnContinueClicked();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(true, fishes[1].Id));
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());

    played.clear(); // read once: a later change of the record does not rebuild the list
    tutorial->ShowFishChange(false, record);
    EXPECT_EQ(panel->messageText->text(), "Amazing! Become champion with other Fish");
    EXPECT_EQ(panel->FishList(), (std::vector<std::string>{fishes[0].Id}));
    EXPECT_FALSE(panel->btnChoses[0]->activeSelf());
    EXPECT_FALSE(panel->btnChoses[1]->activeSelf());
    panel->OnContinueClicked();
    tutorial->ShowFishChange(false, record); // nothing left: answered at once
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], std::make_pair(false, std::string()));
}
