/*
 * Drives ShopScreenV2 from taps on the home screen: the tab lists with their sorting, filters and
 * ad places, buying and equipping through ShopViewItem cells, and the fish preview with its
 * levels, hats and idle animation. Tests fill the config lists first, because the shop builds its
 * tabs from them when it opens, then tap a home button, step two frames and work on cells found by
 * id. A coin purchase changes the user record at once, while reactions that travel as messages,
 * such as the coin counter, are read after further frames. The screenshot test also draws a frame
 * and samples its pixels.
 */
#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/core/Random.h"
#include "engine/render/Renderers.h"
#include "match/fish/view/DontOverrideSortOrder.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/UIFishAnimation.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/debug/GameConfig.h"
#include "screens/shop/FishPreview.h"
#include "screens/shop/ShopScreenV2.h"
#include "screens/shop/ShopViewItem.h"
#include "screens/shop/TabGroup.h"
#include "tests/screens/home/HomeFixture.h"

using engine::Debug;
using Korvalkit::GUI::GUIName;

namespace {
// Rarity is a parameter here because the tabs sort and filter by it. The price is stored as given,
// even when negative, which the refused purchase below depends on.
HatData TestHat(const std::string& id, ItemRarity rarity, ShopUnlockType unlock, int price = 0, int videos = 0) {
    HatData h;
    h.Id = h.AssetId = id;
    h.ShopData.Name = id;
    h.ShopData.Rarity = rarity;
    h.ShopData.UnlockType = unlock;
    h.ShopData.CoinUnlockAmount = price;
    h.ShopData.UnlockValue = videos;
    return h;
}
// Null entries are the native-ad places. They are skipped, so the order of the items can be
// compared wherever the ads happen to fall; "-" stands for the no-hat entry.
std::vector<std::string> Ids(const TabGroup& group) {
    std::vector<std::string> ids;
    for (const auto& e : group.activeListData)
        if (e) ids.push_back(e->Id.empty() ? "-" : e->Id);
    return ids;
}
} // namespace

class ShopTest : public HomeTest {
protected:
    // The tab index is part of the home button's name, so the home screen has to be showing when
    // this is called. The result must be fetched again after each opening.
    ShopScreenV2* OpenShop(int tab) {
        Tap("OnClickOpenFish_" + std::to_string(tab));
        rt->StepFrames(2, kDt);
        return gui->GetGUI<ShopScreenV2>(GUIName::GUI_ShopScreenV2Handler);
    }
    // Looks only through the cells the grid is showing, so an item scrolled out of view gives
    // null; the tests keep their lists short. An empty id finds the no-hat cell.
    ShopViewItem* Cell(TabGroup* group, const std::string& id) {
        for (auto* item : group->loopGridView->ShownItems())
            if (auto* cell = dynamic_cast<ShopViewItem*>(item); cell && cell->Id == id) return cell;
        return nullptr;
    }
};

