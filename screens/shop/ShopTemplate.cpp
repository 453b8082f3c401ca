// The shop's layout, in 1080x1920 reference units: coins and home along the top, the preview
// with its level buttons, the three tab toggles, then the tab's grid of three columns.
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/shop/FishPreview.h"
#include "screens/shop/ShopScreenV2.h"
#include "screens/shop/ShopViewItem.h"
#include "screens/shop/TabGroup.h"
#include "services/ads/GoogleNativeAdHelper.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
// The grid ends above the bottom banner (150 reference units), so no cell lies under it.
constexpr float kGridTop = 215, kGridHeight = 1010;
// The gap between rows; columns add 16 to it and stand 40 apart.
constexpr float kSpacing = 24;

// Builds the cell for a native ad. The icon and texts are handed to the ad helper on the same
// object as Refs, so the helper works on these widgets and the cell itself holds no item data.
GameObject* NativeAdItem(Transform* parent) {
    // The grid shows this cell at 0.48: the card inside is built that much larger.
    GameObject* go = CreateUIObject("NativeAdItem", parent);
    go->AddComponent<LoopItem>();
    // Dividing by the scale cancels it out: for a cell 240 wide the card is 500, and 500 shown at
    // 0.48 is 240 again.
    constexpr float w = ShopViewItem::kWidth / 0.48f, h = ShopViewItem::kHeight / 0.48f;
    // The cell shrinks towards its top-left corner: the card sits off-centre so it fills the slot.
    Vector2 centre{(w - ShopViewItem::kWidth) / 2, -(h - ShopViewItem::kHeight) / 2};
    // With those numbers the centre lies (500 - 240) / 2 = 130 to the right, so the card's left
    // edge is at 130 - 250 = -120, just where the cell's is. The y offset is negative for the same
    // reason: it lines up the top edges.
    Image* card = ScreenKit::Panel(go->transform(), "Card", centre, {w, h}, Color::FromBytes(235, 240, 245), 58);
    auto* helper = go->AddComponent<Korvalkit::Services::GoogleNativeAdHelper>();
    GameObject* icon = CreateUIObject("AdIcon", card->transform());
    RectOf(icon)->SetSizeDelta({280, 280});
    RectOf(icon)->SetLocalPosition({0, 130, 0});
    helper->adIcon.Reset(icon->AddComponent<RawImage>());
    helper->adHeadline.Reset(
        ScreenKit::Label(card->transform(), "Headline", {0, -90}, {w - 60, 90}, 56, Palette::Deep()));
    helper->adCallToAction.Reset(ScreenKit::Label(card->transform(), "CallToAction", {0, -230}, {w - 60, 80}, 50,
                                                  Color::FromBytes(30, 110, 200)));
    helper->adAdvertiser.Reset(
        ScreenKit::Label(card->transform(), "Advertiser", {0, 310}, {w - 60, 50}, 36, Color::FromBytes(120, 120, 120)));
    // Has its text from the start, unlike the labels above, so the cell is not blank before an ad
    // is filled in.
    helper->adLoading.Reset(ScreenKit::Label(card->transform(), "Loading", {0, 0}, {w - 60, 90}, 56,
                                             Color::FromBytes(120, 120, 120), "AD"));
    return go;
}

// Builds one tab's page: a masked viewport, the content rect and the grid that scrolls it. The
// TabGroup sits on the page's root, so the object that a tab turns on or off carries the group as
// well.
TabGroup* BuildGrid(Transform* parent, const std::string& name) {
    GameObject* page = CreateUIObject(name, parent);
    RectOf(page)->SetSizeDelta({1080, kGridHeight});
    // The centre is half a height below the top: 215 - 505 = -290. The page spans 215 to -795, 15
    // units clear of the banner's edge at -810.
    RectOf(page)->SetLocalPosition({0, kGridTop - kGridHeight / 2, 0});
    Image* view = ScreenKit::Panel(page->transform(), "Grid", {0, 0}, {1040, kGridHeight}, Color(0, 0, 0, 0));
    // The transparent panel shapes the mask and is not drawn itself.
    view->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    auto* content = RectOf(CreateUIObject("Content", view->transform()));
    auto* grid = view->gameObject()->AddComponent<LoopScrollView>();
    grid->content.Reset(content);
    grid->columns = 3;
    grid->itemSize = {ShopViewItem::kWidth, ShopViewItem::kHeight};
    grid->spacing = {kSpacing + 16, kSpacing};
    grid->paddingStart = 12;
    grid->paddingSide = 30;
    grid->paddingEnd = 40;
    grid->AddItemTemplate(ShopViewItem::TemplateName, [](Transform* p) { return ShopViewItem::Build(p); });
    // A second cell kind in the same grid, so ads can stand among the items; its slot has the item
    // cell's size, which is why the ad is scaled.
    grid->AddItemTemplate("NativeAdItem", [](Transform* p) { return NativeAdItem(p); });
    auto* group = page->AddComponent<TabGroup>();
    group->loopGridView.Reset(grid);
    return group;
}
} // namespace

