/*
 * Builds the widget trees of the list-shop cells in code. A Layout supplies sizes and positions,
 * and BuildFishCell and BuildBladeCell create the parts under the cell's object and store them in
 * its Ref fields, through which the cell later drives them. Both start with BuildCommon for the
 * card, tags, counter and five unlock views, then add their own name, picture and equipped label,
 * and finish with LockMark. The unlock views, the equipped label and the lock mark start hidden,
 * because the item and its state are not known yet.
 */
#include "screens/shop/list/ListShopTemplates.h"

#include "engine/ui/RectTransform.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/shop/list/GUI_BladeItem.h"
#include "screens/shop/list/GUI_FishItem.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace ListShopTemplates {

// Positions are offsets from the cell's centre, with y upwards. At a height of 380 the card runs
// from -190 to 190: the name takes 125 to 175, the picture -27 to 123, the description -70 to -30
// and the control -172 to -92. A change to one part has to respect its neighbours.
Layout GridLayout() {
    Layout l;
    l.size = {GUI_FishItem::kWidth, GUI_FishItem::kHeight};
    l.picturePos = {0, 48};
    l.pictureSize = {250, 150};
    l.namePos = {0, 150};
    l.nameSize = {270, 50};
    l.nameFont = 30;
    l.descriptionPos = {0, -50};
    l.descriptionSize = {270, 40};
    l.controlPos = {0, -132};
    l.controlSize = {240, 80};
    return l;
}

// A wide card with the picture on the left and the name above the control on the right. It sets no
// description size; BuildFishCell creates that text only for a width above 0.
Layout HomeLayout() {
    Layout l;
    l.size = {490, 150};
    l.picturePos = {-150, 0};
    l.pictureSize = {170, 115};
    l.namePos = {70, 36};
    l.nameSize = {320, 52};
    l.nameFont = 38;
    l.controlPos = {70, -32};
    l.controlSize = {260, 76};
    return l;
}

