#include <string>
#include <vector>

#include "MatchFixture.h"
#include "engine/storage/PlayerPrefs.h"
#include "match/hud/FadingJoystick.h"
#include "match/tutorial/UITutorial.h"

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
    EXPECT_FALSE(gp->SteeringStick()->gameObject()->activeInHierarchy());  // the HUD stick waits

    // Step 0 shows the guide's first picture, then the steering practice uses the overlay's first stick.
    EXPECT_EQ(tutorial->curTutorialStep, UITutorial::TutorialStep::step1_gameplay);
    EXPECT_TRUE(tutorial->StepGameobject[0]->activeSelf());
    ASSERT_TRUE(StepUntil([tutorial] { return tutorial->curTutorialStep == UITutorial::TutorialStep::step2_joystick; }, 3));
    EXPECT_EQ(gp->CurState(), GameState::Pausing);
    EXPECT_TRUE(tutorial->Joystick1->gameObject()->activeSelf());
    EXPECT_EQ(tutorial->Joystick(), tutorial->Joystick1.get());
    EXPECT_TRUE(gp->Player->gameObject()->activeSelf());  // the fish is on from step 1
    // The rush button does nothing before the boost step.
    tutorial->OnRushButtonDown();
    EXPECT_FALSE(gp->Player->IsRushing());

    ASSERT_TRUE(StepUntil([tutorial] { return tutorial->curTutorialStep == UITutorial::TutorialStep::step3_btnrush; }, 8));
    EXPECT_TRUE(tutorial->RushButton->activeSelf());
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Tututorial; }, 4));  // the boost practice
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
    const std::vector<GameState> expected{S::Tututorial, S::Pausing, S::Tututorial, S::Pausing, S::Tututorial,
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
    ASSERT_TRUE(StepUntil([tutorial] { return tutorial->curTutorialStep == UITutorial::TutorialStep::step2_joystick; }, 4));
    tutorial->OnStartStep2();
    EXPECT_EQ(gp->CurState(), GameState::Tututorial);
    EXPECT_FALSE(tutorial->StepGameobject[1]->transform()->Find("dialog")->gameObject()->activeSelf());
    tutorial->OnStartStep3();  // not the boost step yet: ignored
    EXPECT_EQ(tutorial->Joystick(), tutorial->Joystick1.get());
    rt->StepFrames(static_cast<int>(UITutorial::kCheckSeconds / kDt) + 2, kDt);
    EXPECT_EQ(tutorial->curTutorialStep, UITutorial::TutorialStep::step3_btnrush);
    EXPECT_EQ(gp->CurState(), GameState::Pausing);
}