TEST_F(ShopTest, OffersSortsAndFiltersEachTab) {
    // The config order differs from the sorted order on purpose, and the kinds, rarities and
    // ownership are mixed so that each sort key has something to decide.
    fishConfig().HatDatas = {TestHat("legend", ItemRarity::Legend, ShopUnlockType::Coin, 10),
                             TestHat("locked", ItemRarity::Normal, ShopUnlockType::Lock),
                             TestHat("owned_lock", ItemRarity::Normal, ShopUnlockType::Lock),
                             TestHat("pass", ItemRarity::Normal, ShopUnlockType::BattlePass),
                             TestHat("video", ItemRarity::Normal, ShopUnlockType::VideoReward),
                             TestHat("rare_coin", ItemRarity::Rare, ShopUnlockType::Coin, 10),
                             TestHat("limited", ItemRarity::Limited, ShopUnlockType::Progression)};
    TrailData lockTrail;
    lockTrail.Id = "trail_lock";
    lockTrail.ShopData.UnlockType = ShopUnlockType::Lock;
    TrailData freeTrail;
    freeTrail.Id = "trail_free";
    freeTrail.ShopData.UnlockType = ShopUnlockType::Free;
    fishConfig().TrailDatas = {lockTrail, freeTrail};
    uds()->UnlockHat("owned_lock");
    // Owning the trail must make no difference: a locked one stays out, which leaves one trail in
    // the list below.
    uds()->UnlockTrail("trail_lock");
    ShopScreenV2* shop = OpenShop(1);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(Debug::HistoryContains("[GUI] show ShopScreenV2"));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));

    // The no-hat entry comes first, a Lock hat only once owned, a Lock trail never.
    ASSERT_EQ(shop->listHatData.size(), 7u);
    EXPECT_EQ(shop->listHatData[0]->GetShopData().Name, "HAT_NOHAT");
    EXPECT_EQ(shop->listTrailData.size(), 1u);
    EXPECT_TRUE(shop->tabItems[1]->IsOn());
    EXPECT_TRUE(shop->hatTabGroup->gameObject()->activeSelf());
    EXPECT_FALSE(shop->fishTabGroup->gameObject()->activeSelf());

    // Free first, then owned, video, coin, pass, progression; equal keys keep rarity then offer order.
    TabGroup* hats = shop->hatTabGroup.get();
    // "rare_coin" and "legend" are both coin items at price 10. Rarity settles the tie, so the
    // Rare hat goes first although the config lists the Legend one earlier.
    EXPECT_EQ(Ids(*hats),
              (std::vector<std::string>{"-", "owned_lock", "video", "rare_coin", "legend", "pass", "limited"}));
    struct Case {
        int filter;
        std::vector<std::string> ids;
    };
    // Filter 0 keeps everything. Common keeps the Normal hats and the no-hat entry, Legend also
    // takes in the hat of Limited rarity, and the Limited filter comes out empty. The entry counts
    // with ads are then 8, 5, 3 and 0.
    for (const Case& c : std::vector<Case>{{0, Ids(*hats)},
                                           {TabGroup::Common, {"-", "owned_lock", "video", "pass"}},
                                           {TabGroup::Legend, {"legend", "limited"}},
                                           {TabGroup::Limited, {}}}) {
        hats->Filter(c.filter);
        EXPECT_EQ(Ids(*hats), c.ids) << c.filter;
        // One native-ad place per eight items, at least one, none for an empty grid.
        EXPECT_EQ(hats->DataCount(), static_cast<int>(c.ids.size()) + (c.ids.empty() ? 0 : 1)) << c.filter;
    }
}

TEST_F(ShopTest, NativeAdPlacesFallAmongTheItems) {
    auto* group = engine::GameObject::Create("Group")->AddComponent<TabGroup>();
    struct Case {
        int items, entries, lastPlace;
    };
    // Entries are the items plus one ad per full eight, and at least one: 3 + 1 = 4, 8 + 1 = 9, 16
    // + 2 = 18. The last entry must be an item, so the highest index an ad may take is the entry
    // count less 2: 2, 7 and 16.
    for (const Case& c : {Case{3, 4, 2}, Case{8, 9, 7}, Case{16, 18, 16}}) {
        std::vector<std::shared_ptr<AssetData>> data;
        for (int i = 0; i < c.items; ++i) {
            auto hat =
                std::make_shared<HatData>(TestHat("h" + std::to_string(i), ItemRarity::Normal, ShopUnlockType::Free));
            data.push_back(hat);
        }
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // The ad places are drawn at random. Seeding before every Init makes a failure
            // repeatable, and twenty seeds try many placements.
            engine::Random::InitState(seed);
            // The same group is filled again and again, so Init has to replace the old entries;
            // otherwise the count would grow with each seed.
            group->Init(data, "", ShopItemType::Hat);
            ASSERT_EQ(group->DataCount(), c.entries);
            for (int i = 0; i < group->DataCount(); ++i) {
                if (!group->activeListData[static_cast<size_t>(i)]) { EXPECT_LE(i, c.lastPlace) << c.items; }
            }
            EXPECT_TRUE(group->activeListData.back()) << "an ad place never comes last";
        }
    }
}

