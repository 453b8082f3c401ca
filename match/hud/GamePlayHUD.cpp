/*
 * Builds the in-match HUD in code: a canvas, a safe area in it, and under that the overlays, top
 * bar, ranking board, controls, combo effect, minigame panel and revive panels. Small helpers make
 * nodes, pictures, texts and buttons; the Build functions combine them and store many of the
 * objects in UIGamePlay, whose handlers most buttons call. Build fixes the order, which matters
 * twice: siblings created later lie on top, and the revive panels need the timer text made by the
 * top bar. RegisterTemplate makes the result available by name.
 */
#include "match/hud/GamePlayHUD.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/anim/Animation.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeSprite.h"
#include "engine/ui/Widgets.h"
#include "match/hud/EffectWowController.h"
#include "match/hud/FadingJoystick.h"
#include "match/hud/HudPanels.h"
#include "match/hud/UIControllerManager.h"
#include "match/hud/UIGamePlay.h"
#include "match/hud/UIRanking.h"
#include "match/minigame/MiniGameSecretJungleHandller.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
namespace ui = engine::ui;

namespace {
const Color kPanel{0.03f, 0.10f, 0.22f, 0.72f};
const Color kWhite = Color::white();
const Color kGold = Color::FromBytes(255, 200, 40);

ui::SpritePtr Shape(bool round, Vector2 size, float radius) {
    return ui::ShapeSprite(round ? "disc" : "round", size, radius);
}

// The ten digits of the endless round, drawn once into render textures.
std::vector<ui::SpritePtr> DigitSprites() {
    std::vector<ui::SpritePtr> digits;
    for (int d = 0; d < 10; ++d) {
        auto sprite = std::make_shared<ui::Sprite>(ui::Sprite{"digit_" + std::to_string(d), {120, 160}, nullptr});
        // Without an active render device the sprites keep a null texture, but the list still has
        // ten entries, so a digit can serve as its index.
        if (engine::RenderDevice::active()) {
            sprite->texture = engine::RenderDevice::CreateRenderTarget(120, 160);
            engine::Draw2D::SetTarget(sprite->texture);
            engine::Draw2D::Clear(Color::clear());
            engine::TextStyle style;
            style.fontSize = 150;
            style.bold = true;
            style.alignment = engine::TextAnchor::MiddleCenter;
            engine::Draw2D::DrawText(std::to_string(d), {60, 80}, style);
            engine::Draw2D::SetTarget(nullptr);
        }
        digits.push_back(sprite);
    }
    return digits;
}

// Both anchors are the same point, so size is the node's real size and pos its offset from that
// point of the parent: the timer's anchor {0.5, 1} with {0, -85} puts it 85 units below the top
// middle.
GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 bool active = true) {
    GameObject* go = ui::CreateUIObject(name, parent, active);
    ui::RectTransform* rt = ui::RectOf(go);
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go;
}

GameObject* FullScreen(const std::string& name, Transform* parent, bool active = true) {
    GameObject* go = ui::CreateUIObject(name, parent, active);
    ui::RectOf(go)->Stretch();
    return go;
}

// Decoration by default: touches are off, so a picture lying over a button or the steering area
// does not take them. The sprite is shaped from the node's size delta, so set the size first, and
// use radius and round only on nodes with a fixed size, since a stretched node's size delta is not
// its size.
ui::Image* Picture(GameObject* go, Color c, float radius = 0, bool round = false) {
    auto* img = go->AddComponent<ui::Image>();
    img->color = c;
    img->raycastTarget = false;
    if (radius > 0 || round) img->sprite = Shape(round, ui::RectOf(go)->sizeDelta(), radius);
    return img;
}

ui::Text* HudText(GameObject* go, const std::string& text, int size, Color c,
                  ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    auto* t = go->AddComponent<ui::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    return t;
}

