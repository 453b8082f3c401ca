// The oceans map's template: 1080x1920 reference units, centre origin. The oceans lie along a path
// on a content twice the screen's width, the first three within the first screen.
#include "data/config/GameConfigManager.h"
#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "screens/common/ItemArt.h"
#include "screens/map/IosSwaps.h"
#include "screens/map/DataProvider.h"
#include "screens/common/ScreenKit.h"
#include "screens/map/ChoseOceanPopup.h"
#include "screens/map/MapOcean.h"
#include "screens/map/OceanChild.h"
#include "screens/map/OceanTutorial.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
// The content shares the window's height, so the map moves sideways only. The last ocean, at x
// 1960, keeps the same 200 units from its edge as the first.
constexpr float kContentWidth = 2160, kViewHeight = 1400;

// x runs from the content's left edge and y from its middle, matching the anchors set in
// BuildEntry and BuildPath. The id is also the key to the map record, the cover art and the unlock
// state.
struct Place {
    const char* id;
    float x, y;
};
// Up and down along the path, so the tutorial's dialog has room above or below each.
constexpr Place kPlaces[] = {{"default", 200, -300}, {"lostship", 540, 260},    {"atlantic", 880, -160},
                             {"maya", 1250, 300},    {"halloween", 1610, -260}, {"xmas", 1960, 220}};

GameObject* Holder(Transform* parent, const std::string& name, Vector2 pos = {}, Vector2 size = {1080, 1920}) {
    GameObject* go = CreateUIObject(name, parent);
    RectOf(go)->SetSizeDelta(size);
    RectOf(go)->SetLocalPosition({pos.x, pos.y, 0});
    return go;
}

// Keeps decoration from catching taps meant for the buttons. Returning the image lets the call
// wrap a builder in place.
Image* Flat(Image* image) {
    image->raycastTarget = false;
    return image;
}

// The sea behind the map in each of its three looks.
GameObject* BuildLook(Transform* r, const std::string& name, Color top, Color bottom, Color drift) {
    GameObject* look = Holder(r, name);
    Transform* t = look->transform();
    // The backdrop goes in first, beneath the bands. The bands are 162 high at steps of 160, so
    // neighbours overlap by 2 and leave no seam; twelve of them reach from 961 down to -961, just
    // past the 1920 units of the screen.
    Flat(ScreenKit::Backdrop(t, "Water", bottom));
    // Light from the surface: bands that darken towards the floor.
    for (int i = 0; i < 12; ++i)
        Flat(ScreenKit::Panel(t, "Band", {0, 880 - 160.f * i}, {1080, 162}, Color::Lerp(top, bottom, i / 11.f)));
    // 50 units wider than the screen on each side, which pushes the rounded ends outwards.
    Flat(ScreenKit::Panel(t, "Floor", {0, -820}, {1180, 260}, Color::Lerp(bottom, Palette::Sand(), 0.45f), 120));
    // Each Vector3 is a plain triple here: x, y and the disc's diameter, not a depth.
    const Vector3 rocks[] = {{-420, -700, 150}, {-250, -730, 90}, {300, -710, 130}, {470, -680, 170}};
    for (const Vector3& k : rocks)
        Flat(ScreenKit::Disc(t, "Rock", {k.x, k.y}, k.z, Color::Lerp(bottom, Color::black(), 0.35f)));
    const Vector3 pieces[] = {{-430, 620, 30}, {380, 540, 22}, {-300, -520, 26},
                              {460, -420, 34}, {120, 700, 18}, {-60, -300, 20}};
    for (const Vector3& p : pieces) Flat(ScreenKit::Disc(t, "Drift", {p.x, p.y}, p.z, drift));
    return look;
}