TEST_F(ShopTest, CoinsBuyAndEquipOnce) {
    // The first hat has a normal price and the second a negative one, which the last part of the
    // test tries to buy.
    fishConfig().HatDatas = {TestHat("cap", ItemRarity::Normal, ShopUnlockType::Coin, 300),
                             TestHat("odd", ItemRarity::Normal, ShopUnlockType::Coin, -50)};
    ShopScreenV2* shop = OpenShop(1);
    TabGroup* hats = shop->hatTabGroup.get();
    ShopViewItem* cap = Cell(hats, "cap");
    ASSERT_NE(cap, nullptr);
    // The id is part of the object's name, which lets a tap address one cell by its path, as the
    // screenshot test does.
    EXPECT_EQ(cap->gameObject()->name, "FishItem2_cap");
    EXPECT_EQ(Cell(hats, "")->gameObject()->name, "FishItem2_nohat");
    EXPECT_EQ(cap->ShownView(), 4);
    EXPECT_EQ(cap->CoinUnlockAmountTxt->text(), "300");

    record().Coin = 299; // one coin short
    cap->OnClickCoinUnlock();
    EXPECT_FALSE(uds()->IsHatUnlocked("cap"));
    EXPECT_EQ(record().Coin, 299);

    record().Coin = 300; // the exact price, tapped twice before the bus delivers
    cap->OnClickCoinUnlock();
    cap->OnClickCoinUnlock();
    EXPECT_EQ(record().Coin, 0);
    EXPECT_TRUE(uds()->IsHatUnlocked("cap"));
    EXPECT_EQ(record().HatIdSelected, "cap");
    // The cell shows its new view straight away; the equipped mark and the shop's coin text are
    // read only after two frames.
    EXPECT_EQ(cap->ShownView(), 0);
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(cap->IsSeleted());
    EXPECT_EQ(shop->txtCoin->text(), "0");

    // A negative price would pay the player: refused and logged.
    record().Coin = 10;
    // Emptied first, so the message checked below must come from this click.
    Debug::ClearHistory();
    Cell(hats, "odd")->OnClickCoinUnlock();
    EXPECT_FALSE(uds()->IsHatUnlocked("odd"));
    EXPECT_EQ(record().Coin, 10);
    EXPECT_TRUE(Debug::HistoryContains("negative coin price"));

    // Stored: a fresh read of the record has the hat and the choice.
    uds()->Save(true);
    EXPECT_EQ(record().HatIdSelected, "cap");
}

TEST_F(ShopTest, VideosCountTowardsAnItemThenEquipIt) {
    GameConfig::SetEnableAds(false); // rewarded answers succeed at once
    FirebaseConfig remote = RemoteConfig::Current();
    remote.AB_UnlockByAdNumber = true;
    RemoteConfig::Set(remote);
    // Three videos are needed, so the first two must raise the count without unlocking anything.
    fishConfig().HatDatas = {TestHat("three", ItemRarity::Normal, ShopUnlockType::VideoReward, 0, 3)};
    ShopScreenV2* shop = OpenShop(1);
    ShopViewItem* cell = Cell(shop->hatTabGroup.get(), "three");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->ShownView(), 1);
    EXPECT_EQ(cell->TxtRewardAdCount->text(), "0/3");
    cell->OnFinishWatchedVideo(false); // a failed video counts nothing
    EXPECT_EQ(cell->TxtRewardAdCount->text(), "0/3");
    for (const char* shown : {"1/3", "2/3"}) {
        // With ads disabled the answer arrives inside the click itself, so the text can be read
        // without stepping a frame, and the button is ready for the next video.
        cell->OnClickWatchVideo();
        EXPECT_EQ(cell->TxtRewardAdCount->text(), shown);
        EXPECT_FALSE(uds()->IsHatUnlocked("three"));
        EXPECT_TRUE(cell->btnVideo->interactable());
    }
    // The third video reaches the required count: the hat is unlocked and equipped, and the cell
    // moves from view 1 to view 0.
    cell->OnClickWatchVideo();
    EXPECT_TRUE(uds()->IsHatUnlocked("three"));
    EXPECT_EQ(record().HatIdSelected, "three");
    EXPECT_EQ(cell->ShownView(), 0);
}

