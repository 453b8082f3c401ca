/*
 * Exercises the list-shop cells, the two-page shop controller and the tabbed ShopScreen on a
 * booted home screen. Cell tests build a single cell under a bare host object, give it a shop
 * record through Init and call its click handlers directly. Screen tests open the shop through the
 * GUI manager with a data record, then step the runtime so that queued messages arrive. Results
 * are read from the live user record, the stored preferences, the log history and the analytics
 * counts. The config lists, RemoteConfig and several static fields are shared state, so they have
 * to be set before the screen or cell that reads them is built or refreshed.
 */
#include <algorithm>

#include "data/config/RemoteConfig.h"
#include "engine/core/Debug.h"
#include "engine/net/WebRequest.h"
#include "framework/Utils/MessageBus.h"
#include "match/tutorial/UITutorialSecretJungle.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/shop/ShopScreen.h"
#include "screens/shop/list/GUI_BladeItem.h"
#include "screens/shop/list/GUI_FishItem.h"
#include "screens/shop/list/GUI_ShopController.h"
#include "screens/shop/list/ListShopTemplates.h"
#include "tests/screens/home/HomeFixture.h"

using engine::Debug;
using Korvalkit::GUI::GUIName;

namespace {
// The coin price and the video count go to different fields, CoinUnlockAmount and UnlockValue, so
// a test passes just the one its unlock kind needs and the other stays 0.
HatShopItem HatRecord(ShopUnlockType unlock, int price = 0, int videos = 0) {
    HatShopItem h;
    h.Name = "Test Hat";
    h.UnlockType = unlock;
    h.CoinUnlockAmount = price;
    h.UnlockValue = videos;
    return h;
}
HatData Hat(const std::string& id, ShopUnlockType unlock, int price = 0) {
    HatData h;
    h.Id = h.AssetId = id;
    h.ShopData = HatRecord(unlock, price);
    // Replaces the fixed "Test Hat" name from HatRecord, so that each hat in a list carries its
    // own id as its name.
    h.ShopData.Name = id;
    return h;
}
TrailData Trail(const std::string& id, ShopUnlockType unlock) {
    TrailData t;
    t.Id = id;
    t.ShopData.Name = id;
    t.ShopData.UnlockType = unlock;
    return t;
}
LegendaryFishData Legend(const std::string& id, ShopUnlockType unlock,
                         LegendaryFormType form = LegendaryFormType::Demon) {
    LegendaryFishData l;
    l.Id = id;
    l.form = form;
    l.ShopData.Name = id;
    l.ShopData.UnlockType = unlock;
    return l;
}
// Finds the cell by its base type and then casts it, so a template holding another kind of cell
// gives null instead of a pointer of the wrong type. Callers that build several kinds check the
// result before using it.
template <class Cell>
Cell* MakeCell(bool variant) {
    engine::GameObject* go = Cell::Build(engine::GameObject::Create("Host")->transform(), variant);
    return dynamic_cast<Cell*>(go->GetComponentInChildren<ListShopCell>());
}
// An empty id is written as "-", which makes the no-hat entry visible in the expected lists.
std::vector<std::string> Ids(const auto& list) {
    std::vector<std::string> ids;
    for (const auto& e : list) ids.push_back(e.Id.empty() ? "-" : e.Id);
    return ids;
}
// Parses a fresh copy of the record out of the preferences. Comparing it with record() tells a
// change that was saved from one that lives in memory alone: flushing the preferences does not by
// itself write the live record into them.
UserData Stored() {
    engine::PlayerPrefs::Save();
    UserData stored;
    stored.FromJson(engine::PlayerPrefs::GetString("USER_DATA_PREF", ""));
    return stored;
}
} // namespace

class ListShopCellTest : public HomeTest {};