OceanChild* BuildEntry(Transform* content, const Place& place) {
    GameObject* go = CreateUIObject(std::string("OceanChild_") + place.id, content);
    auto* rect = RectOf(go);
    // Both anchors sit at the content's left middle, so anchoredPosition().x equals place.x.
    // MapOcean::ScrollTo relies on this when it turns the position into a scroll value.
    rect->SetAnchors({0, 0.5f}, {0, 0.5f});
    rect->SetSizeDelta({340, 440});
    rect->SetAnchoredPosition({place.x, place.y});
    auto* child = go->AddComponent<OceanChild>();
    child->mapId = place.id;
    Transform* t = go->transform();

    // Drawn under the 290 icon on the same centre, so only a rim of (336 - 290) / 2 = 23 units
    // shows as the gold ring.
    Image* ring = Flat(ScreenKit::Disc(t, "Selected", {0, 40}, 336, Palette::Gold()));
    child->selectedGo.Reset(ring->gameObject());
    // Called without an image, just for the water colour it returns; that colour fills the discs
    // below.
    Color water = ItemArt::OceanCover(nullptr, 0, place.id);
    child->OceanIconImage.Reset(Flat(ScreenKit::Disc(t, "Icon", {0, 40}, 290, water)));
    Ref<OceanChild> ref(child);
    // Lies over the icon with the same centre and size. The corner radius 145 is half the side,
    // which turns the square button into a circle.
    Button* button = ScreenKit::MakeButton(
        t, "OnChildClicked", {0, 40}, {290, 290}, Color::white(), "",
        [ref] {
            if (ref) ref->OnChildClicked();
        },
        145);
    child->OceanButton.Reset(button);
    // The iOS variant's two traded oceans each carry the other's cover, switched when the map opens.
    std::string swapped = DataProvider::GetMapAssetId(place.id, true);
    // Passing true asks what the swap would give whatever the switch says now. Of the ids in
    // kPlaces only "atlantic" comes back changed, as "lostsector", and needs two covers; the
    // others draw their cover straight on the button.
    if (swapped == place.id) {
        ItemArt::OceanCover(button->GetComponent<Image>(), 290, place.id);
    } else {
        // Made fully clear so that the two cover discs alone are seen. It stays in place as the
        // button's own graphic, since both covers are Flat and take no taps.
        button->GetComponent<Image>()->color = Color(0, 0, 0, 0);
        Image* own = Flat(ScreenKit::Disc(button->transform(), "NormalCover", {0, 0}, 290, water));
        ItemArt::OceanCover(own, 290, place.id);
        Image* other = Flat(ScreenKit::Disc(button->transform(), "SwapCover", {0, 0}, 290, water));
        ItemArt::OceanCover(other, 290, swapped);
        // Sits on the entry rather than on a cover: the covers are switched off in turn, and a
        // component on an inactive object would miss the next enable.
        auto* swap = go->AddComponent<MapOceanIOS>();
        swap->normalOcean = {Ref<GameObject>(own->gameObject())};
        swap->swapOcean = {Ref<GameObject>(other->gameObject())};
    }

    Flat(ScreenKit::Panel(t, "NamePlate", {0, -165}, {320, 80}, Palette::Card(), 40));
    Text* name = ScreenKit::Label(t, "Name", {0, -165}, {300, 70}, 44, Palette::Text());
    auto* cm = GameConfigManager::Instance();
    // HasMap comes first because the record is dereferenced at once. Without a config or a record
    // the label gets no localized title, and the entry is still built.
    if (cm && cm->FishDataConfig.HasMap(place.id))
        ScreenKit::Localize(name, OceanTitleKey(cm->FishDataConfig.GetMapById(place.id)->Title));
    child->OceanNameText.Reset(name);

    // The lock: a shade over the cover, a padlock and the level that opens the ocean.
    GameObject* lock = Holder(t, "Lock", {0, 40}, {290, 290});
    Flat(ScreenKit::Disc(lock->transform(), "Shade", {0, 0}, 290, Color(0, 0, 0, 0.35f)));
    // The padlock is layered from plain shapes. The 66 hole in the 110 disc leaves a ring 22
    // thick, and the body, whose top edge is at 45, covers the lower part so that only an arch
    // remains up to 95.
    Flat(ScreenKit::Disc(lock->transform(), "Shackle", {0, 40}, 110, Palette::Sand()));
    Flat(ScreenKit::Disc(lock->transform(), "ShackleHole", {0, 40}, 66, Color::FromBytes(60, 60, 70)));
    Flat(ScreenKit::Panel(lock->transform(), "Body", {0, -10}, {140, 110}, Palette::Sand(), 18));
    Flat(ScreenKit::Disc(lock->transform(), "Keyhole", {0, -4}, 26, Color::FromBytes(60, 50, 40)));
    // A child of the lock, so it vanishes with it, yet an object of its own so that the level can
    // be hidden while the padlock stays.
    GameObject* levelGo = Holder(lock->transform(), "LockText", {0, -110}, {220, 64});
    Flat(ScreenKit::Panel(levelGo->transform(), "Plate", {0, 0}, {220, 64}, Palette::Deep(), 32));
    ScreenKit::Label(levelGo->transform(), "Caption", {-35, 0}, {130, 54}, 34, Palette::Sand(), "LEVEL");
    child->UnlockLevelText.Reset(
        ScreenKit::Label(levelGo->transform(), "UnlockLevelText", {65, 0}, {70, 54}, 40, Palette::Gold()));
    child->LockGo.Reset(lock);
    child->LockTextGo.Reset(levelGo);

    // Added after the lock, so it is drawn over the shade. MapOcean::Show sets whether it is
    // active at each opening.
    Image* tag = Flat(ScreenKit::Panel(t, "NewTag", {115, 170}, {120, 60}, Palette::Red(), 30));
    ScreenKit::Label(tag->transform(), "Caption", {0, 0}, {110, 50}, 34, Palette::Text(), "NEW_TAG");
    child->tagNew.Reset(tag->gameObject());
    return child;
}

