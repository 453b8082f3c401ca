/*
 * Exercises the home screen against small fish lists made for each test: the carousel, badges,
 * selection fallbacks, video unlocks and the way into a match. A test that changes the
 * configuration or the player's record calls Show afterwards, because that is when the screen
 * rebuilds its lists and labels from them. Most clicks are direct method calls, while the play
 * test sends scripted taps through the input path. The later tests cover lifetime: the open count
 * over repeated showings, and a screen destroyed by a scene load while its events keep firing.
 */
#include <functional>
#include <algorithm>

#include "engine/input/Input.h"
#include "framework/Utils/MessageBus.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/home/HomeWidgets.h"
#include "screens/home/UpgradeFishPopup.h"
#include "screens/shop/list/GUI_FishItem.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

// Reduces a list to its ids, so a comparison covers order and content at once and a failure prints
// something readable.
std::vector<std::string> Ids(const std::vector<FishData>& list) {
    std::vector<std::string> out;
    for (const auto& f : list) out.push_back(f.Id);
    return out;
}

TEST_F(HomeTest, CarouselListsUnownedFishRarestFirstAndWrapsBothWays) {
    // The order is mixed on purpose, and two fish share a rarity: c must stay ahead of d, as
    // configured. The owned one has yet another rarity, so its absence is not a matter of sorting.
    fishConfig().FishDatas = {TestFish("a", ItemRarity::Normal), TestFish("b", ItemRarity::Legend),
                              TestFish("c", ItemRarity::Rare), TestFish("d", ItemRarity::Rare),
                              TestFish("owned", ItemRarity::Limited)};
    uds()->UnlockFish("owned");
    record().FishIdSelected = "owned";
    home->Show({});
    EXPECT_EQ(Ids(home->fishDataList), (std::vector<std::string>{"b", "c", "d", "a"}));
    EXPECT_TRUE(home->btnPre->activeSelf());
    // State 1 goes with a fish not yet owned; a player who owns the fish on show gets state 0.
    EXPECT_EQ(home->playState->CurrentState(), 1);
    EXPECT_EQ(home->rarityTagState->CurrentState(), 2); // the legend fish is shown first

    ChoseFish* screen = home;
    struct Step {
        std::function<void()> action;
        // The list is b, c, d, a and starts at b. Going back wraps to a at the end, going on wraps
        // to b again, and one more step reaches c.
        const char* shown;
    } steps[] = {{[screen] { screen->OnPrevFishClicked(); }, "a"},
                 {[screen] { screen->OnNextFishClicked(); }, "b"},
                 {[screen] { screen->OnNextFishClicked(); }, "c"}};
    for (const auto& s : steps) {
        s.action();
        EXPECT_EQ(home->fishIddSelected(), s.shown);
    }
    // The preview has to follow the index, not just the screen's own idea of the selected id.
    EXPECT_EQ(home->FishRender->fishId, "c");
}

TEST_F(HomeTest, OwningEveryFishShowsTheSelectedOneAndPlaysItWithoutAnAd) {
    fishConfig().FishDatas = {TestFish("shark", ItemRarity::Normal), TestFish("koi", ItemRarity::Rare)};
    // Owning both leaves nothing to offer, so the carousel is empty and the screen falls back to
    // the selected fish.
    uds()->UnlockFish("shark");
    uds()->UnlockFish("koi");
    record().FishIdSelected = "koi";
    home->Show({});
    EXPECT_TRUE(home->fishDataList.empty());
    EXPECT_EQ(home->fishIddSelected(), "koi");
    EXPECT_FALSE(home->btnPre->activeSelf());
    EXPECT_FALSE(home->btnNext->activeSelf());
    EXPECT_EQ(home->playState->CurrentState(), 0);
    // next and previous over an empty carousel do nothing
    home->OnNextFishClicked();
    home->OnPrevFishClicked();
    EXPECT_EQ(home->startIndex, 0);

    // A name of blanks counts as no name. The default has to reach both the input field and the
    // session, which are checked separately.
    home->YourNameInput->SetText("   ");
    home->PlayPromoteFish();
    EXPECT_EQ(home->YourNameInput->text(), "Player1");
    EXPECT_EQ(GameService::Instance()->CurrentSession.FishId, "koi");
    EXPECT_EQ(GameService::Instance()->CurrentSession.PlayerName, "Player1");
    EXPECT_EQ(CountInAnalytics("play_game"), 1);
}