TEST_F(ShopTest, ALaterShowReloadsMarksTheEquippedItemsAndGoesHomeLikeTheBackKey) {
    ShopScreenV2* shop = OpenShop(0);
    ASSERT_NE(shop, nullptr);
    std::string fish = record().FishIdSelected;
    EXPECT_EQ(shop->fishPreview->currentFishId, fish);
    // The label counts from 1 and the preview's level from 0, so this is level index 2.
    EXPECT_EQ(shop->fishPreview->levelText->text(), "Level 3");

    // Showing a shown shop holds the coin message once: after a hide the counter no longer moves.
    gui->ShowGUI(GUIName::GUI_ShopScreenV2Handler, {});
    shop->OnClickHome();
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ShopScreenV2Handler));
    // Read after the hide and before the coin change, so any listener still attached would show up
    // as a different text.
    std::string coins = shop->txtCoin->text();
    uds()->CoinChange(25, true);
    rt->StepFrames(2, kDt);
    EXPECT_EQ(shop->txtCoin->text(), coins);

    // Equipped elsewhere: the next show marks it and previews it.
    const HatData& hat = fishConfig().HatDatas.front();
    // Goes straight to the user service while the shop is hidden. No cell handled a click, so the
    // mark can come only from the reload at the next show.
    uds()->UnlockHat(hat.Id);
    uds()->Select(hat.Id, ShopItemType::Hat);
    shop = OpenShop(1);
    // The cell is looked up again after the shop reopens, since the grid may have given the item
    // another one.
    ShopViewItem* cell = Cell(shop->hatTabGroup.get(), hat.Id);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->IsSeleted());
    EXPECT_TRUE(cell->IsFocus());
    EXPECT_EQ(shop->fishPreview->currentHatId, hat.Id);

    // Pressed for one frame and then released, because the input state is shared and a held key
    // would carry on into later frames.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    rt->Step(kDt);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ShopScreenV2Handler));
}

TEST_F(ShopTest, PreviewStepsLevelsAndSwapsHatsWithoutRebuildingTheFish) {
    ShopScreenV2* shop = OpenShop(1);
    FishPreview* preview = shop->fishPreview.get();
    // Kept for comparison: the same pointer further down proves that changing hats did not rebuild
    // the fish.
    FishBody* body = preview->currentFish();
    ASSERT_NE(body, nullptr);
    // The preview opens on its highest level, so there is a way back but no next button.
    EXPECT_EQ(preview->currentLevel, 2);
    EXPECT_FALSE(preview->btnNext->activeSelf());
    EXPECT_TRUE(preview->btnPre->activeSelf());
    // Two steps down, from index 2 to 0, reach the other end, where the buttons swap over.
    preview->PrevLevel();
    preview->PrevLevel();
    EXPECT_EQ(preview->levelText->text(), "Level 1");
    EXPECT_TRUE(preview->btnNext->activeSelf());
    EXPECT_FALSE(preview->btnPre->activeSelf());
    EXPECT_EQ(body->Level(), 0);

    // Focusing hats changes only the hat; the no-hat entry takes it off.
    const std::string hatId = fishConfig().HatDatas.front().Id;
    // An empty fish id means keep the current fish, but an empty hat id means take the hat off.
    // The level chosen by the player, 0 here, must survive the refresh.
    preview->Refresh("", hatId, "");
    EXPECT_EQ(preview->currentFish(), body);
    EXPECT_EQ(preview->currentLevel, 0);
    EXPECT_NE(body->GetHat(), nullptr);
    // Every level's art wears the hat, drawn by the preview's camera.
    for (int step = 0; step < 3; ++step) {
        preview->NextLevel();
        // Asked for again on every level, because the hat may be another object once the art
        // changes.
        engine::GameObject* hat = body->GetHat();
        ASSERT_NE(hat, nullptr) << "level " << preview->currentLevel;
        EXPECT_TRUE(hat->activeInHierarchy()) << "level " << preview->currentLevel;
        EXPECT_EQ(hat->layer, engine::LayerMask::NameToLayer("UI"));
        EXPECT_EQ(preview->currentHatId, hatId);
    }
    preview->Refresh("", "", "");
    EXPECT_EQ(body->GetHat(), nullptr);
    EXPECT_EQ(preview->currentHatId, "");

    // An unknown fish leaves the preview as it was.
    preview->Refresh("no_such_fish", "", "");
    EXPECT_EQ(preview->currentFish(), body);
}