// The dotted path between the oceans.
void BuildPath(Transform* content) {
    // Six places make five gaps. Steps 1 to 7 of 8 put seven dots in each gap and leave out both
    // ends, where the oceans themselves stand.
    for (size_t i = 0; i + 1 < std::size(kPlaces); ++i) {
        const Place& a = kPlaces[i];
        const Place& b = kPlaces[i + 1];
        for (int k = 1; k < 8; ++k) {
            float f = k / 8.f;
            GameObject* dot =
                Flat(ScreenKit::Disc(content, "PathDot", {0, 0}, 22, Color(1, 1, 1, 0.45f)))->gameObject();
            RectOf(dot)->SetAnchors({0, 0.5f}, {0, 0.5f});
            // The 40 matches the icon's offset inside an entry, so the path aims at the middle of
            // the covers. Halfway from "default" to "lostship", f is 0.5 and the dot lands at
            // (370, -20 + 40) = (370, 20).
            RectOf(dot)->SetAnchoredPosition({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f + 40});
        }
    }
}

// A card popup with a title, a close button, a framed boss preview, the description and play.
template <class P>
P* BuildPopup(Transform* r, const std::string& name, float cardHeight) {
    // P must offer the fields of ChoseOceanPopup, which are filled in below. The buttons call the
    // handlers through a Ref<P>, so an override in P takes effect.
    GameObject* go = Holder(r, name);
    auto* popup = go->AddComponent<P>();
    Ref<P> ref(popup);
    Transform* t = go->transform();
    ScreenKit::Backdrop(t, "Dimmer", Palette::Dim());
    Transform* card = ScreenKit::Panel(t, "Card", {0, 0}, {940, cardHeight}, Palette::Sea(), 48)->transform();
    // The parts hang from the card's top edge, except play, which is measured from the bottom. At
    // height 1040 the gap between message and play is 60 units; at 1320 it grows to 340, and the
    // golden and custom builders put their extra content there.
    float top = cardHeight / 2;
    ScreenKit::Panel(card, "Header", {0, top - 75}, {940, 150}, Palette::Deep(), 48);
    popup->titleText.Reset(ScreenKit::Label(card, "Title", {0, top - 75}, {720, 110}, 64, Palette::Gold()));
    ScreenKit::MakeButton(
        card, "OnCloseClicked", {400, top - 75}, {96, 96}, Palette::Red(), "CLOSE_X",
        [ref] {
            if (ref) ref->OnCloseClicked();
        },
        48);
    Image* frame = ScreenKit::Panel(card, "BossFrame", {0, top - 420}, {800, 480}, Palette::Deep(), 36);
    // Clips the caption and the boss view to the frame's rounded shape.
    frame->gameObject()->AddComponent<Mask>();
    ScreenKit::Label(frame->transform(), "BossCaption", {-300, 200}, {180, 56}, 38, Palette::Red(), "MAP_BOSS");
    GameObject* view = Holder(frame->transform(), "BossView", {0, 0}, {800, 480});
    auto* raw = view->AddComponent<RawImage>();
    raw->raycastTarget = false;
    // Starts disabled, so the frame shows its plain panel until the view is switched on.
    raw->SetEnabled(false);
    popup->bossView.Reset(raw);
    Text* message = ScreenKit::Label(card, "Message", {0, top - 730}, {820, 130}, 40, Palette::Text());
    // Keeps the description at size 40 instead of shrinking long text to the box.
    message->resizeTextForBestFit = false;
    popup->messageText.Reset(message);
    popup->playButton.Reset(
        ScreenKit::MakeButton(card, "OnPlayClicked", {0, -top + 110}, {560, 150}, Palette::Play(), "PLAY", [ref] {
            if (ref) ref->OnPlayClicked();
        }));
    // Popups are shown by activation, so each begins inactive, after its parts are in place.
    go->SetActive(false);
    return popup;
}