// One cell of each type is reused for all its rows, so each Init also has to undo what the row
// before left on it. In the table, view 0 is the selectable state, 1 the video control, 2 the
// fragment progress, 3 the lock, 4 the coin price, and -1 means that no view is shown.
TEST_F(ListShopCellTest, EachUnlockKindShowsItsView) {
    fishConfig().FishDatas.push_back(TestFish("prog", ItemRarity::Normal, ShopUnlockType::Progression));
    fishConfig().FishDatas.push_back(TestFish("passed", ItemRarity::Normal, ShopUnlockType::Progression));
    // Both fish have the Progression kind, and this call is all that separates them: "prog" shows
    // the fragment view 2, while "passed" moves on to the video view 1.
    uds()->PassProgressFish("passed");
    auto* fish = MakeCell<GUI_FishItem>(false);
    auto* hat = MakeCell<GUI_BladeItem>(false);
    auto* trail = MakeCell<GUI_TrailItem>(true);
    ASSERT_TRUE(fish && hat && trail);
    const engine::Color grey = ListShopCell::Grey(), white = engine::Color::white();
    struct Case {
        ListShopCell* cell;
        ShopUnlockType unlock;
        const char* id;
        int view;
        engine::Color tint;
    };
    // The tint rule differs by cell type. A fish is grey for every kind here but Free, a hat is
    // grey just for Lock, and a trail stays white even when locked.
    const Case cases[] = {
        {fish, ShopUnlockType::Progression, "prog", 2, grey},
        {fish, ShopUnlockType::Progression, "passed", 1, grey},
        {fish, ShopUnlockType::VideoReward, "prog", 1, grey},
        {fish, ShopUnlockType::Free, "prog", 0, white},
        {fish, ShopUnlockType::Coin, "prog", 4, grey},
        {fish, ShopUnlockType::Lock, "prog", -1, grey},
        {hat, ShopUnlockType::Lock, "crown", 3, grey},
        {hat, ShopUnlockType::Coin, "crown", 4, white},
        {hat, ShopUnlockType::BattlePass, "crown", -1, white},
        {trail, ShopUnlockType::Lock, "trail_fire", 3, white},
        {trail, ShopUnlockType::VideoReward, "trail_fire", 1, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " kind " + std::to_string(static_cast<int>(c.unlock)));
        // Cleared for each row, so a message found below was logged by this row's Init and not by
        // an earlier one.
        Debug::ClearHistory();
        if (auto* f = dynamic_cast<GUI_FishItem*>(c.cell)) {
            FishShopItem r;
            r.Name = c.id;
            r.UnlockType = c.unlock;
            r.CoinUnlockAmount = 1500;
            f->Init(c.id, r, 0, nullptr);
            // The view is tested as well as the kind, because the "passed" fish is also
            // Progression but must not be expected to show the fragment lock.
            if (c.unlock == ShopUnlockType::Progression && c.view == 2) {
                EXPECT_TRUE(f->progressLocked->activeSelf());
            }
            if (c.unlock == ShopUnlockType::Coin) {
                EXPECT_EQ(f->CoinUnlockAmountTxt->text(), "1500"); // no separators
            }
            // A fish has no view for Lock, unlike a hat, which shows view 3; it logs the kind and
            // shows nothing.
            if (c.unlock == ShopUnlockType::Lock) { EXPECT_TRUE(Debug::HistoryContains("Undefine Type Lock")); }
        } else {
            auto* b = dynamic_cast<GUI_BladeItem*>(c.cell);
            b->Init(c.id, HatRecord(c.unlock, 600), 0, nullptr);
        }
        EXPECT_EQ(c.cell->ShownView(), c.view);
        EXPECT_EQ(c.cell->PictureTint(), c.tint);
    }
    // Nothing sets the required fragments: an empty bar, never a division by zero.
    fish->Init(
        "prog",
        [] {
            FishShopItem r;
            r.UnlockType = ShopUnlockType::Progression;
            return r;
        }(),
        0, nullptr);
    EXPECT_FLOAT_EQ(fish->NumberFishFragment->value(), 0.f);
    EXPECT_EQ(fish->TxtFishFragment->text(), "0 / 0");
    // Init left both counts at 0. Setting them by hand and running the status check again
    // recomputes the bar: 3 / 4 = 0.75.
    fish->FishFragmentCollected = 3;
    fish->FishFragmentRequire = 4;
    fish->CheckUnlockStatus();
    EXPECT_FLOAT_EQ(fish->NumberFishFragment->value(), 0.75f);
    EXPECT_EQ(fish->TxtFishFragment->text(), "3 / 4");
}

