// The home screen's template: laid out in 1080x1920 reference units, centre origin.
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/battlepass/BattlePassGUIBtn.h"
#include "screens/common/FishPortrait.h"
#include "screens/shop/list/GUI_BladeItem.h"
#include "screens/shop/list/GUI_FishItem.h"
#include "screens/shop/list/ListShopTemplates.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/home/ChoseFish.h"
#include "screens/home/HomeWidgets.h"
#include "screens/home/PlayerNameInput.h"
#include "screens/map/OceanChild.h"
#include "services/ads/GoogleNativeAdHelper.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

namespace {
// Puts a symbol in the middle of its parent, in a fixed 200 by 200 box that may be larger than the
// parent. The symbol goes in through SetText() and not through Label()'s last argument, which
// other labels here use for keys such as LEVEL.
Text* Glyph(Transform* parent, const std::string& glyph, int size, Color color = Palette::Text()) {
    Text* t = ScreenKit::Label(parent, "Glyph", {0, 0}, {200, 200}, size, color);
    t->SetText(glyph);
    return t;
}

void BuildBackdrop(Transform* r) {
    ScreenKit::Backdrop(r, "Background", Palette::Deep());
    // Light falls from the surface: lighter bands towards the top.
    ScreenKit::Panel(r, "Surface", {0, 700}, {1080, 520}, Color::FromBytes(22, 78, 130));
    // The bands overlap so that no gap shows between them: Surface covers y 440 to 960, Shallows
    // 90 to 510.
    ScreenKit::Panel(r, "Shallows", {0, 300}, {1080, 420}, Color::FromBytes(16, 62, 110));
    // Sand runs from -800 down to -1000, 40 units past the bottom edge at -960.
    ScreenKit::Panel(r, "Sand", {0, -900}, {1080, 200}, Palette::Sand());
    // x and y are the bubble's centre and z is its size.
    const Vector3 bubbles[] = {{-470, 160, 34}, {-430, 40, 20}, {470, -160, 40}, {430, -60, 18}, {-380, -300, 26}};
    for (const Vector3& b : bubbles) ScreenKit::Disc(r, "Bubble", {b.x, b.y}, b.z, Color(1, 1, 1, 0.18f));
}

// Level and coins on the top row, the settings gear on the right.
void BuildTopBar(Transform* r, ChoseFish* s) {
    Transform* level = ScreenKit::Panel(r, "Level", {-330, 860}, {330, 100}, Palette::Card(), 50)->transform();
    ScreenKit::Disc(level, "Star", {-120, 0}, 110, Palette::Gold());
    // BuildNameRow() copies this reference, so it has to be filled before that function runs.
    s->txtRank.Reset(ScreenKit::Label(level, "txtRank", {-120, 0}, {100, 80}, 52, Palette::Deep()));
    ScreenKit::Label(level, "LevelCaption", {50, 0}, {200, 70}, 44, Palette::Text(), "LEVEL");

    Transform* coins = ScreenKit::Panel(r, "Coins", {120, 860}, {360, 100}, Palette::Card(), 50)->transform();
    ScreenKit::Disc(coins, "CoinIcon", {-140, 0}, 90, Palette::Gold());
    Glyph(ScreenKit::Disc(coins, "CoinInner", {-140, 0}, 64, Color::FromBytes(240, 170, 20))->transform(), "$", 44,
          Palette::Deep());
    s->txtCoin.Reset(ScreenKit::Label(coins, "txtCoin", {40, 0}, {240, 80}, 52, Palette::Text()));

    // The action holds a bare pointer to the screen. This works because the button is built below
    // the screen's own root object and belongs to the same tree; the other buttons here rely on
    // the same rule.
    Button* setting = ScreenKit::MakeButton(
        r, "OnClickSetting", {450, 860}, {120, 120}, Palette::Button(), "", [s] { s->OnClickSetting(); }, 60);
    Glyph(setting->transform(), "\xE2\x9A\x99", 80); // gear
    s->btnSetting.Reset(setting->gameObject());
}

// The name field with its edit button.
void BuildNameRow(Transform* r, ChoseFish* s) {
    Image* field = ScreenKit::Panel(r, "YourNameInput", {-50, 720}, {600, 100}, Color(1, 1, 1, 0.92f), 50);
    auto* input = field->gameObject()->AddComponent<InputField>();
    Text* shown = ScreenKit::Label(field->transform(), "Text", {0, 0}, {540, 80}, 50, Palette::Deep());
    input->textComponent.Reset(shown);
    Text* placeholder = ScreenKit::Label(field->transform(), "Placeholder", {0, 0}, {540, 80}, 46,
                                         Color::FromBytes(120, 130, 150), "YOUR_NAME");
    input->placeholder.Reset(placeholder);
    input->targetGraphic.Reset(field);
    s->YourNameInput.Reset(input);
    auto* storesName = field->gameObject()->AddComponent<PlayerNameInput>();
    storesName->playerNameInput.Reset(input);
    // This is a copy of the reference as it stands now. If BuildTopBar() ran after this function,
    // level would be left with an empty one.
    storesName->level = s->txtRank;
    Button* edit = ScreenKit::MakeButton(
        r, "OnClickEditFishName", {310, 720}, {100, 100}, Palette::Button(), "", [s] { s->OnClickEditFishName(); }, 50);
    Glyph(edit->transform(), "\xE2\x9C\x8E", 60); // pencil
}

// The carousel's native-ad slide: the ad's own icon, headline, advertiser and call to action on a
// light card marked "Ad"; until the first ad is in, the card says it is loading.
GameObject* BuildNativeAdSlide(Transform* content, float x) {
    const Color ink = Palette::Deep(), grey = Color::FromBytes(110, 120, 135);
    Image* page = ScreenKit::Panel(content, "NativeAdSlide", {x, 0}, {460, 210}, Color::FromBytes(235, 240, 245), 30);
    auto* helper = page->gameObject()->AddComponent<Korvalkit::Services::GoogleNativeAdHelper>();
    Image* badge = ScreenKit::Panel(page->transform(), "AdBadge", {-168, 76}, {104, 36}, Palette::Gold(), 10);
    badge->raycastTarget = false;
    ScreenKit::Label(badge->transform(), "Caption", {0, 0}, {92, 32}, 24, ink, "AD");

    // AdContent gathers the pictures, texts and call to action under one object, which the helper
    // gets as its Root. The badge and the loading caption hang on the page instead, so they do not
    // vanish when this object is switched off.
    GameObject* body = CreateUIObject("AdContent", page->transform());
    RectOf(body)->SetSizeDelta({460, 210});
    helper->Root.Reset(body);
    helper->DisableRoot = true;
    auto picture = [&](const char* name, Vector2 at, float side) {
        GameObject* go = CreateUIObject(name, body->transform());
        RectOf(go)->SetSizeDelta({side, side});
        RectOf(go)->SetLocalPosition({at.x, at.y, 0});
        auto* image = go->AddComponent<RawImage>();
        image->raycastTarget = false;
        return image;
    };
    helper->adIcon.Reset(picture("AdIcon", {-150, -16}, 120));
    helper->adChoices.Reset(picture("AdChoices", {196, 82}, 28));
    // The position is the centre of the box, but the text starts at its left edge. Headline and
    // advertiser are centred at 75 and 280 wide, so both begin at 75 - 140 = -65, which is 25
    // units right of the icon's edge at -150 + 60 = -90.
    auto line = [&](Transform* parent, const char* name, Vector2 at, Vector2 size, int font, Color color) {
        Text* t = ScreenKit::Label(parent, name, at, size, font, color);
        t->alignment = engine::ui::TextAnchor::MiddleLeft;
        return t;
    };
    helper->adHeadline.Reset(line(body->transform(), "Headline", {75, 40}, {280, 56}, 38, ink));
    helper->adAdvertiser.Reset(line(body->transform(), "Advertiser", {75, 2}, {280, 32}, 24, grey));
    Image* action = ScreenKit::Panel(body->transform(), "CallToActionButton", {40, -56}, {210, 62}, Palette::Green(), 31);
    action->raycastTarget = false;
    helper->adCallToAction.Reset(
        ScreenKit::Label(action->transform(), "CallToAction", {0, 0}, {180, 50}, 32, Palette::Text()));
    helper->adLoading.Reset(ScreenKit::Label(page->transform(), "Loading", {40, -10}, {320, 60}, 36, grey, "LOADING"));
    // The caller gets the page and not the helper, so that PromoteSlider can take the whole slide
    // away when native ads are off.
    return page->gameObject();
}

// The promotion carousel: slides that open screens, a native-ad slide and one dot per slide.
void BuildPromotion(Transform* r) {
    Image* frame = ScreenKit::Panel(r, "PromoteSlider", {0, 500}, {480, 230}, Palette::Card(), 30);
    // The mask cuts the content to the frame, which is one slide wide, so the neighbouring slides
    // stay out of sight.
    frame->gameObject()->AddComponent<Mask>();
    auto* slider = frame->gameObject()->AddComponent<PromoteSlider>();
    auto* snap = frame->gameObject()->AddComponent<SimpleScrollSnap>();
    snap->infinitelyScroll = true;
    GameObject* content = CreateUIObject("Content", frame->transform());
    RectOf(content)->SetSizeDelta({480, 230});
    snap->content.Reset(RectOf(content));
    // The dots are a child of the screen and not of the frame: the frame ends at 500 - 115 = 385,
    // and its mask would cut off dots placed at 360.
    GameObject* dots = CreateUIObject("Pagination", r);
    RectOf(dots)->SetSizeDelta({300, 30});
    RectOf(dots)->SetLocalPosition({0, 360, 0});
    snap->pagination.Reset(dots->transform());
    slider->simpleScrollSnap.Reset(snap);

    const struct {
        const char* key;
        int screen;
        Color color;
    } slides[] = {{"OCEANS", GUIName::GUI_MapOceanHandler, Color::FromBytes(30, 150, 170)},
                  {"SEVEN_DAY_REWARD", GUIName::GUI_SevenDayRewardPopupHandler, Color::FromBytes(150, 90, 200)},
                  {"BATTLE_PASS", GUIName::GUI_BattlePassPopupHandler, Color::FromBytes(220, 90, 60)}};
    // One counter places both the slide and its dot. Slides stand 480 apart and are 460 wide,
    // which leaves a gap of 20; the slide with count 2 sits at 960 and its dot at -60 + 80 = 20.
    int count = 0;
    // Look 0 is the faint dot, look 1 the gold one. The row starts at -60 because four dots 40
    // apart then run from -60 to 60 and stay centred; with a fifth slide the start would have to
    // be -80.
    auto addDot = [&](float x) {
        Image* dot = ScreenKit::Disc(dots->transform(), "Dot", {x, 0}, 22, Color(1, 1, 1, 0.4f));
        auto* look = dot->gameObject()->AddComponent<UIVisualState>();
        look->AddLook({{}, {{Ref<Graphic>(dot), Color(1, 1, 1, 0.4f)}}, {}, {}, nullptr});
        look->AddLook({{}, {{Ref<Graphic>(dot), Palette::Gold()}}, {}, {}, nullptr});
    };
    for (const auto& slide : slides) {
        std::string name = "ButtonOpenPopup_" + std::to_string(slide.screen);
        Image* page = ScreenKit::Panel(content->transform(), name, {480.f * count, 0}, {460, 210}, slide.color, 30);
        auto* opener = page->gameObject()->AddComponent<ButtonOpenPopup>();
        opener->guiName = slide.screen;
        auto* button = page->gameObject()->AddComponent<Button>();
        button->targetGraphic.Reset(page);
        // The listener keeps a Ref and tests it before the call, so a click with no opener left
        // does nothing.
        Ref<ButtonOpenPopup> ref(opener);
        button->onClick.AddListener([ref] {
            if (ref) ref->OnButtonClicked();
        });
        ScreenKit::Label(page->transform(), "Caption", {0, 0}, {420, 90}, 56, Palette::Text(), slide.key);
        // Of the slides in this table only this one depends on the pass, so only it joins the list
        // that PromoteSlider destroys when the pass is off.
        if (slide.screen == GUIName::GUI_BattlePassPopupHandler) slider->battlePassObject.emplace_back(page->gameObject());
        addDot(-60.f + 40.f * count);
        ++count;
    }
    // The ad slide comes last, at 480 * 3 = 1440, and gets a dot like the others. PromoteSlider
    // removes one dot for each slide it drops, so a slide without a dot would leave the two counts
    // unequal.
    slider->nativeAdObject.emplace_back(BuildNativeAdSlide(content->transform(), 480.f * count));
    addDot(-60.f + 40.f * count);
}

// The oceans map and ranking on the left, the event group and the pass on the right.
void BuildSideButtons(Transform* r, ChoseFish* s) {
    s->MapButton.Reset(ScreenKit::MakeButton(
        r, "OnMapOceanClicked", {-420, 500}, {170, 170}, Color::FromBytes(30, 150, 170), "OCEANS",
        [s] { s->OnMapOceanClicked(); }, 40));
    MapButtonCount::AddTo(s->MapButton->gameObject(), {65, 65});
    s->leaderboardBtn.Reset(ScreenKit::MakeButton(
        r, "OnLeaderboardClick", {-420, 300}, {170, 150}, Color::FromBytes(90, 110, 220), "RANKING",
        [s] { s->OnLeaderboardClick(); }, 40));
    // The ranking shortcut: a small podium under the leaderboard button.
    Button* ranking = ScreenKit::MakeButton(
        r, "OnRankingBtnClicked", {-420, 150}, {140, 110}, Palette::Card(), "", [s] { s->OnRankingBtnClicked(); }, 30);
    // Each entry holds x, a shift of the base, and the bar's height in z. Adding half the height
    // puts the bottom edge at y - 20: the middle bar is centred at 12, is 64 high and runs from
    // -20 to 44.
    const Vector3 podium[] = {{-36, -10, 44}, {0, 0, 64}, {36, -16, 32}};
    for (const Vector3& p : podium)
        ScreenKit::Panel(ranking->transform(), "Podium", {p.x, p.y - 20 + p.z / 2}, {32, p.z}, Palette::Gold(), 4)
            ->raycastTarget = false;

    GameObject* right = CreateUIObject("topRightFunction", r);
    RectOf(right)->SetSizeDelta({200, 400});
    RectOf(right)->SetLocalPosition({420, 400, 0});
    s->topRightFunction.Reset(right);
    auto* group = right->AddComponent<ChoseFishEventButtonGroup>();
    ScreenKit::MakeButton(
        right->transform(), "SevenDayRewardClick", {0, 100}, {170, 170}, Color::FromBytes(150, 90, 200),
        "SEVEN_DAY_REWARD", [group] { group->SevenDayRewardClick(); }, 40);
    Button* toggle = ScreenKit::MakeButton(
        right->transform(), "ToggleExpandClick", {0, -30}, {120, 56}, Palette::Card(), "",
        [group] { group->ToggleExpandClick(); }, 28);
    Text* arrow = Glyph(toggle->transform(), "v", 40);
    // Built without an action, because the component that opens the pass is added to this button's
    // own object and exists only afterwards; the listener follows then.
    Button* pass = ScreenKit::MakeButton(right->transform(), "OpenBattlePass", {0, -140}, {170, 150},
                                         Color::FromBytes(220, 90, 60), "BATTLE_PASS", nullptr, 40);
    auto* passBtn = pass->gameObject()->AddComponent<BattlePassGUIBtn>();
    pass->onClick.AddListener([passBtn] { passBtn->OpenBattlePass(); });
    GameObject* expanded = pass->gameObject();
    // The order of the looks is tied to ToggleExpandClick(), which swaps between 0 and 1. Look 0
    // names no object and points the arrow down; look 1 names the pass button and points it up.
    // The seven-day button is in neither look, so toggling does not concern it.
    auto* state = right->AddComponent<UIVisualState>();
    state->AddLook({{}, {}, {}, {{Ref<Text>(arrow), "v"}}, nullptr});
    state->AddLook({{Ref<GameObject>(expanded)}, {}, {}, {{Ref<Text>(arrow), "^"}}, nullptr});
    group->sevenDayRewardState.Reset(state);
    state->SetState(1, true);

    // Web-build and social buttons stay hidden in this game.
    GameObject* web = CreateUIObject("webFunction", r, false);
    // The container is created inactive, which hides the two buttons below it as well. They have
    // no action, but building them keeps the screen's references from being empty.
    s->webFunction.Reset(web);
    s->btnCreateShortcut.Reset(ScreenKit::MakeButton(web->transform(), "OnCreateShortcut", {0, 0}, {100, 100},
                                                     Palette::Button(), "", nullptr));
    s->btnInviteFriend.Reset(
        ScreenKit::MakeButton(web->transform(), "OnInviteFriend", {0, 0}, {100, 100}, Palette::Button(), "", nullptr));
    s->btnfacebookLogin.Reset(CreateUIObject("btnfacebookLogin", r, false));
}

// The carousel of fish: rarity tag, name, preview with previous and next, and the trial button.
void BuildCarousel(Transform* r, ChoseFish* s) {
    GameObject* tags = CreateUIObject("rarityTag", r);
    RectOf(tags)->SetSizeDelta({300, 70});
    RectOf(tags)->SetLocalPosition({0, 230, 0});
    const struct {
        const char* key;
        Color color;
    } rarities[] = {{"RARITY_NORMAL", Color::FromBytes(120, 140, 160)},
                    {"RARITY_RARE", Color::FromBytes(60, 140, 240)},
                    {"RARITY_LEGEND", Color::FromBytes(170, 80, 230)},
                    {"RARITY_LIMITED", Color::FromBytes(240, 160, 30)}};
    // The position in this list is the look number, so the table has to follow the rarity numbers:
    // 0 normal, 1 rare, 2 legend, 3 limited. A rarity inserted in the middle would shift the tags
    // after it.
    std::vector<GameObject*> looks;
    for (const auto& rarity : rarities) {
        Image* tag = ScreenKit::Panel(tags->transform(), rarity.key, {0, 0}, {300, 70}, rarity.color, 35);
        ScreenKit::Label(tag->transform(), "Caption", {0, 0}, {280, 60}, 40, Palette::Text(), rarity.key);
        looks.push_back(tag->gameObject());
    }
    s->rarityTagState.Reset(ScreenKit::ShowOneOf(tags, looks));
    s->txtFishName.Reset(ScreenKit::Label(r, "txtFishName", {0, 150}, {760, 80}, 60, Palette::Text()));

    ScreenKit::Panel(r, "PreviewFrame", {0, -40}, {720, 340}, Color(1, 1, 1, 0.08f), 60);
    s->FishRender.Reset(ScreenFishPreview::Create(r, "FishRender", {0, -40}, {620, 330}));
    Button* prev = ScreenKit::MakeButton(
        r, "OnPrevFishClicked", {-440, -40}, {120, 120}, Palette::Card(), "", [s] { s->OnPrevFishClicked(); }, 60);
    Glyph(prev->transform(), "<", 72);
    Button* next = ScreenKit::MakeButton(
        r, "OnNextFishClicked", {440, -40}, {120, 120}, Palette::Card(), "", [s] { s->OnNextFishClicked(); }, 60);
    Glyph(next->transform(), ">", 72);
    s->btnPre.Reset(prev->gameObject());
    s->btnNext.Reset(next->gameObject());

    GameObject* owned =
        ScreenKit::Label(r, "AllFishOwned", {0, -268}, {700, 80}, 46, Palette::Gold(), "ALL_FISH_OWNED")->gameObject();
    GameObject* trial = ScreenKit::MakeButton(
                            r, "PlayPromoteFish", {0, -268}, {460, 90}, Palette::Green(), "TRY_FISH",
                            [s] { s->PlayPromoteFish(); }, 55)
                            ->gameObject();
    // The order gives the numbers: 0 shows the caption, 1 the trial button, and both occupy the
    // same place. The playState object only carries the component, as the two things it switches
    // are children of the screen.
    s->playState.Reset(ScreenKit::ShowOneOf(CreateUIObject("playState", r), {owned, trial}));
}

// The suggested fish on the left, the native ad on the right.
void BuildSuggestions(Transform* r, ChoseFish* s) {
    GameObject* suggestion = CreateUIObject("fishCanUnlock", r);
    RectOf(suggestion)->SetLocalPosition({-265, -440, 0});
    ScreenKit::Label(suggestion->transform(), "UnlockNextCaption", {0, 105}, {490, 40}, 32, Palette::Gold(),
                     "UNLOCK_NEXT");
    auto* fishCell = suggestion->AddComponent<GUI_FishItem>();
    ListShopTemplates::BuildFishCell(fishCell, ListShopTemplates::HomeLayout());
    // This has to follow BuildFishCell(), which sets up the background used here. The stored
    // normal colour changes together with the current one, so a later return to bgNormal keeps the
    // card colour.
    fishCell->background->color = fishCell->bgNormal = Palette::Card();
    s->fishCanUnlock.Reset(fishCell);
    // The hat cell takes exactly the same place as the fish cell, so the two must not be visible
    // together.
    GameObject* hatSlot = CreateUIObject("bladeCanUnlock", r);
    RectOf(hatSlot)->SetLocalPosition({-265, -440, 0});
    auto* hatCell = hatSlot->AddComponent<GUI_BladeItem>();
    ListShopTemplates::BuildBladeCell(hatCell, ListShopTemplates::HomeLayout());
    s->bladeCanUnlock.Reset(hatCell);
    hatSlot->SetActive(false);

    // Unlike the slide in the carousel, this helper gets no Root: its picture and texts sit
    // directly on the card.
    Image* ad = ScreenKit::Panel(r, "nativeAdItem", {265, -440}, {490, 150}, Color::FromBytes(235, 240, 245), 30);
    auto* helper = ad->gameObject()->AddComponent<Korvalkit::Services::GoogleNativeAdHelper>();
    GameObject* icon = CreateUIObject("AdIcon", ad->transform());
    RectOf(icon)->SetSizeDelta({120, 120});
    RectOf(icon)->SetLocalPosition({-165, 0, 0});
    helper->adIcon.Reset(icon->AddComponent<RawImage>());
    helper->adHeadline.Reset(ScreenKit::Label(ad->transform(), "Headline", {60, 35}, {320, 56}, 38, Palette::Deep()));
    helper->adCallToAction.Reset(
        ScreenKit::Label(ad->transform(), "CallToAction", {60, -30}, {320, 50}, 34, Color::FromBytes(30, 110, 200)));
    helper->adAdvertiser.Reset(
        ScreenKit::Label(ad->transform(), "Advertiser", {170, 62}, {100, 30}, 22, Color::FromBytes(120, 120, 120)));
    helper->adLoading.Reset(
        ScreenKit::Label(ad->transform(), "Loading", {0, 0}, {300, 60}, 36, Color::FromBytes(120, 120, 120), "AD"));
    s->nativeAdItem.Reset(helper);
}

// The play button and the three shop buttons with their badges.
void BuildBottom(Transform* r, ChoseFish* s) {
    s->btnPlay.Reset(ScreenKit::MakeButton(
        r, "OnPlayClicked", {0, -600}, {660, 150}, Palette::Play(), "PLAY", [s] { s->OnPlayClicked(); }, 75));
    // The row number is handed to OnClickOpenFish() as the tab, so the order of this table
    // matters. The member pointer lets one loop fill three different badge fields.
    const struct {
        const char* key;
        Ref<NotificationIcon> ChoseFish::*badge;
    } shops[] = {{"FISH", &ChoseFish::fishNoti}, {"HATS", &ChoseFish::bladeNoti}, {"TRAILS", &ChoseFish::trailNoti}};
    for (int tab = 0; tab < 3; ++tab) {
        // The buttons are centred at -340, 0 and 340 and are 310 wide, which leaves 30 between
        // them. The action captures tab by value, because the loop variable is gone by the time of
        // a click.
        Button* b = ScreenKit::MakeButton(
            r, "OnClickOpenFish_" + std::to_string(tab), {-340.f + 340.f * tab, -748}, {310, 104}, Palette::Button(),
            shops[tab].key, [s, tab] { s->OnClickOpenFish(tab); }, 40);
        // The badge is 60 across and centred at 135, so it sticks out 135 + 30 - 155 = 10 units
        // past the button's right edge.
        ScreenKit::BadgeParts parts = ScreenKit::Badge(b->transform(), {135, 40}, 60);
        auto* icon = parts.object->AddComponent<NotificationIcon>();
        icon->imgBg.Reset(parts.background);
        icon->txtNumberNotify.Reset(parts.number);
        (s->*shops[tab].badge).Reset(icon);
    }
}

// The other ways into a match, either side of play: an endless run on the left, a snake match on the
// right; on play's line, clear of the shop buttons and the banner below.
void BuildModeButtons(Transform* r, ChoseFish* s) {
    const struct {
        const char* action;
        float x;
        Color color;
        const char* glyph;
        const char* key;
        void (ChoseFish::*onClick)();
    } modes[] = {{"OnClickEndless", -440, Color::FromBytes(40, 120, 200), "\xE2\x88\x9E", "ENDLESS", // infinity
                  &ChoseFish::OnClickEndless},
                 {"OnClickSnake", 440, Color::FromBytes(60, 160, 90), "\xE2\x88\xBF", "SNAKE", // sine wave
                  &ChoseFish::OnClickSnake}};
    for (const auto& mode : modes) {
        // Copied out of the table so that the action captures a value: the table is local to this
        // function and no longer exists when the button is clicked.
        auto onClick = mode.onClick;
        // Centred at -600 and 160 high, these buttons end at -680, 16 units above the shop
        // buttons, whose top is at -748 + 52 = -696. Sideways they start at 440 - 80 = 360, 30
        // units clear of play's edge at 330.
        Button* b = ScreenKit::MakeButton(
            r, mode.action, {mode.x, -600}, {160, 160}, mode.color, "", [s, onClick] { (s->*onClick)(); }, 40);
        Text* glyph = Glyph(b->transform(), mode.glyph, 90);
        // Glyph() centres the sign, so it is moved up afterwards to leave room for the caption at
        // -50.
        RectOf(glyph->gameObject())->SetLocalPosition({0, 25, 0});
        Text* caption = ScreenKit::Label(b->transform(), "Caption", {0, -50}, {136, 50}, 34, Palette::Text(), mode.key);
        // Neither text takes raycasts, so a tap on them reaches the button.
        caption->raycastTarget = false;
        glyph->raycastTarget = false;
    }
}

// The notice shown when the picked fish or hat is locked.
void BuildUnlockNotice(Transform* r, ChoseFish* s) {
    Image* notice = ScreenKit::Panel(r, "PopupUnlock", {0, 0}, {860, 360}, Palette::Card(), 40);
    s->PopupUnlock.Reset(notice->gameObject());
    s->PopupUnlockText.Reset(ScreenKit::Label(notice->transform(), "Text", {0, 60}, {800, 160}, 40, Palette::Text()));
    ScreenKit::MakeButton(
        notice->transform(), "CloseUnlockPopup", {0, -110}, {360, 100}, Palette::Button(), "OK",
        [s] { s->CloseUnlockPopup(); }, 50);
    // Starts hidden. PopupUnlock refers to the whole panel, so one switch shows or hides the text
    // and the OK button together.
    notice->gameObject()->SetActive(false);
}
} // namespace

// Stores a builder under TemplateName; the objects are created when the builder is called with a
// parent, and each call makes a separate screen with its own references. The calls inside also fix
// the order in which children are added to the root, from the backdrop to the notice.
void ChoseFish::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 10);
        // The component has to exist before the builders run: they write its references and hand
        // its pointer to the button actions.
        auto* screen = root->AddComponent<ChoseFish>();
        Transform* r = root->transform();
        BuildBackdrop(r);
        BuildTopBar(r, screen);
        BuildNameRow(r, screen);
        BuildPromotion(r);
        BuildSideButtons(r, screen);
        BuildCarousel(r, screen);
        BuildSuggestions(r, screen);
        BuildBottom(r, screen);
        BuildModeButtons(r, screen);
        BuildUnlockNotice(r, screen);
        return root;
    });
}