ChoseOceanGoldenPopup* BuildGoldenPopup(Transform* r) {
    auto* popup = BuildPopup<ChoseOceanGoldenPopup>(r, "ChoseOceanGoldenPopup", 1320);
    // Relies on the object name given in BuildPopup; the two must change together.
    Transform* card = popup->transform()->Find("Card");
    ScreenKit::Label(card, "GoldenCaption", {0, -300}, {800, 60}, 42, Palette::Gold(), "MAP_GOLDEN_FISH");
    const struct {
        const char* id;
        float x, size;
    } fish[] = {{"GoldenTurtle", -260, 170},
                {"GoldenPufferFish", 0, 140},
                {"GoldenStarFish", 260, 150},
                {"GoldenCoccosteus", 0, 190}};
    // A centred row: only the ocean's own golden fish take a place in it.
    GameObject* row = Holder(card, "GoldenRow", {0, -410}, {820, 160});
    // Places the active children side by side, so hiding a fish closes its gap. Three holders need
    // 3 * 220 + 2 * 30 = 720 of the row's 820 units.
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = engine::ui::TextAnchor::MiddleCenter;
    layout->spacing = 30;
    for (const auto& f : fish) {
        // Named by the fish id, which is how the popup tells the holders apart. The x from the
        // table is only a starting place, since the layout group arranges the row.
        GameObject* go = Holder(row->transform(), f.id, {f.x, 0}, {220, 150});
        Flat(ScreenKit::Disc(go->transform(), "Glow", {0, 0}, f.size * 0.9f, Color(1, 0.85f, 0.3f, 0.25f)));
        Image* body = Flat(CreateUIObject("Fish", go->transform())->AddComponent<Image>());
        // The picture is 0.6 as high as it is wide: a size of 170 gives 170 by 102, over a glow of
        // 153.
        body->rectTransform()->SetSizeDelta({f.size, f.size * 0.6f});
        ItemArt::FishShape(body, Palette::Gold());
        popup->goldenFish.emplace_back(go);
    }
    return popup;
}

