/*
 * Checks the ocean map itself: how each entry looks, which popup a tap opens, what the back key
 * closes, where the view scrolls and what the badge on the home button says. Tests set up the
 * player's record, the ocean records or the remote settings, show the map and then read its
 * entries. Some call the handlers directly, while others send taps and keys through the frame
 * loop, which matters where timing or input order is the point. A test that changes the unlocked
 * list and wants no tutorial marks it finished again before showing the map.
 */
#include "tests/screens/map/MapFixture.h"

#include "engine/core/GameObject.h"
#include "screens/home/HomeWidgets.h"

using Korvalkit::GUI::GUIName;

// Each ocean's look on the map: unlocked by a pass, an unlock or a free record; locked with or
// without the level that opens it; the selected one; the "new" tag absent, seen or without a version.
TEST_F(MapTest, ShowsEachOceanByItsRecord) {
    record().listMapUnlocked = {"default", "atlantic"};
    MapOcean::SetIsFinishTutorial(true);
    record().listMapPassProgression = {"lostship"};
    record().MapIdSelected = "atlantic";
    MapRecord("default").ShopData.MapUnlockType = MapUnlockType::Free;
    MapRecord("maya").newTagVersion = "";
    // Stores the mark of a tag already seen, so lostship is the entry that has a tag version yet
    // shows no tag.
    PlayerPrefsHelper::SetInt(MapRecord("lostship").playerPrefsTagKey(), 1);
    MapOcean* map = OpenMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->OceanChilds.size(), 6u);

    const struct {
        const char* id;
        bool unlocked, levelShown;
        const char* level;
        bool selected, tag;
    } cases[] = {
        {"default", true, false, "", false, true},   // free
        {"atlantic", true, false, "", true, true},   // unlocked, selected, tag not yet seen
        {"lostship", true, false, "", false, false}, // passed, tag seen
        {"maya", false, true, "15", false, false},   // locked, opened at level 15, no tag version
        {"xmas", false, false, "", false, true},     // locked, no level rewards it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        OceanChild* entry = Entry(c.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->gameObject()->name, std::string("OceanChild_") + c.id);
        EXPECT_EQ(entry->LockGo->activeSelf(), !c.unlocked);
        EXPECT_EQ(entry->OceanButton->gameObject()->activeSelf(), c.unlocked);
        EXPECT_FLOAT_EQ(entry->OceanIconImage->color.r, c.unlocked ? 1.f : 0.5f);
        EXPECT_FLOAT_EQ(entry->OceanNameText->color.g, c.unlocked ? 1.f : 0.5f);
        // The level text belongs to the lock, so it is checked for locked entries alone; the
        // levelShown value of an unlocked row is not used.
        if (!c.unlocked) {
            EXPECT_EQ(entry->LockTextGo->activeSelf(), c.levelShown);
            if (c.levelShown) { EXPECT_EQ(entry->UnlockLevelText->text(), c.level); }
        }
        EXPECT_EQ(entry->selectedGo->activeSelf(), c.selected);
        EXPECT_EQ(entry->tagNew->activeSelf(), c.tag);
    }
    EXPECT_EQ(map->curOceanChildSelected.get(), Entry("atlantic"));
    EXPECT_EQ(Entry("atlantic")->OceanNameText->text(), "Atlantic Ocean");
    EXPECT_EQ(Entry("default")->OceanNameText->text(), "Coral Bay");

    // An entry that is not checked never locks.
    Entry("xmas")->IsCheckUnlock = false;
    // The first Show locked xmas, so the lock is switched off by hand; the next Show would bring
    // it back if the entry were still checked.
    Entry("xmas")->LockGo->SetActive(false);
    map->Show({});
    EXPECT_FALSE(Entry("xmas")->LockGo->activeSelf());
}

TEST_F(MapTest, ChristmasLooksFollowTheRemoteSwitchWhileThePassIsOn) {
    const struct {
        int abXmas;
        bool pass;
        int look;
    } cases[] = {{0, true, 0}, {1, true, 1}, {2, true, 2}, {3, true, 0}, {1, false, 0}, {2, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.abXmas) + (c.pass ? " pass on" : " pass off"));
        // The look is chosen when the map is shown, so the settings come first. A value of 3 has
        // no look of its own and falls back to 0, as does any value in the table with the pass
        // off.
        SetRemote(c.abXmas, c.pass);
        MapOcean* map = OpenMap();
        EXPECT_EQ(map->mapVS->CurrentState(), c.look);
        // Hidden again so that the next round is a fresh showing and not a second one on top.
        gui->HideGUI(GUIName::GUI_MapOceanHandler);
        rt->Step(kDt);
    }
}

TEST_F(MapTest, TapsReachTheMapOnceHoweverOftenItIsShown) {
    MapOcean* map = OpenMap();
    // A second Show with no hide in between. If it hooked up the entries again, the single tap
    // below would log two lines instead of one.
    map->Show({});
    engine::Debug::ClearHistory();
    Entry("default")->OnChildClicked();
    EXPECT_EQ(LogCount("[Map] show ChoseOceanPopup default"), 1);
    EXPECT_EQ(map->activePopup.get(), map->choseMapPopup.get());
    // A golden-fish ocean opens the golden popup.
    record().listMapUnlocked.push_back("lostship");
    MapOcean::SetIsFinishTutorial(true);
    map->Show({});
    Entry("lostship")->OnChildClicked();
    EXPECT_EQ(map->activePopup.get(), map->choseGoldenMapPopup.get());
    EXPECT_EQ(LogCount("[Map] show ChoseOceanGoldenPopup lostship"), 1);
}