// Uses the widget that the home screen itself owns, so the purchase also goes through the home
// screen's reaction to the unlock message. The buying, the saving and the new view are checked
// before any frame is stepped; the next suggestion needs the message to arrive first.
TEST_F(ListShopCellTest, TheHomeWidgetBuysACoinFishOnceAndStoresItAsTheSelectedFish) {
    GUI_FishItem* widget = home->fishCanUnlock.get();
    ASSERT_NE(widget, nullptr);
    FishData* swordfish = fishConfig().GetFishShopById("swordfish");
    ASSERT_NE(swordfish, nullptr);
    widget->Init("swordfish", swordfish->ShopData, fishConfig().GetFishIndexById("swordfish"), nullptr);
    EXPECT_EQ(widget->gameObject()->name, "fishCanUnlock"); // the slot keeps its name
    EXPECT_EQ(widget->ShownView(), 4);
    EXPECT_EQ(widget->CoinUnlockAmountTxt->text(), "1500");

    // One coin under the price of 1500, so the click must be refused. The 3000 set next would pay
    // for the fish twice, so a second charge would show as 0 coins left instead of 1500.
    record().Coin = 1499;
    widget->OnClickCoinUnlock();
    EXPECT_FALSE(uds()->IsFishUnlocked("swordfish"));
    record().Coin = 3000;
    widget->OnClickCoinUnlock();
    widget->OnClickCoinUnlock(); // before the bus delivers: paid once
    EXPECT_EQ(record().Coin, 1500);
    EXPECT_TRUE(uds()->IsFishUnlocked("swordfish"));
    EXPECT_EQ(Stored().FishIdSelected, "swordfish"); // saved through the service
    // The equipped fish is also kept as an index in a static field, and it has to agree with the
    // id stored in the record.
    EXPECT_EQ(UserDataService::fishAssetIndex, fishConfig().GetFishIndexById("swordfish"));
    EXPECT_EQ(widget->ShownView(), 0);
    EXPECT_FALSE(widget->btnSelect->interactable()); // the equipped fish
    rt->StepFrames(2, kDt);                          // the home screen hears the unlock and suggests another fish
    EXPECT_NE(widget->Id, "swordfish");
}

TEST_F(ListShopCellTest, VideosCountOncePerWatchAndUnlockThenEquip) {
    // With a network reachable the video stays pending over several frames, which is what lets the
    // second tap below land while it is still playing.
    engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The override is static, so it is cleared in a destructor, which also runs when a failed
    // ASSERT leaves the test early.
    struct Restore {
        ~Restore() { engine::Reachability::ClearOverride(); }
    } restore;
    // Works on a copy of the current config, so the other settings keep their values when the
    // changed one is put back.
    FirebaseConfig remote = RemoteConfig::Current();
    remote.AB_UnlockByAdNumber = true;
    RemoteConfig::Set(remote);
    auto* hat = MakeCell<GUI_BladeItem>(false);
    int chosen = -1;
    // Needs two videos. The 5 is the item's index, which must come back both through the callback
    // and in the static hat index once the hat is equipped.
    hat->Init("santa", HatRecord(ShopUnlockType::VideoReward, 0, 2), 5, [&chosen](int i) { chosen = i; });
    EXPECT_EQ(hat->TxtRewardAdCount->text(), "0/2");
    hat->OnFinishWatchedVideo(false); // a failed video counts nothing
    EXPECT_EQ(uds()->GetRewardAdUnlockCount("santa", ShopItemType::Hat), 0);
    for (int watch = 1; watch <= 2; ++watch) {
        hat->OnClickWatchVideo();
        ASSERT_TRUE(hat->VideoPending());
        EXPECT_FALSE(hat->btnVideo->interactable());
        hat->OnClickWatchVideo(); // a second tap while it plays
        // At most 30 * 40 = 1200 steps, so a video that never answers ends in a failed count below
        // instead of an endless loop.
        for (int n = 0; n < 30 * 40 && hat->VideoPending(); ++n) rt->Step(kDt);
        // Each pass taps twice but must add one, so the count follows the loop: 1, then 2, which
        // reaches the required 2 and unlocks the hat.
        EXPECT_EQ(uds()->GetRewardAdUnlockCount("santa", ShopItemType::Hat), watch);
    }
    EXPECT_TRUE(uds()->IsHatUnlocked("santa"));
    EXPECT_EQ(Stored().HatIdSelected, "santa");
    EXPECT_EQ(UserDataService::hatAssetIndex, 5);
    EXPECT_EQ(chosen, 5);
    rt->StepFrames(2, kDt);
    EXPECT_EQ(hat->ShownView(), 0);
}