TEST_F(HomeTest, BrokenSelectionsAndConfigurationsFallBackWithoutACrash) {
    fishConfig().FishDatas = {TestFish("first", ItemRarity::Normal), TestFish("second", ItemRarity::Rare)};
    record().FishIdSelected = "no_such_fish";
    record().HatIdSelected = "no_such_hat";
    home->Show({});
    // An unknown fish is replaced by the first one, since a player needs some fish. An unknown hat
    // becomes no hat, written as an empty id and index -1.
    EXPECT_EQ(record().FishIdSelected, "first");
    EXPECT_EQ(UserDataService::fishAssetIndex, 0);
    EXPECT_EQ(record().HatIdSelected, "");
    EXPECT_EQ(UserDataService::hatAssetIndex, -1);

    // an empty configuration gives an empty carousel and rarity 0
    fishConfig().FishDatas.clear();
    fishConfig().HatDatas.clear();
    home->Show({});
    EXPECT_TRUE(home->fishDataList.empty());
    EXPECT_EQ(home->rarityTagState->CurrentState(), 0);
    home->OnNextFishClicked();
    // Hats can be stepped through from index -1 as well, and with none configured both directions
    // must leave it there.
    home->OnNextBladeClicked();
    home->OnPrevBladeClicked();
    EXPECT_EQ(UserDataService::hatAssetIndex, -1);
}

TEST_F(HomeTest, BadgesCountOnlyWhatCanStillBeUnlocked) {
    fishConfig().FishDatas = {TestFish("free", ItemRarity::Normal, ShopUnlockType::Free),
                              TestFish("locked", ItemRarity::Normal, ShopUnlockType::Lock),
                              TestFish("owned", ItemRarity::Normal), TestFish("coin", ItemRarity::Normal),
                              TestFish("video", ItemRarity::Normal, ShopUnlockType::VideoReward)};
    uds()->UnlockFish("owned");
    home->Show({});
    // Only the coin and video fish count: the free, locked and owned ones are left out.
    EXPECT_EQ(home->fishNoti->txtNumberNotify->text(), "2");
    // the suggestion is the first unowned video fish
    EXPECT_TRUE(home->fishCanUnlock->gameObject()->activeSelf() || home->nativeAdLoaded);
    // The coin fish comes earlier in the list and is unowned too, but it is passed over because no
    // video unlocks it.
    EXPECT_EQ(home->fishCanUnlock->FishName->text(), "video");

    struct Case {
        int minimum, number;
        bool shown;
    } cases[] = {{0, 0, false}, {0, 1, true}, {3, 3, false}, {3, 4, true}};
    engine::GameObject* go = engine::GameObject::Create("Badge");
    auto* badge = go->AddComponent<NotificationIcon>();
    // The badge is built bare, so the image it would otherwise get from its template has to be
    // wired in by hand.
    badge->imgBg.Reset(go->AddComponent<engine::ui::Image>());
    for (const auto& c : cases) {
        badge->minimum = c.minimum;
        badge->Init(c.number);
        // The badge hides by making its image transparent rather than by switching the object off,
        // so the alpha is what tells.
        EXPECT_EQ(badge->imgBg->color.a > 0, c.shown) << c.minimum << " " << c.number;
    }
}

TEST_F(HomeTest, LeaderboardButtonFollowsTheRankedMaps) {
    struct Case {
        const char* map;
        bool shown;
    } cases[] = {{"lostship", true}, {"", false}, {"default", false}};
    // The shown case comes first, so the later two prove that the button is switched off again and
    // not merely left hidden.
    for (const auto& c : cases) {
        record().MapIdSelected = c.map;
        home->Show({});
        EXPECT_EQ(home->leaderboardBtn->gameObject()->activeSelf(), c.shown) << c.map;
    }
}

TEST_F(HomeTest, AWatchedVideoUnlocksTheFishOnShowAndAHatOnlyWhenOneIsPicked) {
    GameConfig::SetEnableAds(false); // rewarded answers succeed at once
    fishConfig().FishDatas = {TestFish("a", ItemRarity::Normal), TestFish("b", ItemRarity::Legend),
                              TestFish("c", ItemRarity::Rare)};
    record().FishIdSelected = "a";
    home->Show({});
    home->OnNextFishClicked(); // b, c, a: c is shown
    ASSERT_EQ(home->fishIddSelected(), "c");
    home->OnClickFishWatchVideo();
    EXPECT_TRUE(uds()->IsFishUnlocked("c"));
    // The carousel started at b, so this shows that the video pays for the fish on show and not
    // for the first in the list.
    EXPECT_FALSE(uds()->IsFishUnlocked("b"));

    size_t hats = record().listHatUnlocked.size();
    // Index -1 means that no hat is picked. The watched video must then unlock nothing, hence the
    // comparison of the list's size.
    UserDataService::hatAssetIndex = -1;
    home->OnClickBladeWatchVideo();
    EXPECT_EQ(record().listHatUnlocked.size(), hats);
    ASSERT_FALSE(home->hatDataList.empty());
    // The index refers to the screen's own hat list, so 0 stands for its first entry.
    UserDataService::hatAssetIndex = 0;
    home->OnClickBladeWatchVideo();
    EXPECT_TRUE(uds()->IsHatUnlocked(home->hatDataList[0].Id));
}

