/*
 * Opens popups over the running home screen, taps their buttons through the fixture and checks
 * what reaches the user record, the analytics log and the ads helper. Popups are shown through the
 * shared GUI manager with a list of data items, and the tests fetch the live popup object
 * afterwards to read its widgets. Hiding takes effect over the following frames, so checks that a
 * popup is gone come after a few steps. The last case edits the home screen's name field and reads
 * the result back from storage.
 */
#include <fstream>

#include "engine/input/Input.h"
#include "platform/review/Review.h"
#include "screens/popups/BonusMiniFishPopup.h"
#include "screens/popups/PrideMonthPopup.h"
#include "screens/popups/Rating.h"
#include "screens/popups/YesNoPopup.h"
#include "services/ads/AdsMAXHelper.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

// Reads the star's state from its child named "active"; a star without such a child counts as
// unlit.
bool Lit(engine::GameObject* star) {
    for (auto* child : star->transform()->children())
        if (child->gameObject()->name == "active") return child->gameObject()->activeSelf();
    return false;
}

TEST_F(HomeTest, RatingIsAskedOnceAfterTheSecondWin) {
    // The rows run in order against one stored step. Two wins ask once and advance the step to 1,
    // so the same count asked again, and even 5 wins, answer false.
    struct Step {
        int wins;
        bool asked;
    } steps[] = {{1, false}, {2, true}, {2, false}, {5, false}};
    for (const auto& s : steps) {
        record().WinCount = s.wins;
        EXPECT_EQ(Rating::IsShowRate(), s.asked) << s.wins;
    }
    EXPECT_EQ(Rating::CurRateStep(), 1);
    // a fresh run reads the stored step
    Rating::ResetCache();
    EXPECT_EQ(Rating::CurRateStep(), 1);
    EXPECT_FALSE(Rating::IsShowRate());
}

TEST_F(HomeTest, StarsLightUpToTheTappedOneAndALowRatingSkipsTheStore) {
    // Works on a copy of the current config, so the other remote values stay as they were.
    FirebaseConfig remote = GameService::Instance()->RemoteConfigOrDefault();
    remote.MinStarRating = 4;
    GameService::Instance()->SetFirebaseRemoteConfig(remote);
    gui->ShowGUI(GUIName::GUI_RatingHandler, {});
    auto* rating = gui->GetGUI<Rating>(GUIName::GUI_RatingHandler);
    ASSERT_NE(rating, nullptr);
    ASSERT_EQ(rating->StarGroup.size(), 5u);
    EXPECT_FALSE(rating->rateButton->interactable());
    // Star indices start at 0: index 2 lights three stars and is logged as a rating of 3.
    Tap("OnStarClicked_2");
    std::vector<bool> lit;
    for (auto& star : rating->StarGroup) lit.push_back(Lit(star.get()));
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(rating->rateButton->interactable());
    rating->OnStarClicked(0);
    EXPECT_TRUE(Lit(rating->StarGroup[0].get()));
    EXPECT_FALSE(Lit(rating->StarGroup[1].get()));
    // Back to three stars, below the minimum of 4 set above, so submitting must not launch the
    // store's review.
    rating->OnStarClicked(2);

    // Compared as a difference, so launches counted earlier in the same process do not matter.
    int launches = platform::review::ReviewManager::LaunchCount();
    Tap("OnRateClicked");
    rt->StepFrames(10, kDt);
    EXPECT_EQ(platform::review::ReviewManager::LaunchCount(), launches);
    EXPECT_TRUE(Rating::IsRated());
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_RatingHandler));
    std::ifstream in(dir / "analytics.jsonl");
    // Keeps the last line that mentions "rating". If none was logged the string stays empty and
    // the two searches for "star" and 3 fail.
    std::string line, ratingLine;
    while (std::getline(in, line))
        if (line.find("\"rating\"") != std::string::npos) ratingLine = line;
    EXPECT_NE(ratingLine.find("star"), std::string::npos) << ratingLine;
    EXPECT_NE(ratingLine.find('3'), std::string::npos) << ratingLine;
    EXPECT_EQ(ratingLine.find("review"), std::string::npos) << ratingLine;
}

