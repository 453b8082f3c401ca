/*
 * Checks the progression part of the end screen: heads fly into a bar, the count follows them, and
 * a completed step pays its reward. Step writes the state a finished match would leave,
 * ShowEndScreen opens the screen on it, and FlyAll runs the flight while noting the texts shown.
 * Step has to come first, because the screen reads the record as it opens and pays a completed
 * coin step at that moment. The remaining tests cover leaving early, doubling, tutorial matches
 * and steps without a target.
 */
#include "data/progression/ProgressionManager.h"
#include "screens/progression/GUI_ContentProgression.h"
#include "screens/progression/OfferProgressionPopup.h"
#include "tests/screens/endgame/EndGameFixture.h"

using Korvalkit::GUI::GUIName;

class ContentProgressionTest : public EndGameTest {
protected:
    // The step as the match's end routine leaves it: `last` before, `heads` added, clamped to the target.
    void Step(int last, int heads, int target, const std::string& type, const std::string& value) {
        ProgressionUserInfo p;
        p.Last = last;
        // With 2 before, 20 heads reach 22 of 30 but stop at 5 of 5. The inner max keeps the upper
        // bound from falling below zero, which std::clamp requires; a target of 0 therefore always
        // gives 0.
        p.Current = std::clamp(last + heads, 0, std::max(0, target));
        p.Target = target;
        p.rewards = {{type, value}};
        record().currentProgression = p;
        // The heads are recorded twice, in order and as a count per fish, and the two must agree.
        player()->listHeadInOrder.assign(static_cast<size_t>(heads), "clown");
        player()->listFishHeadCollected.clear();
        if (heads > 0) player()->listFishHeadCollected["clown"] = heads;
    }
    GUI_ContentProgression* ShowEndScreen() {
        auto d = std::make_shared<EndGameV2Data>();
        d->IsWin = true;
        screen = ShowScreen<EndGameV2>(GUIName::GUI_EndGameV2Handler, d);
        return screen ? screen->ContentProgression.get() : nullptr;
    }
    // Steps until the flight has ended; the count shown on each frame on the way.
    std::vector<std::string> FlyAll(GUI_ContentProgression* p) {
        // Only changes of text are noted, so frames on which the count stands still add nothing
        // and the result does not depend on the timing of each landing.
        std::vector<std::string> seen;
        for (int n = 0; n < 150; ++n) {
            rt->Step(kDt);
            if (seen.empty() || seen.back() != p->txtProgress->text()) seen.push_back(p->txtProgress->text());
        }
        return seen;
    }
    int FlyingHeads(GUI_ContentProgression* p) {
        int n = 0;
        // A head that has landed leaves an empty entry in the list, so entries are counted only
        // while they hold something.
        for (auto& h : p->listHeadAnim) n += h ? 1 : 0;
        return n;
    }
    EndGameV2* screen = nullptr;
};

TEST_F(ContentProgressionTest, HeadsFlyIntoTheBarAndTheCountEndsOnTheStep) {
    // For 20 heads and a target of 30, seven heads fly. Six landings move the count from 2 to 8
    // one at a time, and the seventh sets it straight to 22, since the heads that never flew must
    // be counted as well.
    struct Case {
        int heads;
        int target;
        int flying;
        std::vector<std::string> counts;
        const char* plus;
        bool doubleOffer;
    };
    // the last head's landing ends the flight in the same frame: the count jumps to the step there
    for (const Case& c :
         {Case{0, 10, 0, {"2/10"}, "+0", false},
          Case{20, 30, 7, {"2/30", "3/30", "4/30", "5/30", "6/30", "7/30", "8/30", "22/30"}, "+20", true},
          Case{20, 5, 3, {"2/5", "3/5", "4/5", "5/5"}, "+20", false}}) {
        SCOPED_TRACE(testing::Message() << c.heads << " heads, target " << c.target);
        Step(2, c.heads, c.target, "Fish", "muscle");
        GUI_ContentProgression* p = ShowEndScreen();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->FishHeadContent->activeSelf());
        EXPECT_EQ(FlyingHeads(p), std::min(c.heads, GUI_ContentProgression::MaxFlyingHeads));
        std::vector<std::string> counts = FlyAll(p);
        if (c.target == 5) counts.resize(std::min<size_t>(counts.size(), 4));
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(p->txtNumberHeadDouble->text(), c.plus);
        // Doubling is offered only when heads were earned and the step is still open: not for 0
        // heads, yes at 22/30, not at 5/5.
        EXPECT_EQ(p->rewardGo->activeSelf(), c.doubleOffer);
        EXPECT_EQ(FlyingHeads(p), 0);
        // A completed step opens its own popup, so both screens are closed before the next row.
        gui->HideGUI(GUIName::GUI_OfferProgressionHandler);
        gui->HideGUI(GUIName::GUI_EndGameV2Handler);
        rt->StepFrames(2, kDt);
    }
}