TEST_F(HomeTest, TheOpenCountGrowsOncePerRun) {
    rt->StepFrames(20, kDt);
    EXPECT_EQ(GameService::TotalOpenGameSession(), 1);
    EXPECT_TRUE(ChoseFish::ChoseFishOpened);
    // Showing the screen again runs its opening once more; the static flag checked above outlasts
    // the hiding, and the count must stay at 1.
    gui->HideGUI(GUIName::GUI_ChoseFishHandler, {});
    rt->StepFrames(2, kDt);
    gui->ShowGUI(GUIName::GUI_ChoseFishHandler, {});
    rt->StepFrames(20, kDt);
    EXPECT_EQ(GameService::TotalOpenGameSession(), 1);
}

TEST_F(HomeTest, AScreenDestroyedByASceneLoadIsNoLongerCalled) {
    // The load destroys the screen without the usual hiding, so whatever it had subscribed to must
    // be released on destruction as well.
    engine::SceneManager::LoadScene("Main");
    rt->StepFrames(3, kDt);
    EXPECT_EQ(gui->GetGUI<ChoseFish>(GUIName::GUI_ChoseFishHandler), nullptr);
    // Coins, selection and the message bus are separate routes to the screen. There is no value to
    // check here: a handler left behind would run on a destroyed object.
    uds()->CoinChange(25, false);
    uds()->OnSelectedChanged.Invoke();
    MessageBus::Annouce(Message(MessageBusType::RequestUpdateShopItem));
    rt->StepFrames(3, kDt);
    // shown again, it is rebuilt and current
    gui->ShowGUI(GUIName::GUI_ChoseFishHandler, {});
    rt->StepFrames(2, kDt);
    auto* rebuilt = gui->GetGUI<ChoseFish>(GUIName::GUI_ChoseFishHandler);
    ASSERT_NE(rebuilt, nullptr);
    // The rebuilt label has to include the 25 coins added while no screen was there to hear of
    // them.
    EXPECT_EQ(rebuilt->txtCoin->text(), ScreenKit::FormatN0(record().Coin));
}

TEST_F(HomeTest, PlayThroughTheUpgradePopupStartsOneMatchEvenOnADoubleTap) {
    // Taken before the tap, so the check below measures the increase and does not rely on a fresh
    // player's count.
    int played = uds()->UserPlayedCount();
    record().FishIdSelected = fishConfig().FishDatas.front().Id;
    Tap("OnPlayClicked");
    ASSERT_TRUE(gui->IsShowed(GUIName::GUI_UpgradeFishPopupHandler));
    auto* popup = gui->GetGUI<UpgradeFishPopup>(GUIName::GUI_UpgradeFishPopupHandler);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->data->fishId, record().FishIdSelected);
    // two taps in a row, and the same button pressed again by code before the scene changes
    game::ScriptedInput first, second;
    first.text = second.text = "OnPlayBtnClick";
    first.frame = 0;
    second.frame = 2;
    // The taps fall on frames 0 and 2 of this loop. Input is fed before each step so that the step
    // handles it, and the empty frame between them keeps them two separate taps.
    for (int f = 0; f < 4; ++f) {
        game::FeedScriptedInput({first, second}, f);
        rt->Step(kDt);
    }
    // The popup may already be gone, and the lookup then gives null. If it still stands, this
    // third press must be ignored like the second.
    if (auto* still = gui->GetGUI<UpgradeFishPopup>(GUIName::GUI_UpgradeFishPopupHandler)) still->OnPlayBtnClick();
    rt->StepFrames(10, kDt);
    // The analytics event and the play count are two traces of a started match; a doubled start
    // would show in either.
    EXPECT_EQ(CountInAnalytics("play_game"), 1);
    EXPECT_EQ(uds()->UserPlayedCount(), played + 1);
    // Play without taking the upgrade leaves the starting points at 0.
    EXPECT_EQ(GameService::Instance()->CurrentSession.startScalePoint, 0);
}

TEST_F(HomeTest, TapOnAMissingObjectIsLogged) {
    engine::Debug::ClearHistory();
    Tap("NoSuchButton");
    EXPECT_TRUE(engine::Debug::HistoryContains("[Game] tap: no object NoSuchButton"));
    game::ScriptedInput in;
    std::string error;
    // The text is split at the @ into a target and a frame. Two numbers with a comma make it a tap
    // on a point, while a name is kept as the text to look for.
    EXPECT_TRUE(game::ParseScriptedInput("--tap", "120,300@5", in, error));
    EXPECT_EQ(in.kind, game::ScriptedInput::Kind::TapPoint);
    EXPECT_EQ(in.frame, 5);
    EXPECT_TRUE(game::ParseScriptedInput("--tap", "OnPlayClicked@420", in, error));
    EXPECT_EQ(in.text, "OnPlayClicked");
    // Without a frame the input has no moment to fire at, so it is refused rather than given a
    // default.
    EXPECT_FALSE(game::ParseScriptedInput("--tap", "OnPlayClicked", in, error));
    // The frame is well formed here; it is the key name that is not known.
    EXPECT_FALSE(game::ParseScriptedInput("--key", "f13@3", in, error));
    EXPECT_TRUE(game::ParseScriptedInput("--type", "Nemo@7", in, error));
    EXPECT_EQ(in.text, "Nemo");
}

} // namespace