TEST_F(HomeTest, BackKeyThenNoKeepsTheHomeScreen) {
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    rt->Step(kDt);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    rt->Step(kDt);
    ASSERT_TRUE(gui->IsShowed(GUIName::GUI_YesNoPopupHandler));
    auto* popup = gui->GetGUI<YesNoPopup>(GUIName::GUI_YesNoPopupHandler);
    EXPECT_EQ(popup->title->text(), "Warning");
    Tap("OnNoClicked");
    rt->StepFrames(2, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_YesNoPopupHandler));
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
    EXPECT_FALSE(engine::Application::isQuitting());
    // a second showing with a foreign item keeps the record
    gui->ShowGUI(GUIName::GUI_YesNoPopupHandler, {std::string("x")});
    EXPECT_NE(popup->popupData, nullptr);
}

TEST_F(HomeTest, BonusPopupRunsOnCloseBeforeHidingAndHidesTheBanner) {
    auto* helper = AdsMAXHelper::Instance();
    // Turned on first, so the false at the end can only be reached by the popup hiding it.
    helper->ToggleBannerVisibility(true);
    bool showingWhenClosed = false;
    int closes = 0;
    auto data = std::make_shared<BonusMiniFishPopup::Data>();
    data->OnClose = [&] {
        ++closes;
        // Samples the popup's visibility at the moment of the callback, which is how the test
        // proves that OnClose runs before the hide.
        showingWhenClosed = gui->IsShowed(GUIName::GUI_BonusMiniFishHandler);
    };
    gui->ShowGUI(GUIName::GUI_BonusMiniFishHandler, {data});
    Tap("OnCloseClicked");
    rt->StepFrames(2, kDt);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(showingWhenClosed);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_BonusMiniFishHandler));
    EXPECT_FALSE(helper->isBannerShowing);
}

TEST_F(HomeTest, PrideMonthUnlocksAndSelectsBothItemsOnTheSecondVideo) {
    GameConfig::SetEnableAds(false); // every video completes
    EXPECT_FALSE(PrideMonthPopup::IsEnable());
    gui->ShowGUI(GUIName::GUI_PrideMonthPopupHandler, {});
    auto* popup = gui->GetGUI<PrideMonthPopup>(GUIName::GUI_PrideMonthPopupHandler);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->adCountText->text(), "(0/2)");
    // An unfinished video must not count: the completed one after it brings the text to (1/2), not
    // (2/2).
    popup->OnFinishWatchedVideo(false);
    Tap("OnClaimBtnClicked");
    EXPECT_EQ(popup->adCountText->text(), "(1/2)");
    EXPECT_FALSE(uds()->IsHatUnlocked("rainbow"));
    int selections = 0;
    // Added after the first video, so it counts what the second one triggers: a hat and a trail
    // are both selected, yet listeners are told once. It captures a local by reference and has to
    // be removed before the test returns.
    int conn = uds()->OnSelectedChanged.Add([&] { ++selections; });
    Tap("OnClaimBtnClicked");
    uds()->OnSelectedChanged.Remove(conn);
    EXPECT_TRUE(uds()->IsHatUnlocked("rainbow"));
    EXPECT_TRUE(uds()->IsTrailUnlocked("trail_rainbow"));
    EXPECT_EQ(record().HatIdSelected, "rainbow");
    EXPECT_EQ(record().TrailIdSelected, "trail_rainbow");
    EXPECT_EQ(selections, 1);
    rt->StepFrames(2, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_PrideMonthPopupHandler));
}

TEST_F(HomeTest, TheNameFieldStoresAnEditedNameOfAtMostSixteenCodePoints) {
    auto* field = home->YourNameInput.get();
    EXPECT_EQ(field->characterLimit, 16);
    field->ActivateInputField();
    field->SetText("");
    // The typed text has 25 characters; the first 16 are "Nemo the " (9) plus "Magnifi" (7). The
    // record is read after the field is deactivated, when the edit is committed.
    field->ProcessTextInput("Nemo the Magnificent Fish");
    field->DeactivateInputField();
    EXPECT_EQ(record().PlayerName, "Nemo the Magnifi");
    engine::PlayerPrefs::Close();
    EXPECT_NE(engine::PlayerPrefs::GetString("USER_DATA_PREF", "").find("Nemo the Magnifi"), std::string::npos);
}

} // namespace