// Makes the widgets and wires them to the screen; no item data is read here, as that comes with
// Show. The callbacks keep plain pointers to components in this same tree, so a widget moved out
// of it could outlive what it calls.
void ShopScreenV2::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 20);
        auto* s = root->AddComponent<ShopScreenV2>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Backdrop", Palette::Deep());
        // Added ahead of the item page, so it lies behind the preview, and it takes no touches.
        ScreenKit::Panel(r, "PreviewStage", {0, 575}, {1040, 520}, Palette::Sea(), 48)->raycastTarget = false;

        // Top bar: home and coins.
        ScreenKit::MakeButton(
            r, "OnClickHome", {-385, 880}, {250, 110}, Palette::Button(), "HOME", [s] { s->OnClickHome(); }, 40);
        Image* coins = ScreenKit::Panel(r, "Coins", {330, 880}, {360, 100}, Palette::Card(), 50);
        ScreenKit::Disc(coins->transform(), "CoinIcon", {-130, 0}, 70, Palette::Gold())->raycastTarget = false;
        s->txtCoin.Reset(ScreenKit::Label(coins->transform(), "txtCoin", {30, 0}, {260, 80}, 52, Palette::Text()));

        // The item page, with its preview, tabs and grids.
        GameObject* itemPage = CreateUIObject("ItemPage", r);
        RectOf(itemPage)->SetSizeDelta({1080, 1920});
        // The only page, so it becomes slot 0 and SelectShop(0) shows the preview, the tabs and
        // the grids together.
        s->listShop.emplace_back(itemPage->AddComponent<CanvasGroup>());
        Transform* p = itemPage->transform();

        // Sits on the item page itself, so it is switched on and off with the page.
        auto* preview = p->gameObject()->AddComponent<FishPreview>();
        preview->fishParent.Reset(ScreenFishPreview::Create(p, "FishPreview", {0, 600}, {800, 420}));
        preview->levelText.Reset(ScreenKit::Label(p, "levelText", {0, 365}, {400, 70}, 46, Palette::Sand()));
        // The preview keeps the button's object, not the Button, so it can switch the arrow as a
        // whole.
        preview->btnPre.Reset(
            ScreenKit::MakeButton(
                p, "PrevLevel", {-440, 600}, {110, 110}, Palette::Button(), "", [preview] { preview->PrevLevel(); }, 55)
                ->gameObject());
        ScreenKit::Label(preview->btnPre->transform(), "Arrow", {0, 0}, {80, 80}, 60, Palette::Text())
            ->SetText("\u25C0");
        preview->btnNext.Reset(
            ScreenKit::MakeButton(
                p, "NextLevel", {440, 600}, {110, 110}, Palette::Button(), "", [preview] { preview->NextLevel(); }, 55)
                ->gameObject());
        ScreenKit::Label(preview->btnNext->transform(), "Arrow", {0, 0}, {80, 80}, 60, Palette::Text())
            ->SetText("\u25B6");
        s->fishPreview.Reset(preview);

        // Fish, hats, trails: the captions, tabItems and ShopScreenV2::Group use the same order,
        // so one index means the same tab everywhere.
        TabGroup* groups[3] = {BuildGrid(p, "FishTab"), BuildGrid(p, "HatTab"), BuildGrid(p, "TrailTab")};
        s->fishTabGroup.Reset(groups[0]);
        s->hatTabGroup.Reset(groups[1]);
        s->trailTabGroup.Reset(groups[2]);

        // The toggles share one group, so turning a tab on turns the other off.
        auto* toggles = p->gameObject()->AddComponent<ToggleGroup>();
        const char* captions[] = {"FISH", "HATS", "TRAILS"};
        for (int i = 0; i < 3; ++i) {
            std::string name = "OpenFishTab_" + std::to_string(i);
            // The centres are -340, 0 and 340. Faces 320 wide leave gaps of 20, and the row spans
            // -500 to 500.
            Image* face = ScreenKit::Panel(p, name, {-340.f + 340.f * i, 275}, {320, 100}, Palette::Card(), 40);
            Image* on = ScreenKit::Panel(face->transform(), "On", {0, 0}, {320, 100}, Palette::Button(), 40);
            on->raycastTarget = false;
            ScreenKit::Label(face->transform(), "Caption", {0, 0}, {300, 80}, 44, Palette::Text(), captions[i])
                ->raycastTarget = false;
            auto* toggle = face->gameObject()->AddComponent<Toggle>();
            toggle->graphic.Reset(on);
            toggle->targetGraphic.Reset(face);
            toggle->SetGroup(toggles);
            // A change of tab raises two events, one for the tab that goes off. Acting on the
            // other alone gives one OpenFishTab call per change.
            toggle->onValueChanged.AddListener([s, i](bool isOn) {
                if (isOn) s->OpenFishTab(i);
            });
            auto* tab = face->gameObject()->AddComponent<TabItem>();
            tab->toggle.Reset(toggle);
            // The content is the whole page, grid and TabGroup included, not just the cells.
            tab->content.Reset(groups[i]->gameObject());
            s->tabItems.emplace_back(tab);
        }
        return root;
    });
}
