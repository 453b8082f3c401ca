/*
 * Follows the tutorial that leads a player from a map button to the first match in a newly
 * unlocked ocean. At steps that ask for a tap, the tutorial shows a copy of the real button and
 * makes the original transparent, so the tests watch two things: whether the copy exists and the
 * alpha of the original. Leaving early must restore the button and keep the finished flag unset,
 * while reaching the match or finding no popup at step 4 sets it. The unlocked list must be in
 * place before the map opens, because it decides the ocean and whether the tutorial is due.
 */
#include "tests/screens/map/MapFixture.h"

#include "engine/ui/Canvas.h"
#include "screens/endgame/EndGameV2.h"
#include "screens/progression/GUI_ContentProgression.h"

using Korvalkit::GUI::GUIName;

class OceanTutorialTest : public MapTest {
protected:
    // The base SetUp marks the tutorial finished while just the default ocean is unlocked. Adding
    // atlantic afterwards makes it due again, and the assertion stops the test if that ever ceases
    // to hold. The map button is switched on because step 1 copies it.
    void SetUp() override {
        MapTest::SetUp();
        record().listMapUnlocked = {"default", "atlantic"};
        ASSERT_FALSE(MapOcean::IsFinishTutorial());
        home->MapButton->gameObject()->SetActive(true);
    }
    OceanTutorial* Tutorial() { return Map()->tutorial.get(); }
    // An object without a CanvasGroup counts as fully visible, so the tests accept a button
    // restored either by resetting its alpha or by removing the group.
    static float Alpha(engine::GameObject* go) {
        auto* group = go->GetComponent<engine::ui::CanvasGroup>();
        return group ? group->alpha : 1.f;
    }
    // Looks the copy up by name each time, since every step that needs one makes its own; null
    // means that none is present.
    engine::GameObject* Copy() { return engine::GameObject::Find(OceanTutorial::kCopyName); }
};

TEST_F(OceanTutorialTest, LeadsFromTheHomeMapButtonToTheMatch) {
    OpenMap();
    OceanTutorial* tutorial = Tutorial();
    ASSERT_TRUE(tutorial->gameObject()->activeInHierarchy());
    // Atlantic is the last entry in the unlocked list, and that is the ocean the tutorial
    // presents.
    EXPECT_EQ(tutorial->curMapId, "atlantic");
    EXPECT_EQ(tutorial->step3MessageText->text(), "Let's dive into Atlantic Ocean");
    // Step 1: a copy of the home screen's map button, the real one hidden under it.
    EXPECT_TRUE(tutorial->step1_home->activeSelf());
    EXPECT_FALSE(tutorial->control->activeSelf());
    engine::GameObject* target = home->MapButton->gameObject();
    ASSERT_NE(Copy(), nullptr);
    // The real button is transparent but still in place, which is why its position can be compared
    // with that of the copy.
    EXPECT_EQ(Alpha(target), 0.f);
    EXPECT_EQ(Copy()->transform()->position(), target->transform()->position());
    Tap(OceanTutorial::kCopyName);
    EXPECT_EQ(Alpha(target), 1.f);
    EXPECT_TRUE(tutorial->step2->activeSelf());
    EXPECT_TRUE(tutorial->control->activeSelf());
    EXPECT_FALSE(tutorial->step1_home->activeSelf());
    // The animators need a frame to enter their state before it can be read.
    rt->Step(kDt);
    EXPECT_TRUE(tutorial->girlAnimator->GetCurrentAnimatorStateInfo(0).IsName("NoCrown"));
    EXPECT_TRUE(tutorial->girl2Animator->GetCurrentAnimatorStateInfo(0).IsName("NoCrown"));
    // Step 3: the ocean's button, scrolled to.
    Tap("Step3");
    EXPECT_TRUE(tutorial->step3->activeSelf());
    ASSERT_NE(Copy(), nullptr);
    EXPECT_EQ(Alpha(Entry("atlantic")->OceanButton->gameObject()), 0.f);
    // Tapping the copy has to act as a tap on the real ocean button, which is how the popup
    // checked next gets opened.
    Tap(OceanTutorial::kCopyName);
    // Step 4: the copied ocean opened its popup; its play button is next.
    EXPECT_EQ(Map()->activePopup.get(), Map()->choseMapPopup.get());
    EXPECT_TRUE(tutorial->step4->activeSelf());
    EXPECT_EQ(Alpha(Entry("atlantic")->OceanButton->gameObject()), 1.f);
    Tap(OceanTutorial::kCopyName);
    rt->StepFrames(10, kDt);
    // The key ends in the ocean's id, so finishing here says nothing about the tutorial for an
    // ocean unlocked later.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MapOceanTutorialFinished_atlantic", 0), 1);
    EXPECT_EQ(CountInAnalytics("play_game_atlantic"), 1);
}