TEST_F(MapTest, BackKeyClosesThePopupFirstThenTheMap) {
    MapOcean* map = OpenMap();
    Tap("OceanChild_default/OnChildClicked");
    ASSERT_TRUE(map->choseMapPopup->gameObject()->activeSelf());
    BackKey();
    // The first press must stop at the popup: it also clears activePopup, which lets the second
    // press reach the map.
    EXPECT_FALSE(map->choseMapPopup->gameObject()->activeSelf());
    EXPECT_EQ(map->activePopup.get(), nullptr);
    EXPECT_TRUE(MapShown());
    BackKey();
    EXPECT_FALSE(MapShown());
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
}

TEST_F(MapTest, PlayStoresTheTagAndStartsOneMatchOnADoubleTap) {
    record().listMapUnlocked = {"default", "atlantic"};
    MapOcean::SetIsFinishTutorial(true);
    std::string tag = MapRecord("atlantic").playerPrefsTagKey();
    OpenMap();
    Tap("OceanChild_atlantic/OnChildClicked");
    // Two taps on the play button, the second set for frame 2, so that it arrives just after the
    // first has been handled. The loop feeds frames 0 to 3 and so covers both.
    game::ScriptedInput first, second;
    first.text = second.text = "OnPlayClicked";
    second.frame = 2;
    for (int f = 0; f < 4; ++f) {
        game::FeedScriptedInput({first, second}, f);
        rt->Step(kDt);
    }
    // Further frames give a second start time to show up in the analytics count before it is
    // compared with 1.
    rt->StepFrames(10, kDt);
    EXPECT_EQ(PlayerPrefsHelper::GetInt(tag, 0), 1);
    EXPECT_EQ(CountInAnalytics("play_game_atlantic"), 1);
    EXPECT_EQ(record().MapIdSelected, "atlantic");
}

TEST_F(MapTest, ScrollToKeepsWithinTheMap) {
    MapOcean* map = OpenMap();
    auto* scroll = map->mapScrollView.get();
    map->ScrollTo(Entry("halloween")->transform());
    // About 0.745 here and 0.093 for the default ocean below. Both lie inside the range from 0 to
    // 1, so neither result comes from stopping at an end.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1610.f / 2160.f, 1e-3);
    map->ScrollTo(Entry("default")->transform());
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 200.f / 2160.f, 1e-3);
    // Past the end is the end; an empty content moves nothing.
    auto* far = engine::ui::CreateUIObject("Far", scroll->content.get());
    // Both anchors sit on the left edge of the content, so the 5000 below is measured from there
    // and lies far past the right end.
    engine::ui::RectOf(far)->SetAnchors({0, 0.5f}, {0, 0.5f});
    engine::ui::RectOf(far)->SetAnchoredPosition({5000, 0});
    map->ScrollTo(far->transform());
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.f, 1e-3);
    // The raw position is compared, since a normalized one says little about content that has no
    // width.
    engine::Vector2 before = scroll->content->anchoredPosition();
    scroll->content->SetSizeDelta({0, 1400});
    map->ScrollTo(Entry("xmas")->transform());
    EXPECT_EQ(scroll->content->anchoredPosition(), before);
    // There is no expectation to follow: a null target just has to return without crashing.
    map->ScrollTo(nullptr);
}

TEST_F(MapTest, TheBadgeCountsTheOceansStillLocked) {
    // Pads the list with copies of its first asset up to 8, so that the expected numbers do not
    // depend on how many oceans the config has.
    auto& assets = GameConfigManager::Instance()->FishAssetsConfig.MapAssets;
    while (assets.size() < 8) assets.push_back(assets.front());
    record().listMapUnlocked = {"default", "lostship", "atlantic"};
    engine::GameObject* button = home->MapButton->gameObject();
    auto* count = button->GetComponentInChildren<MapButtonCount>(true);
    ASSERT_NE(count, nullptr);
    // Switching the button off and on makes the badge read the record again; changing the list
    // alone is not relied on.
    button->SetActive(false);
    button->SetActive(true);
    // With 8 assets and 3 unlocked, 8 - 3 - 1 = 4. With the 7 unlocked below, 8 - 7 - 1 = 0 and
    // nothing is shown.
    EXPECT_EQ(count->CountText->text(), "4");
    // One locked ocean or none: the badge is hidden.
    record().listMapUnlocked = {"a", "b", "c", "d", "e", "f", "g"};
    button->SetActive(false);
    button->SetActive(true);
    EXPECT_EQ(count->CountText->text(), "");
    EXPECT_EQ(count->icon->imgBg->color.a, 0.f);
}

TEST_F(MapTest, WithoutMapRecordsATapDoesNothing) {
    MapOcean* map = OpenMap();
    // Emptied after the map has opened, so the entries exist and can still be tapped while the
    // lookup of their records finds nothing.
    fishConfig().MapDatas.clear();
    Entry("default")->OnChildClicked();
    EXPECT_EQ(map->activePopup.get(), nullptr);
    EXPECT_FALSE(map->choseMapPopup->gameObject()->activeSelf());
    EXPECT_GE(LogCount("[Map] no map records"), 1);
}