namespace {
// Each view is as wide as the cell and 10 higher than the control, 300 by 90 in the grid. They all
// lie on the same spot, which works because SetUnlockPrefab shows one at a time.
GameObject* View(Transform* t, const std::string& name, const Layout& l) {
    GameObject* v = CreateUIObject(name, t);
    RectOf(v)->SetSizeDelta({l.size.x, l.controlSize.y + 10});
    RectOf(v)->SetLocalPosition({l.controlPos.x, l.controlPos.y, 0});
    return v;
}

// Parts every list cell has: card, rarity tags, special-effect ring, lock mark, check, the views.
void BuildCommon(ListShopCell* cell, const Layout& l) {
    GameObject* go = cell->gameObject();
    RectOf(go)->SetSizeDelta(l.size);
    Transform* t = go->transform();
    Image* bg = ScreenKit::Panel(t, "background", {0, 0}, l.size, cell->bgNormal, 28);
    cell->background.Reset(bg);
    // The older looks: tag sprites that the rarity step hides, and the tag it shows.
    Vector2 tagPos{-l.size.x / 2 + 56, l.size.y / 2 - 20};
    // In the grid tagPos is (-94, 170), so a tag 80 wide runs from -134 to -54, 16 in from the
    // card's left edge. The old tags and the new one share this spot, so RefreshRarity has to hide
    // the former when it shows the latter.
    for (auto* ref : {&cell->rariryTag, &cell->rariryTagBg}) {
        Image* old = ScreenKit::Panel(t, ref == &cell->rariryTag ? "rariryTag" : "rariryTagBg", tagPos, {80, 20},
                                      Color::white(), 10);
        old->raycastTarget = false;
        ref->Reset(old);
    }
    Image* tag = ScreenKit::Panel(t, "androidRariryTag", tagPos, {80, 20}, Color::white(), 10);
    tag->raycastTarget = false;
    cell->androidRariryTag.Reset(tag);
    Image* ring =
        ScreenKit::Disc(t, "specialEffectGo", l.picturePos, l.pictureSize.y * 1.25f, Color(1.f, 0.85f, 0.3f, 0.35f));
    ring->raycastTarget = false;
    cell->specialEffectGo.Reset(ring->gameObject());
    ring->gameObject()->SetActive(false);

    // Checked on the equipped item.
    Image* check = ScreenKit::Disc(t, "checkIcon", {l.size.x / 2 - 34, l.size.y / 2 - 34}, 50, Palette::Green());
    check->raycastTarget = false;
    ScreenKit::Label(check->transform(), "Tick", {0, 0}, {50, 50}, 34, Palette::Text())->SetText("\xE2\x9C\x93");
    cell->checkIcon.Reset(check->gameObject());

    // The slot numbers are the ones ListShopCell passes to SetUnlockPrefab; a view put in another
    // slot would appear for the wrong unlock kind.
    cell->UnlockByPrefabs.resize(5);
    GameObject* select = View(t, "SelectView", l);
    // The callback can keep a plain pointer, since the button sits under the cell's own object and
    // goes away with it.
    cell->btnSelect.Reset(ScreenKit::MakeButton(
        select->transform(), "OnClickSelected", {0, 0}, l.controlSize, Palette::Button(), "SELECT",
        [cell] { cell->OnClickSelected(); }, 30));
    cell->UnlockByPrefabs[0].Reset(select);

    GameObject* video = View(t, "VideoView", l);
    // The caption is empty because the play sign and the count are labels of their own, so a
    // refresh rewrites only the count.
    cell->btnVideo.Reset(ScreenKit::MakeButton(
        video->transform(), "OnClickWatchVideo", {0, 0}, l.controlSize, Palette::Green(), "",
        [cell] { cell->OnClickWatchVideo(); }, 30));
    ScreenKit::Label(cell->btnVideo->transform(), "Play", {-l.controlSize.x / 2 + 45, 0}, {60, 60}, 34, Palette::Text())
        ->SetText("\u25B6");
    cell->TxtRewardAdCount.Reset(ScreenKit::Label(cell->btnVideo->transform(), "TxtRewardAdCount", {24, 0},
                                                  {l.controlSize.x - 90, 60}, 34, Palette::Text()));
    cell->UnlockByPrefabs[1].Reset(video);

    GameObject* fragment = View(t, "FragmentView", l);
    ScreenKit::Label(fragment->transform(), "Caption", {0, 22}, {l.controlSize.x, 36}, 24, Palette::Sand(), "LOCKED");
    cell->UnlockByPrefabs[2].Reset(fragment);
    GameObject* lock = View(t, "LockView", l);
    ScreenKit::Label(lock->transform(), "Caption", {0, 22}, {l.controlSize.x, 36}, 24, Palette::Sand(), "LOCKED");
    cell->UnlockByPrefabs[3].Reset(lock);

    // The fragment counter: an icon, a bar and "n / m", under views 2 and 3.
    GameObject* counter = View(t, "FragmentCounter", l);
    cell->fragmentCounter.Reset(counter);
    Transform* c = counter->transform();
    // With a control 240 wide the bar is 170 and runs from -65 to 105, while the icon takes -116
    // to -80. That leaves a gap of 15 between them and keeps both within the control's width.
    float barWidth = l.controlSize.x - 70;
    cell->IconFishFragment.Reset(
        ScreenKit::Disc(c, "IconFishFragment", {-l.controlSize.x / 2 + 22, -14}, 36, Color::white()));
    Image* track =
        ScreenKit::Panel(c, "NumberFishFragment", {20, -14}, {barWidth, 28}, Color::FromBytes(8, 24, 44), 14);
    Image* fill = ScreenKit::Panel(track->transform(), "Fill", {}, {0, 0}, Palette::Gold(), 14);
    // Stretched over the whole track with no extra size; the slider then sizes this rect by its
    // value.
    fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
    auto* bar = track->gameObject()->AddComponent<Slider>();
    bar->fillRect.Reset(fill->rectTransform());
    // The bar only displays progress, so a touch must not move it.
    bar->SetInteractable(false);
    cell->NumberFishFragment.Reset(bar);
    cell->TxtFishFragment.Reset(
        ScreenKit::Label(track->transform(), "TxtFishFragment", {0, 0}, {barWidth, 28}, 22, Palette::Text()));
    counter->SetActive(false);

    GameObject* coin = View(t, "CoinView", l);
    cell->btnCoin.Reset(ScreenKit::MakeButton(
        coin->transform(), "OnClickCoinUnlock", {0, 0}, l.controlSize, Palette::Play(), "",
        [cell] { cell->OnClickCoinUnlock(); }, 30));
    ScreenKit::Disc(cell->btnCoin->transform(), "CoinIcon", {-l.controlSize.x / 2 + 42, 0}, 44, Palette::Gold())
        ->raycastTarget = false;
    cell->CoinUnlockAmountTxt.Reset(ScreenKit::Label(cell->btnCoin->transform(), "CoinUnlockAmountTxt", {22, 0},
                                                     {l.controlSize.x - 90, 60}, 36, Palette::Text()));
    cell->UnlockByPrefabs[4].Reset(coin);
    // Matches the cell's initial ShownView of -1: no control can be tapped until CheckUnlockStatus
    // has picked a view.
    for (auto& v : cell->UnlockByPrefabs)
        if (v) v->SetActive(false);
}

void LockMark(ListShopCell* cell, Transform* t, const Layout& l) {
    // The picture's lower right corner. In the grid this gives (101, -3), and the disc of 52
    // reaches 2 past the picture's edges at 125 and -27.
    Vector2 at{l.picturePos.x + l.pictureSize.x / 2 - 24, l.picturePos.y - l.pictureSize.y / 2 + 24};
    Image* mark = ScreenKit::Disc(t, "progressLocked", at, 52, Color(0, 0, 0, 0.55f));
    mark->raycastTarget = false;
    // A padlock: the shackle's arch over the body.
    Image* shackle = ScreenKit::Panel(mark->transform(), "Shackle", {0, 7}, {22, 26}, Palette::Sand(), 11);
    // The dark panel makes the shackle look hollow. The body comes after it and covers the lower
    // ends of the arch, so the order of the two matters.
    ScreenKit::Panel(shackle->transform(), "Hole", {0, -2}, {10, 16}, Color(0.1f, 0.1f, 0.12f, 1), 5);
    ScreenKit::Panel(mark->transform(), "Body", {0, -7}, {30, 20}, Palette::Sand(), 4);
    // Covers the nested parts as well; any of them left as a target would catch touches meant for
    // the card below.
    for (Graphic* g : mark->gameObject()->GetComponentsInChildren<Graphic>()) g->raycastTarget = false;
    cell->progressLocked.Reset(mark->gameObject());
    mark->gameObject()->SetActive(false);
}
} // namespace