TEST_F(OceanTutorialTest, StepOneFromTheEndScreenCopiesItsMapButton) {
    // The end screen is built, not shown: only its button matters here.
    ASSERT_TRUE(gui->HandlerAt(GUIName::GUI_EndGameV2Handler)->Init());
    auto* end = gui->GetGUI<EndGameV2>(GUIName::GUI_EndGameV2Handler);
    ASSERT_NE(end, nullptr);
    engine::GameObject* target = end->ContentProgression->mapButton.get();
    ASSERT_NE(target, nullptr);
    OpenMap(OceanTutorial::Placement::EndGame);
    EXPECT_TRUE(Tutorial()->step1_endgame->activeSelf());
    EXPECT_FALSE(Tutorial()->step1_home->activeSelf());
    ASSERT_NE(Copy(), nullptr);
    // The copy sits under the panel of its own step, so it is shown along with that panel.
    EXPECT_EQ(Copy()->transform()->parent(), Tutorial()->step1_endgame->transform());
    EXPECT_EQ(Alpha(target), 0.f);
    // Left at step 1: the map closes, the copy goes, the button is back and the flag stays unset.
    Map()->OnCloseClicked();
    rt->Step(kDt);
    EXPECT_EQ(Alpha(target), 1.f);
    EXPECT_EQ(Copy(), nullptr);
    EXPECT_FALSE(MapOcean::IsFinishTutorial());
}

TEST_F(OceanTutorialTest, LeftAtStepOneByTheBackKeyRestoresTheHomeButton) {
    OpenMap();
    ASSERT_EQ(Alpha(home->MapButton->gameObject()), 0.f);
    // No popup is open at step 1, so a single press closes the map.
    BackKey();
    EXPECT_FALSE(MapShown());
    EXPECT_EQ(Alpha(home->MapButton->gameObject()), 1.f);
    EXPECT_FALSE(MapOcean::IsFinishTutorial());
    // Shown again, it starts over at step 1.
    OpenMap();
    EXPECT_TRUE(Tutorial()->step1_home->activeSelf());
    EXPECT_FALSE(Tutorial()->step2->activeSelf());
}

TEST_F(OceanTutorialTest, TheStepThreeDialogSitsOppositeTheOcean) {
    const struct {
        const char* last;
        bool atBottom;
    } cases[] = {{"atlantic", false}, {"lostship", true}, {"maya", true}, {"default", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        // A list of one makes that ocean the last unlocked, and so the one step 3 points at.
        record().listMapUnlocked = {c.last};
        // Set after the list, because the flag belongs to the ocean just unlocked; otherwise a
        // finished tutorial would not show.
        MapOcean::SetIsFinishTutorial(false);
        OpenMap();
        OceanTutorial* tutorial = Tutorial();
        // The steps are called directly, since the position of the dialog is the point and not the
        // taps that lead there.
        tutorial->Step2();
        tutorial->Step3();
        engine::Transform* marker = (c.atBottom ? tutorial->step3BotPosDialog : tutorial->step3TopPosDialog).get();
        EXPECT_EQ(tutorial->step3Dialog->position(), marker->position());
        // Closing the map between rounds lets the next OpenMap start the tutorial from the
        // beginning.
        gui->HideGUI(GUIName::GUI_MapOceanHandler);
        rt->Step(kDt);
    }
}

TEST_F(OceanTutorialTest, StepFourWithoutAPopupEndsTheTutorial) {
    OpenMap();
    // Jumps from step 1 to step 4 with no ocean tapped, so there is no play button to copy. Unlike
    // closing the map at step 1, this counts as finished, and the home button hidden by step 1
    // must still come back.
    Tutorial()->Step4();
    EXPECT_FALSE(Tutorial()->gameObject()->activeSelf());
    EXPECT_TRUE(MapOcean::IsFinishTutorial());
    EXPECT_EQ(Alpha(home->MapButton->gameObject()), 1.f);
}

TEST_F(OceanTutorialTest, NeverShowsForTheChristmasVariantAfterHalloween) {
    // The remote variant and the unlocked list are both set before OpenMap, since the choice to
    // show the tutorial is made there.
    SetRemote(1);
    record().listMapUnlocked = {"default", "halloween"};
    OpenMap();
    EXPECT_FALSE(Tutorial()->gameObject()->activeSelf());
    EXPECT_EQ(Copy(), nullptr);
}

TEST_F(OceanTutorialTest, WithoutMapRecordsTheTutorialHidesItself) {
    // Emptied before the map opens, so the tutorial finds no ocean to present. It must give up
    // before hiding the home button, or leave it visible again.
    fishConfig().MapDatas.clear();
    OpenMap();
    EXPECT_FALSE(Tutorial()->gameObject()->activeSelf());
    EXPECT_EQ(Alpha(home->MapButton->gameObject()), 1.f);
    EXPECT_GE(LogCount("[Map] tutorial: no map records"), 1);
}