// For hats and legendary forms the same click handler equips an item and, when it is already
// equipped, takes it off. The two differ in storage: a hat choice reaches the preferences at once,
// a legendary choice stays in the live record.
TEST_F(ListShopCellTest, ChoicesEquipTakeOffAndToggleTheLegendaryFormWithoutSaving) {
    uds()->UnlockHat("crown");
    // Starts with no hat equipped; otherwise the first click could take the crown off instead of
    // putting it on.
    uds()->Select("", ShopItemType::Hat);
    auto* hat = MakeCell<GUI_BladeItem>(false);
    // The record says Lock, yet the hat is owned, and ownership wins: the select button works.
    hat->Init("crown", HatRecord(ShopUnlockType::Lock), 2, nullptr);
    EXPECT_TRUE(hat->btnSelect->interactable());
    hat->OnClickSelected();
    EXPECT_EQ(Stored().HatIdSelected, "crown");
    hat->CheckUnlockStatus();
    EXPECT_FALSE(hat->btnSelect->interactable());
    EXPECT_TRUE(hat->isSelected->activeSelf());
    // Calls the handler directly, so the button being non-interactable does not stop it.
    hat->OnClickSelected(); // the equipped hat comes off
    EXPECT_EQ(record().HatIdSelected, "");

    // Taken before the first click, so the later comparison shows that equipping the legendary
    // form left the stored value alone.
    std::string storedLegend = Stored().LegendaryIdSelected;
    auto* legend = MakeCell<GUI_LegendFishItem>(true);
    FishShopItem r;
    r.UnlockType = ShopUnlockType::Free;
    legend->Init("demon_lord", r, 0, nullptr);
    legend->OnClickSelected();
    EXPECT_EQ(record().LegendaryIdSelected, "demon_lord");
    EXPECT_TRUE(Debug::HistoryContains("OnClickSelected! demon_lord LegendaryIdSelected: "));
    EXPECT_EQ(Stored().LegendaryIdSelected, storedLegend); // kept unsaved, as the match reads it
    // The second click on the same form clears the choice again.
    legend->OnClickSelected();
    EXPECT_EQ(record().LegendaryIdSelected, "");
}

TEST_F(ListShopCellTest, TheTwoPageControllerOffersOwnedFishAndOpensOnePage) {
    uds()->UnlockFish("clownfish");
    auto* host = engine::GameObject::Create("Controller");
    auto* controller = host->AddComponent<GUI_ShopController>();
    for (int i = 0; i < 2; ++i) {
        auto* page = engine::ui::CreateUIObject("Page" + std::to_string(i), host->transform());
        // The page and toggle lists are filled by hand and must be in place before Init, which
        // already opens page 0.
        controller->listShop.emplace_back(page->AddComponent<engine::ui::CanvasGroup>());
        controller->listToggle.emplace_back(page->AddComponent<engine::ui::Toggle>());
    }
    controller->Init();
    std::vector<std::string> owned;
    for (const auto& f : controller->listFishData) owned.push_back(f.Id);
    // Two checks make up the rule: the fish just unlocked is in the list, and every fish in the
    // list is owned.
    EXPECT_NE(std::find(owned.begin(), owned.end(), "clownfish"), owned.end());
    for (const auto& f : controller->listFishData) EXPECT_TRUE(uds()->IsFishUnlocked(f.Id)) << f.Id;
    EXPECT_FLOAT_EQ(controller->listShop[0]->alpha, 1.f);
    // Changing the page shows in the CanvasGroups: the page left behind goes to alpha 0 and the
    // new one takes raycasts, while the toggles follow.
    controller->OpenShop(1);
    EXPECT_FLOAT_EQ(controller->listShop[0]->alpha, 0.f);
    EXPECT_TRUE(controller->listShop[1]->blocksRaycasts);
    EXPECT_TRUE(controller->listToggle[1]->isOn());
    EXPECT_FALSE(controller->listToggle[0]->isOn());
    // The choice is written to the static hat index, without going through a cell.
    controller->SelectedBlade(4);
    EXPECT_EQ(UserDataService::hatAssetIndex, 4);
}