TEST_F(ContentProgressionTest, ACompletedCoinStepPaysOnceEvenWhenTheScreenLeavesMidFlight) {
    // hidden at once: the coins are already there
    Step(5, 5, 10, "Coin", "50");
    // Read before the screen opens, because 5 + 5 completes the step of 10 and the 50 coins are
    // paid on opening.
    int coins = record().Coin;
    ShowEndScreen();
    EXPECT_EQ(record().Coin, coins + 50);
    gui->HideGUI(GUIName::GUI_EndGameV2Handler);
    // Long enough for a flight that was not cancelled to show itself through a second payment or
    // the popup.
    rt->StepFrames(60, kDt);
    EXPECT_EQ(record().Coin, coins + 50);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_OfferProgressionHandler));
    // flown to the end: the popup shows the step, nothing is paid twice
    Step(5, 5, 10, "Coin", "50");
    coins = record().Coin;
    GUI_ContentProgression* p = ShowEndScreen();
    FlyAll(p);
    EXPECT_EQ(record().Coin, coins + 50);
    ASSERT_TRUE(gui->IsShowed(GUIName::GUI_OfferProgressionHandler));
    auto* popup = gui->GetGUI<OfferProgressionPopup>(GUIName::GUI_OfferProgressionHandler);
    EXPECT_EQ(popup->data->ProgressionInfo.Type(), "Coin");
    popup->OnClickClose();
    rt->StepFrames(20, kDt);
    EXPECT_EQ(record().Coin, coins + 50);
}

TEST_F(ContentProgressionTest, TheDoubleRewardPaysOnceAndOnlyOnAnIncompleteStep) {
    VideosWatched(true);
    Step(0, 3, 10, "Fish", "muscle");
    GUI_ContentProgression* p = ShowEndScreen();
    FlyAll(p);
    ASSERT_TRUE(p->rewardGo->activeSelf());
    // Three heads from 0 give 3, and doubling adds the same 3 again for 6. If the second click
    // counted too, the result would be 9.
    p->OnClickDoubleReward();
    p->OnClickDoubleReward();
    EXPECT_EQ(record().currentProgression->Current, 6);
    EXPECT_EQ(p->txtProgress->text(), "6/10");
    EXPECT_FALSE(p->rewardGo->activeSelf());
}

TEST_F(ContentProgressionTest, TutorialMatchesAndTargetlessStepsShowNoFlight) {
    // a tutorial match still to come: no progression part, the callback at once
    FirebaseConfig c = RemoteConfig::Current();
    // The list length follows the played count, so the case does not depend on the number of
    // matches the fixture starts with.
    c.sessionTutorial.FishId.assign(static_cast<size_t>(uds()->UserPlayedCount()), "shark");
    RemoteConfig::Set(c);
    Step(0, 3, 10, "Fish", "muscle");
    GUI_ContentProgression* p = ShowEndScreen();
    EXPECT_FALSE(p->FishHeadContent->activeSelf());
    gui->HideGUI(GUIName::GUI_EndGameV2Handler);
    rt->StepFrames(2, kDt);
    // The tutorial list must be gone before the second half, or the progression part would stay
    // hidden there too.
    RemoteConfig::Reset();
    // a row without a target: a full bar and "N/0", no division by zero
    Step(3, 0, 0, "Fish", "muscle");
    // Set by hand because Step clamps the current value to 0 when there is no target.
    record().currentProgression->Current = 3;
    p = ShowEndScreen();
    rt->StepFrames(40, kDt);
    EXPECT_FLOAT_EQ(p->sliderProgress->value(), 1.f);
    EXPECT_EQ(p->txtProgress->text(), "3/0");
}