ChoseOceanCustomObjPopup* BuildCustomPopup(Transform* r) {
    auto* popup = BuildPopup<ChoseOceanCustomObjPopup>(r, "ChoseOceanCustomObjPopup", 1320);
    Transform* card = popup->transform()->Find("Card");
    // Both objects take the same spot because the popup shows one of them at a time. The object
    // names double as description ids.
    for (const char* id : {"desc_minigame", "desc_event"}) {
        GameObject* go = Holder(card, id, {0, -380}, {820, 200});
        Flat(ScreenKit::Panel(go->transform(), "Plate", {0, 0}, {820, 200}, Palette::Deep(), 30));
        // Wrapping id in a string compares the characters; two const char pointers would be
        // compared by address.
        std::string key = std::string(id) == "desc_minigame" ? "MAP_DESC_MINIGAME" : "MAP_DESC_EVENT";
        ScreenKit::Label(go->transform(), "Text", {0, 0}, {760, 160}, 40, Palette::Text(), key);
        popup->objects.emplace_back(go);
    }
    return popup;
}

// A guide: a figure that sways, with a crown that the trigger "nocrown" takes off.
Animator* BuildGuide(Transform* parent, const std::string& name, Vector2 pos, Color dress, Color hair) {
    GameObject* root = Holder(parent, name, pos, {260, 420});
    // The clips write the position of this inner figure, between 0 and 14. The root keeps the
    // place given by the caller; animating the root itself would pull the guide from y -760 up to
    // the middle of the screen.
    GameObject* figure = Holder(root->transform(), "Figure", {0, 0}, {260, 420});
    Transform* f = figure->transform();
    Flat(ScreenKit::Panel(f, "Dress", {0, -90}, {200, 240}, dress, 90));
    Flat(ScreenKit::Disc(f, "Hair", {0, 95}, 170, hair));
    Flat(ScreenKit::Disc(f, "Face", {0, 80}, 140, Color::FromBytes(255, 220, 190)));
    Flat(ScreenKit::Disc(f, "EyeL", {-28, 90}, 18, Palette::Deep()));
    Flat(ScreenKit::Disc(f, "EyeR", {28, 90}, 18, Palette::Deep()));
    Flat(ScreenKit::Panel(f, "Smile", {0, 50}, {44, 10}, Color::FromBytes(200, 80, 90), 5));
    // The clips reach this object by the path "Figure/Crown", so neither name may change alone.
    // The jewel is its child and disappears with it.
    GameObject* crown = Flat(ScreenKit::Panel(f, "Crown", {0, 175}, {100, 50}, Palette::Gold(), 8))->gameObject();
    Flat(ScreenKit::Disc(crown->transform(), "Jewel", {0, 8}, 22, Palette::Red()));

    auto sway = [](const std::string& clipName, bool crowned) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = clipName;
        clip->wrapMode = WrapMode::Loop;
        // The first and last keys are equal in both sway curves, so the 1.6 second loop restarts
        // without a jump.
        clip->SetCurve("Figure", "localPosition.y", AnimationCurve({{0, 0}, {0.8f, 14}, {1.6f, 0}}));
        clip->SetCurve("Figure", "localEulerZ", AnimationCurve({{0, -2}, {0.8f, 2}, {1.6f, -2}}));
        // Each clip writes the crown's active flag for its whole length, so the current state
        // alone decides whether the crown is worn.
        clip->SetCurve("Figure/Crown", "active", AnimationCurve::Constant(0, 1.6f, crowned ? 1.f : 0.f));
        return clip;
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "MapGuide";
    controller->parameters.push_back({"nocrown", AnimatorControllerParameterType::Trigger, 0});
    AnimatorControllerLayer layer;
    layer.name = "Base";
    layer.states.push_back({"Crowned", sway("Crowned", true), 1, true});
    layer.states.push_back({"NoCrown", sway("NoCrown", false), 1, true});
    layer.defaultState = "Crowned";
    // The condition names the trigger parameter declared above, and the spelling must match. No
    // transition leads back to "Crowned", so the crown stays off once the trigger has fired.
    layer.transitions.push_back({"", "NoCrown", {{AnimatorConditionMode::If, "nocrown", 0}}, false, 1, false});
    controller->layers.push_back(layer);
    auto* animator = root->AddComponent<Animator>();
    // The trigger is set while the guides are still hidden.
    animator->keepStateOnDisable = true;
    animator->SetController(controller);
    return animator;
}