// ---- the legacy tabbed shop ----------------------------------------------------------------------

class LegacyShopTest : public HomeTest {
protected:
    // Hides the home screen first, then shows the shop with a data record holding the page to open
    // and an action for the way home. The action captures this fixture and counts its runs. Two
    // frames are stepped before the screen is handed back, so messages sent while showing have
    // been delivered.
    ShopScreen* Open(int page) {
        auto data = std::make_shared<ShopScreen::Data>();
        data->ShopIndex = page;
        data->OnHome = [this] { ++homeRuns; };
        gui->HideGUI(GUIName::GUI_ChoseFishHandler, {});
        gui->ShowGUI(GUIName::GUI_ShopHandler, {data});
        rt->StepFrames(2, kDt);
        return gui->GetGUI<ShopScreen>(GUIName::GUI_ShopHandler);
    }
    // Gives the lowest active page, or -1 when none is active. Entries may be null, because not
    // every index has a page, so each is tested before use.
    static int OpenPage(ShopScreen* s) {
        for (int i = 0; i < ShopScreen::kPages; ++i)
            if (s->listShop[i] && s->listShop[i]->gameObject()->activeSelf()) return i;
        return -1;
    }
    int homeRuns = 0;
};

TEST_F(LegacyShopTest, OfferedListsByKindAndOrder) {
    // The order is mixed on purpose, so that the sorted list cannot match by accident. "lock" is
    // never owned and must be missing from both results, while "owned_lock" gets in through the
    // unlock below.
    fishConfig().HatDatas = {Hat("coin", ShopUnlockType::Coin, 10),  Hat("prog", ShopUnlockType::Progression),
                             Hat("free", ShopUnlockType::Free),      Hat("video", ShopUnlockType::VideoReward),
                             Hat("lock", ShopUnlockType::Lock),      Hat("coin2", ShopUnlockType::Coin, 20),
                             Hat("owned_lock", ShopUnlockType::Lock)};
    fishConfig().TrailDatas = {Trail("t_lock", ShopUnlockType::Lock), Trail("t_coin", ShopUnlockType::Coin),
                               Trail("t_free", ShopUnlockType::Free)};
    fishConfig().LegendaryFishDatas = {Legend("l_lock", ShopUnlockType::Lock), Legend("l_free", ShopUnlockType::Free)};
    uds()->UnlockHat("owned_lock");
    uds()->UnlockTrail("t_lock");
    struct Case {
        bool sorted;
        std::vector<std::string> hats, trails;
    };
    // With sorting on, the hats run free, owned, video, coin, progression, and "coin" stays ahead
    // of "coin2" as in the config. With sorting off they keep the config order. The no-hat entry
    // leads in both.
    for (const Case& c :
         {Case{true, {"-", "free", "owned_lock", "video", "coin", "coin2", "prog"}, {"t_free", "t_coin"}},
          Case{false, {"-", "coin", "prog", "free", "video", "coin2", "owned_lock"}, {"t_coin", "t_free"}}}) {
        FirebaseConfig remote = RemoteConfig::Current();
        remote.AB_SortShop = c.sorted;
        RemoteConfig::Set(remote);
        auto* shop = gui->GetGUI<ShopScreen>(GUIName::GUI_ShopHandler);
        if (!shop) shop = Open(0);
        // The screen is opened once and reused on the second pass, so the lists have to be built
        // again after the flag changes.
        shop->GetTotalFishBladeData();
        EXPECT_EQ(Ids(shop->listHatData), c.hats) << c.sorted; // the no-hat entry first, order -1
        EXPECT_EQ(shop->listHatData[0].ShopData.Name, "HAT_NOHAT");
        EXPECT_EQ(Ids(shop->listTrailData), c.trails) << c.sorted; // a locked trail never, even owned
        EXPECT_EQ(Ids(shop->listLegendFishData), (std::vector<std::string>{"l_lock", "l_free"})); // never sorted
        EXPECT_TRUE(Debug::HistoryContains("listLegendFishData: 2"));
    }
    // The loop ends with sorting switched off, and RemoteConfig is global, so the flag is turned
    // on again for whatever runs next.
    FirebaseConfig remote = RemoteConfig::Current();
    remote.AB_SortShop = true;
    RemoteConfig::Set(remote);
}

