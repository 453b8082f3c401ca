/*
 * Checks the screen that reveals a list of opponents row by row and reports completion once. The
 * fixture boots the game, forces the network state to reachable, and offers a way to open the
 * screen directly with a callback that bumps a counter. The tests then step the clock and compare
 * that counter with the rows that show their opponent. The last test leaves the counter aside and
 * reaches the screen through GameService, watching the active scene instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BootFixture.h"
#include "data/user/UserDataService.h"
#include "engine/core/Runtime.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/RandomNationality.h"

namespace {
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
constexpr float kDt = BootTest::kDt;

class MatchingScreenTest : public BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        // A null service fails fatally here, and gtest then skips the test body while still
        // running TearDown.
        ASSERT_NE(Boot(), nullptr);
        rt->StepFrames(10, kDt); // a fresh player's tutorial match starts and closes every screen
        engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // Opens the screen on `names`; completions are counted.
    RandomNationality* Show(std::vector<NameInfo> names) {
        auto data = std::make_shared<RandomNationality::Data>();
        data->botNames = std::move(names);
        // The callback holds the fixture's pointer, which outlives the screen because TearDown
        // destroys the runtime first.
        data->OnCompleted = [this] { ++completions; };
        GUIManagerBase::instance()->ShowGUI(GUIName::GUI_RandomNationalityHandler, {data});
        return GUIManagerBase::instance()->GetGUI<RandomNationality>(GUIName::GUI_RandomNationalityHandler);
    }

    static std::vector<NameInfo> Names(int n, const std::string& country = "VN") {
        std::vector<NameInfo> names;
        for (int i = 0; i < n; ++i) names.push_back({"Bot" + std::to_string(i), country});
        return names;
    }

    // Rows of this show that show their opponent (flag and name).
    static int Revealed(RandomNationality* screen, int rows) {
        // A row counts only once it has stopped, with flag and name active and its loading object
        // off. The index is not checked here, so `rows` must not exceed the rows the screen holds.
        int n = 0;
        for (int i = 0; i < rows; ++i) {
            RandomPlayerChild* row = screen->Rows()[static_cast<size_t>(i)].get();
            if (row->IsStopped() && row->FlagImage->gameObject()->activeSelf() &&
                row->PlayerNameText->gameObject()->activeSelf() && !row->LoadingGo->activeSelf())
                ++n;
        }
        return n;
    }

    int completions = 0;
};

TEST_F(MatchingScreenTest, TenNamesCompleteOnceWhenTheSlowestRowRevealsWithin2_5s) {
    RandomNationality* screen = Show(Names(10));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Rows().size(), 10u);
    EXPECT_EQ(Revealed(screen, 10), 0);
    float t = 0;
    // The 5 s bound ends the loop when completion never comes; the count below then fails instead
    // of the test hanging.
    while (completions == 0 && t < 5.f) {
        rt->Step(kDt);
        t += kDt;
    }
    EXPECT_EQ(completions, 1);
    // Completion is noticed only after a whole step, so the limit allows two extra frames, about
    // 0.067 s.
    EXPECT_LE(t, RandomNationality::MaxAppear + 2 * kDt);
    EXPECT_EQ(Revealed(screen, 10), 10);
    EXPECT_EQ(screen->Rows()[0]->PlayerNameText->text(), "Bot0");
    rt->StepFrames(60, kDt);
    EXPECT_EQ(completions, 1);
    // The title cycles zero to three dots after its localized word.
    std::string title = screen->TitleText->text();
    // This prefix check must be fatal: the subtraction below is unsigned and would wrap on a title
    // shorter than the word. "Matching.." gives 10 - 8 = 2 dots.
    ASSERT_EQ(title.rfind("Matching", 0), 0u) << title;
    EXPECT_LE(title.size() - std::string("Matching").size(), 3u);
    EXPECT_EQ(CountInAnalytics("error_matching_wrong1"), 0);
}

TEST_F(MatchingScreenTest, ANetworkLossRevealsEveryRemainingRowAtOnceAndCompletesOnce) {
    RandomNationality* screen = Show(Names(10));
    rt->StepFrames(5, kDt); // 0.17 s: no row is due yet
    ASSERT_EQ(Revealed(screen, 10), 0);
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    rt->Step(kDt);
    EXPECT_EQ(Revealed(screen, 10), 10);
    EXPECT_EQ(completions, 1);
    // Another 3 s of frames would expose a second completion from the rows' ordinary reveal.
    rt->StepFrames(90, kDt);
    EXPECT_EQ(completions, 1);
    // every forced row still had its callback
    EXPECT_EQ(CountInAnalytics("error_matching_dataN5"), 0);
}

TEST_F(MatchingScreenTest, FewerNamesOrNoneStillComplete) {
    // Seven names (a country with few of them), then none (no configuration held), then ten again
    // on the reused rows: each show completes once, and rows of an earlier show never count.
    for (int n : {7, 0, 10}) {
        SCOPED_TRACE(n);
        // The counter lives across rounds; left at 1, it would satisfy the wait below before the
        // new show had completed.
        completions = 0;
        RandomNationality* screen = Show(Names(n));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(rt->StepUntil([&] { return completions > 0; }, 3.f, kDt));
        rt->StepFrames(30, kDt);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(Revealed(screen, n), n);
        GUIManagerBase::instance()->HideGUI(GUIName::GUI_RandomNationalityHandler);
        rt->StepFrames(2, kDt);
    }
    EXPECT_EQ(CountInAnalytics("error_matching_wrong1"), 0);
}

TEST_F(MatchingScreenTest, AnUnknownCountryShowsTheUsFlag) {
    std::vector<NameInfo> names{{"Ann", "ZZ"}, {"Binh", "VN"}};
    RandomNationality* screen = Show(names);
    // Read without stepping a frame, so the flag must already be chosen when the screen opens, not
    // when the row reveals.
    EXPECT_EQ(screen->Rows()[0]->flagName, "US");
    EXPECT_EQ(screen->Rows()[1]->flagName, "VN");
}

TEST_F(MatchingScreenTest, AnOnlineMatchLoadsAfterTheScreen) {
    GameService* gs = GameService::Instance();
    gs->isFinishTutorial = true;
    FirebaseConfig cfg;
    cfg.AB_Matching = true;
    gs->SetFirebaseRemoteConfig(cfg);
    auto scene = [] { return engine::SceneManager::GetActiveScene().name; };
    gs->Home();
    ASSERT_TRUE(
        rt->StepUntil([] { return GUIManagerBase::instance()->IsShowed(GUIName::GUI_ChoseFishHandler); }, 6.f, kDt));
    gs->ShowGamePlay();
    EXPECT_EQ(gs->GameplayMode(), GameMode::Online);
    EXPECT_TRUE(GUIManagerBase::instance()->IsShowed(GUIName::GUI_RandomNationalityHandler));
    // About 0.17 s after the screen opens the old scene must still be active, which shows that the
    // load waits. The scene name is read afresh on each call, so the wait below sees the change.
    rt->StepFrames(5, kDt);
    EXPECT_EQ(scene(), "Main");
    EXPECT_TRUE(rt->StepUntil([&] { return scene() == "GamePlay"; }, 6.f, kDt));
}
} // namespace