// A dialog box with a message.
Text* Dialog(Transform* parent, const std::string& name, Vector2 pos, const std::string& key,
             Transform** box = nullptr) {
    Image* panel = ScreenKit::Panel(parent, name, pos, {860, 220}, Color::FromBytes(250, 246, 230), 40);
    Text* text = ScreenKit::Label(panel->transform(), "Message", {0, 0}, {800, 180}, 46, Palette::Deep(), key);
    // Hands out the panel's transform to callers that need to move the whole box and not just its
    // text.
    if (box) *box = panel->transform();
    return text;
}

OceanTutorial* BuildTutorial(Transform* r) {
    GameObject* go = Holder(r, "OceanTutorial");
    // Above the map (42) and its popups, below the popups of the other screens (45 and up).
    auto* canvas = go->AddComponent<Canvas>();
    // A nested canvas follows its parent's order unless this is set; the sorting order below
    // depends on it.
    canvas->overrideSorting = true;
    canvas->SetSortingOrder(44);
    auto* tutorial = go->AddComponent<OceanTutorial>();
    Ref<OceanTutorial> ref(tutorial);
    Transform* t = go->transform();

    // Each step is a full-screen holder with a dimmer of its own, so showing or hiding one object
    // switches the whole step.
    auto overlay = [&](const std::string& name, float dim) {
        GameObject* o = Holder(t, name);
        ScreenKit::Backdrop(o->transform(), "Dimmer", Color(0, 0, 0, dim));
        return o;
    };
    // The two versions of step 1 are built alike, with the same text; they are separate objects so
    // that each can be activated by itself.
    GameObject* home = overlay("step1_home", 0.72f);
    Dialog(home->transform(), "Dialog", {0, -100}, "MAP_TUT_STEP_1");
    GameObject* end = overlay("step1_endgame", 0.72f);
    Dialog(end->transform(), "Dialog", {0, -100}, "MAP_TUT_STEP_1");
    tutorial->step1_home.Reset(home);
    tutorial->step1_endgame.Reset(end);

    GameObject* s2 = overlay("step2", 0.6f);
    tutorial->step2MessageText.Reset(Dialog(s2->transform(), "Dialog", {0, 120}, "MAP_TUT_STEP_2"));
    // Step 2 is the one step built with a button of its own, which leads on to Step3.
    ScreenKit::MakeButton(s2->transform(), "Step3", {0, -80}, {420, 130}, Palette::Green(), "MAP_TUT_NEXT", [ref] {
        if (ref) ref->Step3();
    });
    tutorial->step2.Reset(s2);

    GameObject* s3 = overlay("step3", 0.6f);
    Transform* box = nullptr;
    tutorial->step3MessageText.Reset(Dialog(s3->transform(), "Dialog", {0, 520}, "", &box));
    tutorial->step3Dialog.Reset(box);
    // Two marks with no graphic, 560 above and below the centre. They give the dialog a place on
    // either side, so it can keep clear of the ocean being pointed out.
    tutorial->step3TopPosDialog.Reset(Holder(s3->transform(), "TopPos", {0, 560}, {10, 10})->transform());
    tutorial->step3BotPosDialog.Reset(Holder(s3->transform(), "BotPos", {0, -560}, {10, 10})->transform());
    tutorial->step3.Reset(s3);

    // Dimmed less than the earlier steps, with the dialog near the top, which leaves the screen
    // behind easier to see.
    GameObject* s4 = overlay("step4", 0.35f);
    Dialog(s4->transform(), "Dialog", {0, 760}, "MAP_TUT_STEP_4");
    tutorial->step4.Reset(s4);

    // The guides stand at the bottom from step 2 on, over every overlay.
    GameObject* control = Holder(t, "control");
    tutorial->girlAnimator.Reset(BuildGuide(control->transform(), "Guide", {-330, -760}, Color::FromBytes(230, 90, 140),
                                            Color::FromBytes(120, 60, 30)));
    tutorial->girl2Animator.Reset(BuildGuide(control->transform(), "Guide2", {330, -760},
                                             Color::FromBytes(80, 170, 220), Color::FromBytes(240, 200, 90)));
    tutorial->control.Reset(control);
    // Hidden until MapOcean::Show finds the tutorial unfinished and an ocean to lead to.
    go->SetActive(false);
    return tutorial;
}
} // namespace