TEST_F(LegacyShopTest, PagesFromInitSendNothingATapSendsOnceAndMissingPagesOpenTheFishPage) {
    ShopScreen* shop = Open(1);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(Debug::HistoryContains("[GUI] show ShopScreen"));
    EXPECT_EQ(OpenPage(shop), 1);
    EXPECT_TRUE(shop->listToggle[1]->isOn());
    // Gives a queued analytics event time to arrive; without these frames the zero below would
    // prove nothing.
    rt->StepFrames(2, kDt);
    EXPECT_EQ(CountInAnalytics("shop_sub_hat_click"), 0);
    EXPECT_NE(gui->GetGUI<ShopScreen>(GUIName::GUI_ShopHandler)->bladeShop->GetShownItemByItemIndex(0), nullptr);
    ASSERT_TRUE(shop->trailShop);
    shop->toggleLegendFish->gameObject()->SetActive(true);
    Tap("ShowTrailShop");
    rt->StepFrames(2, kDt);
    // The tap opens page 4 and sends its own event once, while the hat page opened by Init still
    // counts none.
    EXPECT_EQ(OpenPage(shop), 4);
    EXPECT_EQ(CountInAnalytics("shop_sub_trail_click"), 1);
    EXPECT_EQ(CountInAnalytics("shop_sub_hat_click"), 0);
    // Index 2 falls between pages that do open, 9 lies above them and -1 below. All three must
    // fall back to page 0 with its toggle on, and three openings of the fish page this way still
    // send no click event.
    for (int page : {2, 9, -1}) {
        shop->OpenShopFromInit(page);
        EXPECT_EQ(OpenPage(shop), 0) << page;
        EXPECT_TRUE(shop->listToggle[0]->isOn()) << page;
    }
    rt->StepFrames(2, kDt);
    EXPECT_EQ(CountInAnalytics("shop_sub_fish_click"), 0);

    // Home: the shop hides, the home screen shows, the record's action runs once.
    Tap("OnClickHome");
    rt->StepFrames(2, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ShopHandler));
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
    EXPECT_EQ(homeRuns, 1);
}

TEST_F(LegacyShopTest, TheSecretJungleStepSelectsTheLunarSharkAndStoresIt) {
    record().LegendaryIdSelected = "";
    ChoseFish::lastSelectLegendFishId.clear();
    // A static flag that the next show of the shop consumes. The legendary ids are emptied first,
    // so the selection found afterwards must come from this step.
    UITutorialSecretJungle::TutorialSecretJungle = true;
    ShopScreen* shop = Open(0);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(UITutorialSecretJungle::TutorialSecretJungle);
    EXPECT_TRUE(GameService::Instance()->IsFinishTutorialSecretJungle());
    // Page 0 was asked for, but the tutorial step overrides it with the legendary page 3.
    EXPECT_EQ(OpenPage(shop), 3);
    EXPECT_EQ(record().LegendaryIdSelected, "lunar_protector");
    rt->StepFrames(2, kDt);
    // Unlike a page opened from the data record, the page change made by the tutorial does send
    // its click event.
    EXPECT_EQ(CountInAnalytics("shop_sub_legend_click"), 1);
    // The autosave stores the marked record: it survives a restart.
    uds()->Save(false);
    EXPECT_EQ(Stored().LegendaryIdSelected, "lunar_protector");

    // Without a Lunar Shark the choice is skipped, never dereferenced.
    record().LegendaryIdSelected = "";
    fishConfig().LegendaryFishDatas.clear();
    // The first show cleared the flag, so it has to be set again. With the legendary list empty,
    // the step still opens page 3 but selects nothing.
    UITutorialSecretJungle::TutorialSecretJungle = true;
    shop->Show({});
    EXPECT_EQ(record().LegendaryIdSelected, "");
    EXPECT_EQ(OpenPage(shop), 3);
}