TEST_F(ShopTest, AScreenFishIdlesFiveSecondsThenRushesTwo) {
    ShopScreenV2* shop = OpenShop(0);
    FishBody* body = shop->fishPreview->currentFish();
    ASSERT_NE(body, nullptr);
    // A particle effect marked to keep its order keeps it; the others draw at 5.
    auto* kept = engine::GameObject::Create("Kept", body->transform());
    auto renderer = [](engine::GameObject* go) {
        go->AddComponent<engine::ParticleSystem>();
        auto* r = go->GetComponent<engine::ParticleSystemRenderer>();
        // A renderer that came with the particle system is used as it is, and one is added only
        // when missing, so the object never gets two.
        if (!r) r = go->AddComponent<engine::ParticleSystemRenderer>();
        r->sortingOrder = 42;
    };
    renderer(kept);
    // The marker has to be on the object before StartOn, which is where the sorting orders are
    // rewritten.
    kept->AddComponent<DontOverrideSortOrder>();
    auto* fitted = engine::GameObject::Create("Fitted", body->transform());
    renderer(fitted);
    auto* anim = UIFishAnimation::StartOn(body);
    // Starting the animation must leave exactly one on the body; two would each run a timer and
    // both set the state.
    ASSERT_EQ(body->gameObject()->GetComponents<UIFishAnimation>().size(), 1u);
    EXPECT_EQ(kept->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder, 42);
    EXPECT_EQ(fitted->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder, 5);
    EXPECT_EQ(fitted->GetComponent<engine::ParticleSystem>()->main.scalingMode,
              engine::ParticleSystemScalingMode::Hierarchy);

    // Takes the time to move forward, not an absolute time, so the calls below add up. Adding 0.5
    // rounds to whole frames: 4.8 s gives 144.
    auto stateAt = [&](float seconds) {
        rt->StepFrames(static_cast<int>(seconds * 30 + 0.5f), kDt);
        return body->CurState();
    };
    // A cycle is 5 s idle plus 2 s rush, 7 s in all. The samples stay 0.2 s or more away from each
    // change, so a frame of drift does no harm; 12.3 s is 5.3 s into the second cycle.
    EXPECT_EQ(stateAt(4.8f), FishState::Idle);
    EXPECT_EQ(stateAt(0.5f), FishState::Rush); // 5.3 s
    EXPECT_EQ(stateAt(1.5f), FishState::Rush); // 6.8 s
    EXPECT_EQ(stateAt(0.5f), FishState::Idle); // 7.3 s: the next cycle
    EXPECT_EQ(stateAt(5.0f), FishState::Rush); // 12.3 s
    EXPECT_GT(anim->timer, 0.f);
}

class ShopScreenshotTest : public HomeScreenshotTest {};

TEST_F(ShopScreenshotTest, TheHatTabShowsTheEquippedHatRimmedAndLockedHatsShaded) {
    fishConfig().HatDatas = {TestHat("cap", ItemRarity::Normal, ShopUnlockType::Coin, 300),
                             TestHat("crown", ItemRarity::Normal, ShopUnlockType::Coin, 600)};
    // Enough for the cap at 300 but not for the crown at 600, so after the purchase 200 coins
    // remain and the crown is still locked.
    record().Coin = 500;
    Tap("OnClickOpenFish_1");
    rt->StepFrames(2, kDt);
    Tap("FishItem2_cap/OnClickCoinUnlock");
    rt->StepFrames(3, kDt);
    EXPECT_EQ(record().Coin, 200);
    DrawFrame("shop_hats.png");
    auto* shop = gui->GetGUI<ShopScreenV2>(GUIName::GUI_ShopScreenV2Handler);
    // This fixture does not derive from ShopTest, so it needs its own lookup by id.
    auto cellOf = [shop](const std::string& id) -> ShopViewItem* {
        for (auto* item : shop->hatTabGroup->loopGridView->ShownItems())
            if (auto* cell = dynamic_cast<ShopViewItem*>(item); cell && cell->Id == id) return cell;
        return nullptr;
    };
    // Samples a point given as fractions of the object's rectangle. World y points up and pixel
    // rows run down, so y is taken from 959, the last row of a 960-pixel-high frame.
    auto at = [](engine::GameObject* go, float fx, float fy) {
        engine::Rect r = engine::ui::RectOf(go)->WorldRect();
        return PixelAt(static_cast<int>(r.x + r.width * fx), static_cast<int>(959 - (r.y + r.height * fy)));
    };
    ShopViewItem* cap = cellOf("cap");
    ShopViewItem* crown = cellOf("crown");
    ASSERT_NE(cap, nullptr);
    ASSERT_NE(crown, nullptr);
    // The gold rim of the focused, equipped cap.
    Px rim = at(cap->focusOverlay.get(), 0.01f, 0.5f);
    EXPECT_GT(rim.r, 200);
    EXPECT_GT(rim.g, 150);
    EXPECT_LT(rim.b, 120);
    // The crown's picture is drawn in its own colour under the lock shade.
    engine::Color own = engine::Color::white();
    engine::Color::TryParseHtml(GameConfigManager::Instance()->FishAssetsConfig.FindHatAssetById("crown")->color, own);
    Px hat = at(crown->FishFullImg->gameObject(), 0.5f, 0.3f);
    // The shade scales each colour channel by 0.57, so a full channel is expected near 145, give
    // or take 25.
    EXPECT_NEAR(hat.r, own.r * 0.57f * 255, 25);
    EXPECT_NEAR(hat.g, own.g * 0.57f * 255, 25);
}

