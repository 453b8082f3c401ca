// The older shop's layout, in 1080x1920 reference units: home and coins along the top, four page
// toggles, then the page's grid of three columns.
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "screens/common/ScreenKit.h"
#include "screens/shop/ShopScreen.h"
#include "screens/shop/list/GUI_BladeItem.h"
#include "screens/shop/list/GUI_FishItem.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
// The grid ends above the bottom banner (150 reference units), so no cell lies under it.
constexpr float kGridTop = 680, kGridHeight = 1475;

// Builds one page: a root with the CanvasGroup that shows or hides it, a masked viewport, and the
// content rect that the grid scrolls. It writes the group into listShop[index], so listShop must
// already be long enough. The grid goes back to the caller, which keeps it in the matching Ref.
LoopScrollView* BuildPage(ShopScreen* s, Transform* parent, int index, const std::string& name,
                          const char* templateName, TemplateFactory factory) {
    GameObject* page = CreateUIObject(name, parent);
    RectOf(page)->SetSizeDelta({1080, kGridHeight});
    // The position is that of the centre, so half the height comes off the top: 680 - 1475 / 2 =
    // -57.5. The page then runs from 680 down to -795, 15 units above the banner's edge at -810.
    RectOf(page)->SetLocalPosition({0, kGridTop - kGridHeight / 2, 0});
    s->listShop[static_cast<size_t>(index)].Reset(page->AddComponent<CanvasGroup>());
    Image* view = ScreenKit::Panel(page->transform(), "Grid", {0, 0}, {1040, kGridHeight}, Color(0, 0, 0, 0));
    // The panel is there to give the mask its shape, so its own image is not drawn.
    view->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    auto* content = RectOf(CreateUIObject("Content", view->transform()));
    auto* grid = view->gameObject()->AddComponent<LoopScrollView>();
    grid->content.Reset(content);
    grid->columns = 3;
    // The hat and trail grids use the fish cell's size too, so a cell of another size would not
    // fit its slot.
    grid->itemSize = {GUI_FishItem::kWidth, GUI_FishItem::kHeight};
    grid->spacing = {40, 28};
    grid->paddingStart = 16;
    grid->paddingSide = 30;
    grid->paddingEnd = 40;
    grid->AddItemTemplate(templateName, std::move(factory));
    return grid;
}
} // namespace

void ShopScreen::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 12);
        auto* s = root->AddComponent<ShopScreen>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Backdrop", Palette::Deep());
        ScreenKit::MakeButton(
            r, "OnClickHome", {-385, 880}, {250, 110}, Palette::Button(), "HOME", [s] { s->OnClickHome(); }, 40);
        Image* coins = ScreenKit::Panel(r, "Coins", {330, 880}, {360, 100}, Palette::Card(), 50);
        ScreenKit::Disc(coins->transform(), "CoinIcon", {-130, 0}, 70, Palette::Gold())->raycastTarget = false;
        s->txtCoin.Reset(ScreenKit::Label(coins->transform(), "txtCoin", {30, 0}, {260, 80}, 52, Palette::Text()));

        // Sized before the first BuildPage call, which writes through listShop[index]. The highest
        // index used is 4, the last of the 5 slots.
        s->listShop.resize(kPages);
        s->listToggle.resize(kPages);
        s->fishShop.Reset(BuildPage(s, r, 0, "FishPage", GUI_FishItem::TemplateName,
                                    [](Transform* p) { return GUI_FishItem::Build(p); }));
        s->bladeShop.Reset(BuildPage(s, r, 1, "HatPage", GUI_BladeItem::TemplateName,
                                     [](Transform* p) { return GUI_BladeItem::Build(p); }));
        // Legendary fish reuse the fish cell's builder and trails the hat cell's, with true asking
        // for the variant. The template names still differ, so each grid registers its own cell
        // kind.
        s->legendFishShop.Reset(BuildPage(s, r, 3, "LegendFishPage", GUI_LegendFishItem::TemplateName,
                                          [](Transform* p) { return GUI_FishItem::Build(p, true); }));
        s->trailShop.Reset(BuildPage(s, r, 4, "TrailPage", GUI_TrailItem::TemplateName,
                                     [](Transform* p) { return GUI_BladeItem::Build(p, true); }));

        // Page toggles, named after their actions; each acts when it turns on.
        auto* group = CreateUIObject("PageToggles", r)->AddComponent<ToggleGroup>();
        // Ties a page to its toggle. The page number is the slot in listToggle, not the row in the
        // table below: TRAILS is in row 3 but belongs to slot 4.
        struct Tab {
            int page;
            const char* action;
            const char* caption;
            void (ShopScreen::*open)(bool);
        };
        const Tab tabs[] = {{0, "ShowFishShop", "FISH", &ShopScreen::ShowFishShop},
                            {1, "ShowBladeShop", "HATS", &ShopScreen::ShowBladeShop},
                            {3, "ShowLegendFishShop", "LEGENDS", &ShopScreen::ShowLegendFishShop},
                            {4, "ShowTrailShop", "TRAILS", &ShopScreen::ShowTrailShop}};
        // With a step of 260 the centres fall at -390, -130, 130 and 390. The row of 250-wide
        // faces spans -515 to 515, inside the 1080 width.
        float x = -390;
        for (const Tab& tab : tabs) {
            Image* face = ScreenKit::Panel(r, tab.action, {x, 750}, {250, 100}, Palette::Card(), 40);
            Image* on = ScreenKit::Panel(face->transform(), "On", {0, 0}, {250, 100}, Palette::Button(), 40);
            // The highlight covers the whole face, so it lets touches through to the face that
            // carries the toggle.
            on->raycastTarget = false;
            ScreenKit::Label(face->transform(), "Caption", {0, 0}, {230, 80}, 40, Palette::Text(), tab.caption)
                ->raycastTarget = false;
            auto* toggle = face->gameObject()->AddComponent<Toggle>();
            toggle->graphic.Reset(on);
            toggle->targetGraphic.Reset(face);
            toggle->SetGroup(group);
            // Copied out for the listener: tabs is a local array, gone by the time a toggle is
            // touched.
            auto open = tab.open;
            // Both changes are passed on, so the page that turns off gets its handler called as
            // well, with false.
            toggle->onValueChanged.AddListener([s, open](bool isOn) { (s->*open)(isOn); });
            s->listToggle[static_cast<size_t>(tab.page)].Reset(toggle);
            if (tab.page == 3) s->toggleLegendFish.Reset(toggle);
            x += 260;
        }
        return root;
    });
}
