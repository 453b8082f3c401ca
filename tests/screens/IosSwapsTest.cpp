/*
 * Checks that screen pieces pick their default or alternative look from the `IosSkin` switch in
 * the remote config. The first test hangs the swap components on one bare host object and turns it
 * on and off; the second opens the map screen through the GUI manager and looks at one ocean's
 * covers. Both write the switch before the object or screen is shown, since it is read at that
 * moment, and both reset the shared config at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/config/RemoteConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "screens/map/IosSwaps.h"

namespace {

// Starts from a default config, so each field but the switch goes back to its default value.
void SetIosSkin(bool on) {
    FirebaseConfig cfg;
    cfg.IosSkin = on;
    RemoteConfig::Set(cfg);
}

// Every swap piece shows the default look with the switch off and the alternative one with it on,
// read again each time its object is enabled.
TEST(IosSwapsTest, PiecesFollowTheSwitchEachTimeTheyAreEnabled) {
    engine::Runtime rt;
    // The host stays inactive while its components get their references, so that the loop's
    // `SetActive(true)` is the first enabling and finds them filled in.
    auto* host = engine::GameObject::Create("Host", nullptr, false);
    auto make = [&](const char* name) { return engine::GameObject::Create(name); };

    auto* looks = host->AddComponent<engine::ui::UIVisualState>();
    looks->AddLook({});
    looks->AddLook({});
    host->AddComponent<ChoseFishIOS_Skin>()->state.Reset(looks);

    auto* bg = host->AddComponent<IosSkinBgChange>();
    bg->normal = std::make_shared<engine::ui::Sprite>();
    bg->swap = std::make_shared<engine::ui::Sprite>();
    bg->img.Reset(engine::ui::CreateUIObject("Bg")->AddComponent<engine::ui::Image>());
    engine::GameObject* badge = make("Badge");
    bg->disableObjects = {engine::Ref<engine::GameObject>(badge)};

    auto* ocean = host->AddComponent<MapOceanIOS>();
    engine::GameObject* atlantic = make("Atlantic");
    engine::GameObject* lostSector = make("LostSector");
    ocean->normalOcean = {engine::Ref<engine::GameObject>(atlantic)};
    ocean->swapOcean = {engine::Ref<engine::GameObject>(lostSector)};

    auto* mermaid = host->AddComponent<MermaidIOS>();
    engine::GameObject* tail = make("Tail");
    engine::GameObject* fins = make("Fins");
    mermaid->normal = {engine::Ref<engine::GameObject>(tail)};
    mermaid->swap = {engine::Ref<engine::GameObject>(fins)};
    auto* marker = host->AddComponent<DeactiveOnIOS>();

    // The rows run in order and build on each other: the third expects the badge still hidden
    // because the second hid it, although the switch is off again.
    struct Case {
        bool on;
        int look;
        bool badgeShown; // hidden once the switch was on, never shown again
    } cases[] = {{false, 0, true}, {true, 1, false}, {false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on ? "on" : "off");
        SetIosSkin(c.on);
        host->SetActive(true);
        EXPECT_EQ(looks->CurrentState(), c.look);
        EXPECT_EQ(bg->img->sprite, c.on ? bg->swap : bg->normal);
        EXPECT_EQ(badge->activeSelf(), c.badgeShown);
        EXPECT_EQ(atlantic->activeSelf(), !c.on);
        EXPECT_EQ(lostSector->activeSelf(), c.on);
        EXPECT_EQ(tail->activeSelf(), !c.on);
        EXPECT_EQ(fins->activeSelf(), c.on);
        EXPECT_EQ(marker->ShouldDeactive(), c.on);
        // Turned off again so that the next row's `SetActive(true)` is a real change and enables
        // the components anew.
        host->SetActive(false);
    }
    RemoteConfig::Reset();
}

} // namespace

#include "screens/map/MapOcean.h"
#include "screens/map/OceanChild.h"
#include "tests/screens/home/HomeFixture.h"

namespace {

// The oceans map carries both traded covers on the two swapped oceans and shows the variant's.
TEST_F(HomeTest, TheMapShowsTheTradedCoverOnTheSwappedOceans) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Copies the current config and changes one field, so the settings the home fixture runs
        // with stay in force.
        FirebaseConfig cfg = RemoteConfig::Current();
        cfg.IosSkin = on;
        RemoteConfig::Set(cfg);
        gui->ShowGUI(Korvalkit::GUI::GUIName::GUI_MapOceanHandler, {});
        rt->StepFrames(2, kDt);
        auto* map = gui->GetGUI<MapOcean>(Korvalkit::GUI::GUIName::GUI_MapOceanHandler);
        ASSERT_NE(map, nullptr);
        engine::GameObject* atlantic = nullptr;
        for (auto& child : map->OceanChilds)
            if (child && child->mapId == "atlantic") atlantic = child->gameObject();
        ASSERT_NE(atlantic, nullptr);
        engine::Transform* normal = atlantic->transform()->Find("OnChildClicked/NormalCover");
        engine::Transform* swap = atlantic->transform()->Find("OnChildClicked/SwapCover");
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(swap, nullptr);
        // Both covers exist in either case; just their active flags trade places.
        EXPECT_EQ(normal->gameObject()->activeSelf(), !on);
        EXPECT_EQ(swap->gameObject()->activeSelf(), on);
        // Hidden before the next pass so that `ShowGUI` is a fresh show that reads the new switch.
        gui->HideGUI(Korvalkit::GUI::GUIName::GUI_MapOceanHandler, {});
        rt->StepFrames(2, kDt);
    }
    RemoteConfig::Reset();
}

} // namespace