TEST_F(ShopTest, ATapWhileAVideoIsOnCountsNothingMore) {
    // Online, the rewarded video answers some frames later.
    engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    struct Restore {
        ~Restore() { engine::Reachability::ClearOverride(); }
    } restore;
    fishConfig().HatDatas = {TestHat("three", ItemRarity::Normal, ShopUnlockType::VideoReward, 0, 3)};
    ShopScreenV2* shop = OpenShop(1);
    ShopViewItem* cell = Cell(shop->hatTabGroup.get(), "three");
    ASSERT_NE(cell, nullptr);
    cell->OnClickWatchVideo();
    ASSERT_TRUE(cell->VideoPending());
    EXPECT_FALSE(cell->btnVideo->interactable());
    cell->OnClickWatchVideo();
    // The loop is limited to 1200 steps, so a video that never answers fails the check below
    // instead of hanging the test.
    for (int n = 0; n < 30 * 40 && cell->VideoPending(); ++n) rt->Step(kDt);
    EXPECT_FALSE(cell->VideoPending());
    // Two taps were made but one video ran, so the count is 1 and the button is usable again for
    // the next.
    EXPECT_EQ(uds()->GetRewardAdUnlockCount("three", ShopItemType::Hat), 1);
    EXPECT_EQ(cell->TxtRewardAdCount->text(), "1/3");
    EXPECT_TRUE(cell->btnVideo->interactable());
}

TEST_F(ShopTest, APreviewObjectHatShowsItsTemplateInPlaceOfThePicture) {
    fishConfig().HatDatas = {TestHat("crown", ItemRarity::Normal, ShopUnlockType::Free),
                             TestHat("cap", ItemRarity::Normal, ShopUnlockType::Free)};
    HatAsset* crown = GameConfigManager::Instance()->FishAssetsConfig.FindHatAssetById("crown");
    ASSERT_NE(crown, nullptr);
    // Set before the shop opens, because the cell chooses between the object and the picture when
    // it is initialised.
    crown->isPrefabView = true;
    ShopScreenV2* shop = OpenShop(1);
    ShopViewItem* cell = Cell(shop->hatTabGroup.get(), "crown");
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->prefabView);
    ASSERT_NE(cell->prefabView->Object(), nullptr);
    EXPECT_EQ(cell->prefabView->Object()->layer, engine::LayerMask::NameToLayer("UI"));
    EXPECT_FALSE(cell->FishFullImg->enabled());
    // The same cell shown for a plain hat drops the object and shows the picture again.
    cell->Init(std::make_shared<HatData>(fishConfig().HatDatas[1]), 2, nullptr);
    EXPECT_EQ(cell->prefabView->Object(), nullptr);
    EXPECT_TRUE(cell->FishFullImg->enabled());
    // An unknown template is logged and shows nothing.
    crown->Hat = "no_such_hat";
    // The crown still asks for a preview object, but its template name is now unknown, so the
    // object stays null and the name appears in the log.
    cell->Init(std::make_shared<HatData>(fishConfig().HatDatas[0]), 1, nullptr);
    EXPECT_EQ(cell->prefabView->Object(), nullptr);
    EXPECT_TRUE(Debug::HistoryContains("[ScreenFishPreview] no template 'no_such_hat'"));
}