void BuildFishCell(GUI_FishItem* cell, const Layout& l) {
    BuildCommon(cell, l);
    Transform* t = cell->gameObject()->transform();
    // A tap on the card does nothing; it still catches the touch for the grid.
    auto* card = cell->background->gameObject()->AddComponent<Button>();
    card->onClick.AddListener([cell] { cell->OnClickOnLockItem(); });
    cell->FishName.Reset(ScreenKit::Label(t, "FishName", l.namePos, l.nameSize, l.nameFont, Palette::Text()));
    // Fully transparent at first: it gives the place and the parent for the fish body, which is
    // created as its child.
    Image* picture = ScreenKit::Panel(t, "FishFullImg", l.picturePos, l.pictureSize, Color(1, 1, 1, 0));
    picture->raycastTarget = false;
    cell->FishFullImg.Reset(picture);
    cell->fishView.Reset(ScreenFishPreview::Create(picture->transform(), "FishView", {0, 0}, l.pictureSize));
    // Without a width the field stays null, so code that uses DescriptionTxt has to allow for
    // that.
    if (l.descriptionSize.x > 0)
        cell->DescriptionTxt.Reset(
            ScreenKit::Label(t, "DescriptionTxt", l.descriptionPos, l.descriptionSize, 22, Palette::Sand()));
    GameObject* tip = CreateUIObject("Tooltip", t);
    cell->Tooltip.Reset(tip);
    cell->DescriptionTxtTooltip.Reset(
        ScreenKit::Label(tip->transform(), "DescriptionTxtTooltip", {0, 0}, l.size, 24, Palette::Text()));
    tip->SetActive(false);
    GameObject* tipButton = CreateUIObject("ButtonTooltip", t);
    tipButton->SetActive(false);
    cell->ButtonTooltip.Reset(tipButton);
    // Placed exactly where the select button is; SetSelectable shows one and hides the other.
    cell->imgSelected.Reset(
        ScreenKit::Label(t, "imgSelected", l.controlPos, l.controlSize, 32, Palette::Green(), "EQUIPPED")
            ->gameObject());
    cell->imgSelected->SetActive(false);
    LockMark(cell, t, l);
}

void BuildBladeCell(GUI_BladeItem* cell, const Layout& l) {
    BuildCommon(cell, l);
    Transform* t = cell->gameObject()->transform();
    cell->bladeName.Reset(ScreenKit::Label(t, "bladeName", l.namePos, l.nameSize, l.nameFont, Palette::Text()));
    // A square with the side of the picture's height, 150 by 150 in the grid, where a fish gets
    // the full 250 by 150.
    Image* picture =
        ScreenKit::Panel(t, "bladeFullImg", l.picturePos, {l.pictureSize.y, l.pictureSize.y}, Color::white());
    picture->raycastTarget = false;
    cell->bladeFullImg.Reset(picture);
    cell->isSelected.Reset(
        ScreenKit::Label(t, "isSelected", l.controlPos, l.controlSize, 32, Palette::Green(), "EQUIPPED")->gameObject());
    cell->isSelected->SetActive(false);
    LockMark(cell, t, l);
}

} // namespace ListShopTemplates