void MapOcean::RegisterTemplate() {
    // The template's objects are made inside this builder, so titles and covers are looked up when
    // it runs and not at registration.
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        // Above the end screens (40): the map and its tutorial also open from there.
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 42);
        auto* s = root->AddComponent<MapOcean>();
        Transform* r = root->transform();
        GameObject* sea =
            BuildLook(r, "SeaLook", Color::FromBytes(40, 130, 190), Palette::Deep(), Color(1, 1, 1, 0.2f));
        GameObject* snow = BuildLook(r, "XmasLook", Color::FromBytes(170, 215, 240), Color::FromBytes(40, 90, 150),
                                     Color(1, 1, 1, 0.8f));
        GameObject* night = BuildLook(r, "NightLook", Color::FromBytes(90, 60, 130), Color::FromBytes(20, 10, 40),
                                      Color(1.f, 0.6f, 0.2f, 0.6f));
        // The order is the look number that MapOcean::Show passes to mapVS: 0 sea, 1 snow, 2
        // night. Reordering the list changes which look a remote value selects.
        s->mapVS.Reset(ScreenKit::ShowOneOf(root, {sea, snow, night}));

        // The map: a window over the content, dragged sideways.
        Image* view = ScreenKit::Panel(r, "MapScrollView", {0, -60}, {1080, kViewHeight}, Color(0, 0, 0, 0.01f));
        // The panel gives the mask its shape and the drag its surface, also between the oceans,
        // while its own picture stays hidden.
        view->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = true;
        scroll->vertical = false;
        GameObject* content = CreateUIObject("Content", view->transform());
        // Anchors and pivot at the left middle make position 0 the left end of the map, so the
        // first screen shows x from 0 to 1080 and the remaining 1080 units are scrolled in.
        RectOf(content)->SetAnchors({0, 0.5f}, {0, 0.5f});
        RectOf(content)->SetPivot({0, 0.5f});
        RectOf(content)->SetSizeDelta({kContentWidth, kViewHeight});
        RectOf(content)->SetAnchoredPosition({0, 0});
        scroll->content.Reset(RectOf(content));
        s->mapScrollView.Reset(scroll);
        // Built before the entries so that the oceans are drawn over the dots.
        BuildPath(content->transform());
        for (const Place& place : kPlaces) s->OceanChilds.emplace_back(BuildEntry(content->transform(), place));

        ScreenKit::Panel(r, "TitleBar", {0, 850}, {1080, 180}, Palette::Card());
        ScreenKit::Label(r, "Title", {0, 850}, {700, 120}, 80, Palette::Gold(), "OCEANS");
        ScreenKit::MakeButton(
            r, "OnCloseClicked", {450, 850}, {120, 120}, Palette::Red(), "CLOSE_X", [s] { s->OnCloseClicked(); }, 60);

        // The popups come after the map and the title bar and so cover both. The plain one uses
        // the short card, having nothing to add between message and play.
        s->choseMapPopup.Reset(BuildPopup<ChoseOceanPopup>(r, "ChoseOceanPopup", 1040));
        s->choseGoldenMapPopup.Reset(BuildGoldenPopup(r));
        s->choseMapCustomDescPopup.Reset(BuildCustomPopup(r));
        s->tutorial.Reset(BuildTutorial(r));
        return root;
    });
}