TEST_F(LegacyShopTest, ACoinChangeAfterHideAndASceneLoadReachesNoFreedScreen) {
    ShopScreen* shop = Open(0);
    ASSERT_NE(shop, nullptr);
    shop->Show({}); // shown twice, subscribed once
    uds()->CoinChange(250, false);
    rt->StepFrames(2, kDt);
    EXPECT_EQ(shop->txtCoin->text(), ScreenKit::FormatN0(record().Coin));
    gui->HideGUI(GUIName::GUI_ShopHandler, {});
    // The hidden screen must no longer listen. Its label keeps the text from before these 1000
    // coins and so differs from the current total.
    uds()->CoinChange(1000, false);
    rt->StepFrames(2, kDt);
    EXPECT_NE(shop->txtCoin->text(), ScreenKit::FormatN0(record().Coin));
    // Shown again, then destroyed by a scene load without a hide.
    Open(0);
    rt->LoadSceneNow("ReviewScene");
    rt->StepFrames(2, kDt);
    // If the subscription outlived the destroyed screen, delivering this message would touch freed
    // memory. Nothing is left to compare, so coming through the next frames is the whole test.
    uds()->CoinChange(5, false);
    rt->StepFrames(2, kDt);
    SUCCEED();
}

TEST_F(LegacyShopTest, TheFishPageIsDrawn) {
    // Booted again with a renderer, so the cells' pictures are drawn.
    rt.reset();
    // The order matters: the runtime goes first, then the preferences are closed, and only then is
    // the folder deleted, so that SetUp starts from an empty one. The render device must exist
    // before SetUp boots the runtime again.
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
    struct Shutdown {
        ~Shutdown() { engine::RenderDevice::Shutdown(); }
    } shutdown;
    HomeTest::SetUp();
    ShopScreen* shop = Open(0);
    ASSERT_NE(shop, nullptr);
    rt->StepFrames(3, kDt);
    // Set before the last step, because the frame drawn by that step is the one saved and sampled
    // below.
    engine::RenderSystem::Get().presentEachFrame = false;
    rt->Step(kDt);
    engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/legacy_shop_fish.png");
    // Turns layout positions, centred and with y pointing up, into pixels of the 540 by 960 target
    // at half scale. For example, (450, -66) becomes x = 270 + 225 = 495 and y = 480 + 33 = 513.
    auto at = [](float x, float y) { return PixelAt(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2)); };
    // The free shark comes first, its body drawn in the picture of the first cell.
    auto* first = dynamic_cast<GUI_FishItem*>(shop->fishShop->GetShownItemByItemIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Id, "shark");
    EXPECT_TRUE(first->fishView->ShowsBody());
    int lit = 0;
    // Takes 26 samples along one row of the first cell, from pixel x 50 to 150. At least five must
    // be bright, which leaves room for the dark parts of the body.
    for (float dx = -100; dx <= 100; dx += 8) {
        Px p = at(-340 + dx, 522);
        if (p.r + p.g + p.b > 300) ++lit;
    }
    EXPECT_GT(lit, 4) << "the shark's body";
    // The clownfish's coin control, in the second row's third cell.
    auto* clown = dynamic_cast<GUI_FishItem*>(shop->fishShop->GetShownItemByItemIndex(5));
    ASSERT_NE(clown, nullptr);
    EXPECT_EQ(clown->Id, "clownfish");
    EXPECT_TRUE(PixelNear(at(450, -66), 255, 140, 30, 40)) << "the coin control";
}