// Counters grow with the match (a leader passes 1000 points): shrink to their box instead of spilling.
ui::Text* ShrinkToFit(ui::Text* t, int minSize) {
    // The authored font size becomes the upper limit, so it must be set before this call; a 58
    // point counter with a minimum of 30 shrinks within that range and never grows.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = minSize;
    t->resizeTextMaxSize = t->fontSize;
    return t;
}

// Picture turns touches off, so they are turned on again here; look is expected to sit on go
// itself, as it does in each call below.
ui::Button* ButtonOn(GameObject* go, ui::Image* look) {
    look->raycastTarget = true;
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = look;
    return b;
}

// A full-screen tint with a caption, shown by its effect routine.
GameObject* Overlay(const std::string& name, Transform* parent, Color tint, const std::string& caption,
                    Color captionColor) {
    GameObject* go = FullScreen(name, parent, false);
    Picture(go, tint);
    if (!caption.empty())
        HudText(Node("Caption", go->transform(), {0.5f, 0.62f}, {0, 0}, {1000, 220}), caption, 150, captionColor);
    return go;
}

// Like Node, but the two anchors may differ, and the size is then added to the span between them.
// Anchors {0, 0} and {0.5, 0} with size {0, 660} give, in a parent 1080 wide, a strip 540 wide and
// 660 high.
ui::RectTransform* Spot(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                        Vector2 size) {
    GameObject* go = ui::CreateUIObject(name, parent);
    ui::RectTransform* rt = ui::RectOf(go);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

// Builds the touch area with the ring in its middle; the inner disc and the knob are children of
// the ring, so they move and fade with it. The 480 area reaches 90 units past the 300 ring on each
// side.
FadingJoystick* Stick(Transform* parent, const std::string& name, bool followFinger) {
    GameObject* area = ui::CreateUIObject(name, parent);
    ui::RectOf(area)->SetSizeDelta({480, 480});
    area->AddComponent<ui::Image>()->color = Color::clear();
    GameObject* ring = Node("Background", area->transform(), {0.5f, 0.5f}, {0, 0}, {300, 300});
    Picture(ring, Color(1, 1, 1, followFinger ? 0.35f : 0.5f), 0, true);
    GameObject* inner = Node("Inner", ring->transform(), {0.5f, 0.5f}, {0, 0}, {250, 250});
    Picture(inner, Color(0.03f, 0.10f, 0.22f, 0.45f), 0, true);
    GameObject* knob = Node("Handle", ring->transform(), {0.5f, 0.5f}, {0, 0}, {130, 130});
    Picture(knob, Color(1, 1, 1, 0.9f), 0, true);
    auto* stick = area->AddComponent<FadingJoystick>();
    stick->background = ui::RectOf(ring);
    stick->handle = ui::RectOf(knob);
    // FadingJoystick's Start puts this on the ring's group, where it multiplies the picture's own
    // alpha: at rest the following ring has 0.35 x 0.35, about 0.12, and the fixed ring 0.5 x 0.6
    // = 0.3. A touch raises the group to 1.
    stick->PercentFade = followFinger ? 0.35f : 0.6f;
    stick->handleRange = 0.8f;
    stick->followFinger = followFinger;
    return stick;
}

// Returns the button on the inner face, not the 480 holder that gets placed; callers reach the
// holder through the face's parent. Press and release have their own listeners, so the HUD learns
// how long the button is held.
ui::Button* BoostButton(Transform* parent, const std::string& name, bool large, UIGamePlay* hud) {
    GameObject* holder = ui::CreateUIObject(name, parent);
    ui::RectOf(holder)->SetSizeDelta({480, 480});
    float d = large ? 300.f : 230.f;
    GameObject* face = Node("Button", holder->transform(), {0.5f, 0.5f}, {0, 0}, {d, d});
    ui::Image* look = Picture(face, large ? Color(0.25f, 0.85f, 1.f, 0.45f) : Color(0.25f, 0.85f, 1.f, 0.9f), 0, true);
    HudText(Node("Icon", face->transform(), {0.5f, 0.5f}, {0, 0}, {d, 100}), ">>", 80, kWhite);
    ui::Button* b = ButtonOn(face, look);
    // The listeners hold a Ref and test it at each call, so they do nothing once it no longer
    // points to a HUD.
    engine::Ref<UIGamePlay> self(hud);
    b->onPress.AddListener([self] {
        if (self) self->OnRushButtonDown();
    });
    b->onRelease.AddListener([self] {
        if (self) self->onRushButtonRelease();
    });
    return b;
}

// Builds two complete sets, a following stick with a large boost button and a fixed stick with a
// smaller one, and hands both to UIControllerManager. Both boost buttons call the same HUD
// handlers, so switching between the sets needs no rewiring.
void BuildControls(Transform* parent, UIGamePlay* hud) {
    GameObject* controls = FullScreen("Controls", parent);
    auto* cm = controls->AddComponent<UIControllerManager>();
    cm->mCanvas = controls->AddComponent<ui::CanvasGroup>();
    Transform* t = controls->transform();
    // Placement templates: the stick's and the button's spots, and the halves they sit in.
    cm->JoystickLocation = Spot("JoystickLocation", t, {0, 0}, {0, 0}, {290, 330}, {480, 480});
    cm->Speedlocation = Spot("Speedlocation", t, {1, 0}, {1, 0}, {-290, 330}, {480, 480});
    cm->DefaultJoystickPos = Spot("DefaultJoystickPos", t, {0, 0}, {0.5f, 0}, {0, 330}, {0, 660});
    cm->DefaultSpeedPos = Spot("DefaultSpeedPos", t, {0.5f, 0}, {1, 0}, {0, 330}, {0, 660});

    cm->RootDynamicJoystick = Spot("RootDynamicJoystick", t, {0, 0}, {0.5f, 0}, {0, 330}, {0, 660});
    cm->DynamicJoystick = ui::RectOf(Stick(cm->RootDynamicJoystick.get(), "DynamicJoystick", true));
    cm->RootFixedJoystick = Spot("RootFixedJoystick", t, {0, 0}, {0.5f, 0}, {0, 330}, {0, 660});
    cm->FixedJoystick = ui::RectOf(Stick(cm->RootFixedJoystick.get(), "FixedJoystick", false));
    cm->RootSpeedBtnDynamic = Spot("RootSpeedBtnDynamic", t, {0.5f, 0}, {1, 0}, {0, 330}, {0, 660});
    cm->DynamicSpeedBtn =
        ui::RectOf(BoostButton(cm->RootSpeedBtnDynamic.get(), "DynamicSpeedBtn", true, hud)->transform()->parent());
    cm->RootFixedSpeedBtn = Spot("RootFixedSpeedBtn", t, {0.5f, 0}, {1, 0}, {0, 330}, {0, 660});
    cm->FixedSpeedBtn =
        ui::RectOf(BoostButton(cm->RootFixedSpeedBtn.get(), "FixedSpeedBtn", false, hud)->transform()->parent());
    hud->controllerManager = cm;
    engine::Ref<UIGamePlay> self(hud);

    // Shoot, with the bullet count: shown once the player has bullets.
    GameObject* bullets = Node("BulletRoot", t, {1, 0}, {-150, 700}, {190, 190}, false);
    ui::Image* shootLook = Picture(bullets, Color::FromBytes(255, 120, 60, 235), 0, true);
    HudText(Node("Icon", bullets->transform(), {0.5f, 0.5f}, {0, 0}, {190, 90}), "FIRE", 50, kWhite);
    // Fires on press, at touch-down; the skill button below uses onClick.
    ButtonOn(bullets, shootLook)->onPress.AddListener([self] {
        if (self) self->onShootButtonDown();
    });
    GameObject* badge = Node("Count", bullets->transform(), {0.5f, 0.5f}, {64, 70}, {90, 64});
    Picture(badge, kPanel, 30);
    hud->txtBulletCount = HudText(badge, "0", 46, kWhite);
    hud->bulletRoot = bullets;

    GameObject* legend = Node("BtnLegendFishSkill", t, {1, 0}, {-380, 720}, {170, 170}, false);
    ui::Image* legendLook = Picture(legend, Color::FromBytes(190, 90, 255, 240), 0, true);
    HudText(Node("Icon", legend->transform(), {0.5f, 0.5f}, {0, 0}, {170, 80}), "SKILL", 44, kWhite);
    ButtonOn(legend, legendLook)->onClick.AddListener([self] {
        if (self) self->OnLegendSkillBtn();
    });
    hud->btnLegendFishSkill = legend;
}

void BuildTopBar(Transform* parent, UIGamePlay* hud) {
    engine::Ref<UIGamePlay> self(hud);
    GameObject* clock = Node("Timer", parent, {0.5f, 1}, {0, -85}, {330, 120});
    Picture(clock, kPanel, 40);
    hud->TimeSurviveText = HudText(Node("Text", clock->transform(), {0.5f, 0.5f}, {0, 0}, {330, 120}), "00:00", 92,
                                   UIGamePlay::TimerYellow);

    GameObject* bar = Node("EnergySlider", parent, {0.5f, 1}, {0, -178}, {460, 38});
    Picture(bar, kPanel, 19);
    GameObject* fillArea = Node("FillArea", bar->transform(), {0.5f, 0.5f}, {0, 0}, {440, 24});
    GameObject* fill = ui::CreateUIObject("Fill", fillArea->transform());
    ui::RectOf(fill)->Stretch();
    // One rounded texture serves both sprites; they stay separate objects so that energyFill can
    // switch between them. When no shape comes back, both keep a null texture.
    ui::SpritePtr bar24 = Shape(false, {440, 24}, 12);
    engine::TextureHandle barTexture = bar24 ? bar24->texture : nullptr;
    hud->energyNormal = std::make_shared<ui::Sprite>(ui::Sprite{"energy_normal", {440, 24}, barTexture});
    hud->energyActiveSkill = std::make_shared<ui::Sprite>(ui::Sprite{"energy_skill", {440, 24}, barTexture});
    hud->energyFill = Picture(fill, Color::FromBytes(90, 235, 140));
    hud->energyFill->sprite = hud->energyNormal;
    auto* slider = bar->AddComponent<ui::Slider>();
    slider->fillRect = ui::RectOf(fill);
    slider->SetInteractable(false);
    slider->SetValueWithoutNotify(1);
    hud->EnergySlider = slider;

    GameObject* pause = Node("BtnPause", parent, {1, 1}, {-80, -80}, {112, 112});
    ui::Image* pauseLook = Picture(pause, kPanel, 30);
    Picture(Node("BarL", pause->transform(), {0.5f, 0.5f}, {-17, 0}, {20, 56}), kWhite, 8);
    Picture(Node("BarR", pause->transform(), {0.5f, 0.5f}, {17, 0}, {20, 56}), kWhite, 8);
    ButtonOn(pause, pauseLook)->onClick.AddListener([self] {
        if (self) self->OnRestartClicked();
    });

    // Kills (or points in endless rounds) and coins, under the pause button.
    GameObject* kills = Node("Kills", parent, {1, 1}, {-130, -200}, {210, 80});
    Picture(kills, kPanel, 30);
    Picture(Node("Icon", kills->transform(), {0, 0.5f}, {40, 0}, {52, 52}), Color::FromBytes(255, 90, 90), 0, true);
    HudText(Node("X", kills->transform(), {0, 0.5f}, {40, 2}, {52, 52}), "x", 40, kWhite);
    hud->KillText = ShrinkToFit(
        HudText(Node("KillText", kills->transform(), {0, 0.5f}, {138, 0}, {120, 70}), "0", 58, kWhite), 30);
    // Takes the same box as KillText, so only one of the two should be active at a time; the
    // points start hidden.
    hud->PointText = ShrinkToFit(
        HudText(Node("PointText", kills->transform(), {0, 0.5f}, {138, 0}, {120, 70}), "0", 58, kWhite), 30);
    hud->PointText->gameObject()->SetActive(false);

    GameObject* coins = Node("Coins", parent, {1, 1}, {-130, -292}, {210, 80});
    Picture(coins, kPanel, 30);
    Picture(Node("Icon", coins->transform(), {0, 0.5f}, {40, 0}, {52, 52}), kGold, 0, true);
    hud->CoinText = ShrinkToFit(
        HudText(Node("CoinText", coins->transform(), {0, 0.5f}, {138, 0}, {120, 70}), "0", 58, kWhite), 30);
}

// The sizes add up: rows of 312 with 14 on both sides give the 340 width, and five rows of 56,
// four gaps of 4 and 15 above and below take 326 of the 330 height. A further row or a taller one
// needs a taller board.
UIRanking* BuildBoard(Transform* parent) {
    GameObject* board = Node("Ranking", parent, {0, 1}, {190, -190}, {340, 330});
    Picture(board, kPanel, 30);
    auto* layout = board->AddComponent<ui::VerticalLayoutGroup>();
    layout->padding = {14, 14, 15, 15};
    layout->spacing = 4;
    auto* ranking = board->AddComponent<UIRanking>();
    for (int i = 0; i < 5; ++i) {
        GameObject* row = ui::CreateUIObject("Row" + std::to_string(i + 1), board->transform());
        ui::RectOf(row)->SetSizeDelta({312, 56});
        auto* r = row->AddComponent<UIPlayerRanking>();
        Color tone = i == 0 ? kGold : kWhite;
        HudText(Node("Place", row->transform(), {0, 0.5f}, {26, 0}, {44, 56}), std::to_string(i + 1), 40, tone);
        // Long names shrink to their column rather than run into the points.
        r->UI_Name = ShrinkToFit(HudText(Node("Name", row->transform(), {0, 0.5f}, {152, 0}, {134, 56}), "", 38,
                                         tone, ui::TextAnchor::MiddleLeft),
                                 22);
        r->UI_Point = ShrinkToFit(HudText(Node("Point", row->transform(), {1, 0.5f}, {-44, 0}, {80, 56}), "", 38,
                                          tone, ui::TextAnchor::MiddleRight),
                                  22);
        // Only the first row has a crown; in the other rows Crown stays unset. It lies between the
        // place number and the name, and starts hidden.
        if (i == 0) {
            GameObject* crown = Node("Crown", row->transform(), {0, 0.5f}, {66, 0}, {26, 20}, false);
            Picture(crown, kGold, 6);
            r->Crown = crown;
        }
        // Rows are added from first to last place, so index i holds place i + 1, matching the
        // number written in the row.
        ranking->listRanking.emplace_back(r);
    }
    return ranking;
}

void BuildOverlays(Transform* parent, UIGamePlay* hud) {
    hud->HitBulletEffect = Overlay("HitBulletEffect", parent, Color(1, 0.1f, 0.1f, 0.28f), "", kWhite);
    hud->InkOnCamera = Overlay("InkOnCamera", parent, Color(0.02f, 0.02f, 0.08f, 0.82f), "", kWhite);
    hud->BossAppear = Overlay("BossAppear", parent, Color(0.6f, 0, 0, 0.25f), "BOSS", Color::FromBytes(255, 70, 70));
    hud->goldenTimeAppear = Overlay("GoldenTimeAppear", parent, Color(1, 0.8f, 0.1f, 0.2f), "GOLDEN TIME", kGold);
    hud->WinGo = Overlay("WinGo", parent, Color(0.1f, 0.5f, 0.2f, 0.25f), "WIN", Color::FromBytes(120, 255, 140));
    hud->WinEndlessGo =
        Overlay("WinEndlessGo", parent, Color(0.1f, 0.5f, 0.2f, 0.25f), "ROUND CLEAR", Color::FromBytes(120, 255, 140));

    GameObject* begin = Overlay("EndlessBeginGo", parent, Color(0.02f, 0.1f, 0.3f, 0.3f), "ROUND", kWhite);
    auto* number = begin->AddComponent<UIEndlessBeginController>();
    number->ListNumber = DigitSprites();
    // The two digit places are 120 wide with centres 130 apart, which leaves a gap of 10. They get
    // no sprite here; ListNumber holds the ten to choose from.
    number->Imgx10 = Picture(Node("Imgx10", begin->transform(), {0.5f, 0.5f}, {-65, 0}, {120, 160}), kWhite);
    number->Imgx0 = Picture(Node("Imgx0", begin->transform(), {0.5f, 0.5f}, {65, 0}, {120, 160}), kWhite);
    hud->EndlessBeginGo = begin;
}

void BuildMinigamePanel(Transform* parent, UIGamePlay* hud) {
    GameObject* root = FullScreen("Minigame", parent, false);
    hud->minigameRoot = root;
    hud->minigameCanvasGroup = root->AddComponent<ui::CanvasGroup>();
    GameObject* fill = FullScreen("BlackFill", root->transform());
    Picture(fill, Color(0, 0, 0, 0.5f));
    hud->blackFill = fill;
    GameObject* panel = Node("Panel", root->transform(), {0.5f, 1}, {0, -420}, {760, 260});
    Picture(panel, kPanel, 40);
    hud->txtMinigameExplain =
        HudText(Node("Explain", panel->transform(), {0.5f, 1}, {0, -60}, {720, 80}), "", 44, kWhite);
    hud->txtMinigameTime =
        HudText(Node("Time", panel->transform(), {0.5f, 1}, {0, -140}, {300, 70}), "", 52, UIGamePlay::TimerYellow);
    // One icon per challenge, shown one at a time: souls, cursed fish, pearls, erasers.
    const Color questColors[] = {Color(0.7f, 0.85f, 1, 1), Color::FromBytes(160, 90, 220),
                                 Color(0.35f, 0.95f, 0.55f, 1), Color(1, 0.4f, 0.45f, 1)};
    // The bound must match the length of questColors. The icons share one spot at the bottom of
    // the panel, between the two counts, and their index in minigameQuestIcon follows the colour
    // order.
    for (int i = 0; i < 4; ++i) {
        GameObject* icon = Node("QuestIcon" + std::to_string(i + 1), panel->transform(), {0.5f, 0}, {0, 50}, {64, 64});
        Picture(icon, questColors[i], 0, true);
        hud->minigameQuestIcon.emplace_back(icon);
    }
    hud->txtMinigameQuestCount1 =
        HudText(Node("Count1", panel->transform(), {0, 0}, {90, 50}, {120, 60}), "", 44, kWhite);
    hud->txtMinigameQuestCount2 =
        HudText(Node("Count2", panel->transform(), {1, 0}, {-90, 50}, {120, 60}), "", 44, kWhite);
    // Built under parent rather than under root, so activating or hiding root does not affect it.
    hud->miniGameSecretJungleUIHandller = MiniGameSecretJungleUIHandller::Build(parent);
}

void BuildRevivePanels(Transform* parent, UIGamePlay* hud) {
    GameObject* charm = Node("UIReviveCharm", parent, {0.5f, 0.5f}, {0, 120}, {260, 260}, false);
    Picture(charm, Color::FromBytes(255, 120, 190, 235), 0, true);
    HudText(Node("Caption", charm->transform(), {0.5f, 0.5f}, {0, 0}, {260, 90}), "REVIVE", 52, kWhite);
    auto* revive = charm->AddComponent<UIReviveCharm>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "ReviveCharm";
    // Idle is the starting state. ShowState is taken from UIReviveCharm, so the state's name here
    // and the one used there cannot drift apart.
    controller->layers.push_back(
        {"Base", 1, {{"Idle", nullptr, 1, false}, {UIReviveCharm::ShowState, nullptr, 1, false}}, "Idle", {}});
    revive->animator = charm->AddComponent<engine::Animator>();
    revive->animator->SetController(controller);
    GameObject* add = Node("AddTime", charm->transform(), {0.5f, 0.5f}, {0, 0}, {240, 100}, false);
    HudText(add, "+10s", 80, Color::FromBytes(120, 255, 140));
    revive->addTime = add;
    // Needs BuildTopBar to have run; without the timer text, timeTarget stays unset.
    if (hud->TimeSurviveText) revive->timeTarget = hud->TimeSurviveText->gameObject();

    GameObject* timeout = Node("UITimeout", parent, {0.5f, 0.5f}, {0, 0}, {640, 520}, false);
    Picture(timeout, kPanel, 50);
    auto* countdown = timeout->AddComponent<UITimeout>();
    countdown->timeCounterText =
        HudText(Node("Count", timeout->transform(), {0.5f, 0.5f}, {0, 80}, {300, 200}), "6", 170, kWhite);
    // Hidden at first and kept in noGo, so the countdown can offer refusing later than buying; the
    // Buy button is visible with the panel from the start.
    GameObject* no = Node("No", timeout->transform(), {0.5f, 0}, {0, 80}, {240, 90}, false);
    ui::Image* noLook = Picture(no, Color(1, 1, 1, 0.2f), 30);
    HudText(no, "No", 50, kWhite);
    engine::Ref<UITimeout> self(countdown);
    ButtonOn(no, noLook)->onClick.AddListener([self] {
        if (self) self->OnNoClicked();
    });
    countdown->noGo = no;
    ui::Image* buyLook = Picture(Node("Buy", timeout->transform(), {0.5f, 0.5f}, {0, -60}, {300, 100}),
                                 Color::FromBytes(90, 235, 140), 30);
    HudText(buyLook->gameObject(), "Continue", 48, kWhite);
    ButtonOn(buyLook->gameObject(), buyLook)->onClick.AddListener([self] {
        if (self) self->OnBuyClicked();
    });
}

GameObject* Build(Transform* parent) {
    GameObject* root = ui::CreateUIObject("UIGamePlay", parent);
    root->AddComponent<ui::Canvas>()->SetSortingOrder(5);
    // Positions and sizes in this HUD are in units of a 1080 x 1920 screen, which the scaler fits
    // to the real one.
    root->AddComponent<ui::CanvasScaler>()->referenceResolution = {1080, 1920};
    auto* hud = root->AddComponent<UIGamePlay>();
    GameObject* safe = FullScreen("SafeArea", root->transform());
    safe->AddComponent<ui::SafeAreaFitter>();
    Transform* t = safe->transform();

    // Behind everything: a touch anywhere that no button takes steers with the current stick.
    GameObject* steer = FullScreen("SteerAnywhere", t);
    // A clear image lets the area catch touches unseen; it is made without Picture, which would
    // turn them off. The area must stay the first child: placed after the controls, it would lie
    // above the buttons and take their touches.
    steer->AddComponent<ui::Image>()->color = Color::clear();
    engine::Ref<UIGamePlay> owner(hud);
    // The stick is looked up at each touch-down and not stored, because controllerManager is only
    // set further down in BuildControls and the current stick can change during play. Until it is
    // set the result is null and the touch is ignored.
    steer->AddComponent<SteerAnywhere>()->Target = [owner]() -> FadingJoystick* {
        return owner && owner->controllerManager ? owner->controllerManager->JoystickInfo() : nullptr;
    };
    // Overlays come first so that the top bar, board and controls stay visible above their tints.
    BuildOverlays(t, hud);
    BuildTopBar(t, hud);
    BuildBoard(t);
    BuildControls(t, hud);
    // listWowEffect is not filled here. While it is empty, UpdateCombo shows nothing and, for any
    // combo other than 1, plays the sound numbered 2.
    hud->effectWow = FullScreen("EffectWow", t)->AddComponent<EffectWowController>();
    BuildMinigamePanel(t, hud);
    BuildRevivePanels(t, hud);
    return root;
}
} // namespace

namespace GamePlayHUD {
void RegisterTemplate() { engine::RegisterTemplate(TemplateName, Build); }
} // namespace GamePlayHUD
