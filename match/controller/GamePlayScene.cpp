/*
 * Assembles the match scene in code: Build first sets the layer rules and registers the templates,
 * then creates the controller and the objects around it, and last the pools. The helper functions
 * each make one branch of the scene, and Build or BuildHud stores the results in the controller's
 * fields, which is how the parts find each other. The order matters, because objects and pools
 * made later use templates registered earlier. The player is either a snake made from a template
 * or a fish put together here, and the tutorials receive the stick builder as a function.
 */
#include "match/controller/GamePlayScene.h"

#include "data/config/GameConfigManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "match/MatchPools.h"
#include "match/arena/CameraController.h"
#include "match/arena/EnvironmentTemplates.h"
#include "match/bosses/BossTemplates.h"
#include "match/bots/BotManager.h"
#include "match/bots/BotTemplate.h"
#include "engine/core/Debug.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "match/controller/TimeManager.h"
#include "match/controller/UIName.h"
#include "match/fish/view/FishRenderer.h"
#include "match/goldenfish/GoldenFishTemplates.h"
#include "match/hud/FadingJoystick.h"
#include "match/hud/GamePlayHUD.h"
#include "match/hud/HudPanels.h"
#include "match/hud/UIGamePlay.h"
#include "match/hud/UIRanking.h"
#include "match/pickups/Collectable.h"
#include "match/skills/MinifishBehavior.h"
#include "match/minigame/MiniGameSecretJungleHandller.h"
#include "match/tutorial/UITutorial.h"
#include "match/tutorial/UITutorialGoldenFish.h"
#include "match/tutorial/UITutorialSecretJungle.h"
#include "match/skills/SkillObjects.h"
#include "match/player/PlayerController.h"
#include "match/player/PointFloating.h"

using engine::Color;
using engine::GameObject;

namespace {
constexpr float kDetectionRadius = 0.8f;

CameraController* BuildCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    // The fish are placed at z 0, so -10 keeps the camera off their plane; the view is
    // orthographic, so the distance does not change their size.
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = CameraController::DefaultSize;
    cam->backgroundColor = Color::FromBytes(14, 52, 104);
    return go->AddComponent<CameraController>();
}

// A snake match takes its player from the template and returns it as it comes, without
// AddPlayerParts. If the template is not registered, the usual fish is built silently; if it is
// registered but yields no PlayerController, an error is logged first. Both paths set `isPlayer`,
// and both put the player under the controller.
PlayerController* BuildPlayer(GameObject* controller) {
    bool snakeMatch = GameService::IsInstanceValid() && GameService::Instance()->SnakeMatch();
    if (snakeMatch && engine::HasTemplate(GamePlayScene::SnakePlayerTemplate)) {
        GameObject* snake = engine::Instantiate(GamePlayScene::SnakePlayerTemplate, controller->transform());
        if (snake) snake->SetActive(true);
        if (auto* player = snake ? snake->GetComponent<PlayerController>() : nullptr) {
            player->isPlayer = true;
            return player;
        }
        engine::Debug::LogError("[GamePlayScene] the snake player's template gave no player; the usual fish plays");
    }
    GameObject* go = GameObject::Create("Player", controller->transform());
    go->tag = "Player";
    auto* player = go->AddComponent<PlayerController>();
    player->isPlayer = true; // what the pick-up rules ask: coins, chests and challenge items count for it
    GamePlayScene::AddPlayerParts(go);
    return player;
}

UIName* BuildNameCanvas(engine::Camera* camera) {
    GameObject* go = engine::ui::CreateUIObject("UIName");
    go->AddComponent<engine::ui::Canvas>()->SetSortingOrder(1);
    auto* names = go->AddComponent<UIName>();
    names->UICamera = camera;
    return names;
}

// The HUD template, its companions handed to the controller.
void BuildHud(GamePlayManager* controller) {
    // Registered only when absent, so building the scene again reuses the template.
    if (!engine::HasTemplate(GamePlayHUD::TemplateName)) GamePlayHUD::RegisterTemplate();
    GameObject* hudGo = engine::Instantiate(GamePlayHUD::TemplateName);
    auto* hud = hudGo ? hudGo->GetComponent<UIGamePlay>() : nullptr;
    // Without a HUD the controller's HUD fields keep their values and Build goes on, so code that
    // uses them must allow for null.
    if (!hud) return;
    controller->UIGame = hud;
    controller->EffectWow = hud->effectWow;
    controller->UIRanking = hudGo->GetComponentInChildren<UIRanking>(true);
    controller->UITimeout = hudGo->GetComponentInChildren<UITimeout>(true);
    controller->uiReviveCharm = hudGo->GetComponentInChildren<UIReviveCharm>(true);
}

// A round UI picture from the procedural world circle (a flat square without a render device).
engine::ui::SpritePtr RoundSprite() {
    auto sprite = std::make_shared<engine::ui::Sprite>();
    sprite->name = "stick_round";
    sprite->texture = engine::Sprite::Circle(1)->texture();
    return sprite;
}

// The stick covers the whole screen: a touch anywhere brings the ring under the finger.
FadingJoystick* BuildStick(engine::Transform* parent) {
    GameObject* area = engine::ui::CreateUIObject("Joystick", parent);
    engine::ui::RectOf(area)->Stretch();
    // Invisible, but still the touch target: the ring and the knob switch `raycastTarget` off, so
    // a touch on them falls through to this object, which carries the stick.
    area->AddComponent<engine::ui::Image>()->color = Color::clear();
    GameObject* ring = engine::ui::CreateUIObject("Background", area->transform());
    engine::ui::RectOf(ring)->SetSizeDelta({320, 320});
    engine::ui::RectOf(ring)->SetAnchoredPosition({0, -620});
    auto* ringImage = ring->AddComponent<engine::ui::Image>();
    ringImage->sprite = RoundSprite();
    ringImage->color = Color(1, 1, 1, 0.35f);
    ringImage->raycastTarget = false;
    // A child of the ring, so it moves along when the ring jumps to the finger.
    GameObject* knob = engine::ui::CreateUIObject("Handle", ring->transform());
    engine::ui::RectOf(knob)->SetSizeDelta({130, 130});
    auto* knobImage = knob->AddComponent<engine::ui::Image>();
    knobImage->sprite = RoundSprite();
    knobImage->color = Color(1, 1, 1, 0.85f);
    knobImage->raycastTarget = false;

    auto* stick = area->AddComponent<FadingJoystick>();
    stick->background = engine::ui::RectOf(ring);
    stick->handle = engine::ui::RectOf(knob);
    stick->PercentFade = 0.35f;
    stick->handleRange = 0.8f;
    return stick;
}

} // namespace

namespace GamePlayScene {
void AddPlayerParts(GameObject* go) {
    FishRenderer::AddTo(go);
    // What bots look for: a trigger around the fish, moving with the fish's own body.
    GameObject* detect = GameObject::Create("Detection", go->transform());
    detect->tag = "Player";
    detect->layer = engine::LayerMask::NameToLayer("Player");
    auto* circle = detect->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(kDetectionRadius);
    circle->SetIsTrigger(true);
}

// Writes the collision rows for all 32 layers. For "Trail", another trail or a fish layer is
// ignored, while "TrailHead" and "Collectable" stay on; for "TrailHead", only its own layer is
// ignored. Layer pairs without either of the two are left untouched.
void SetSnakeCollisionRows() {
    int trail = engine::LayerMask::NameToLayer("Trail"), head = engine::LayerMask::NameToLayer("TrailHead");
    int pickups = engine::LayerMask::NameToLayer("Collectable");
    // A negative index means that the layer is not defined; the rows are then left alone instead
    // of being written with a bad index.
    if (trail < 0 || head < 0) return;
    for (int other = 0; other < 32; ++other) {
        engine::Physics2D::IgnoreLayerCollision(trail, other, other != head && other != pickups);
        engine::Physics2D::IgnoreLayerCollision(head, other, other == head);
    }
    // The row of "Trail" above wrote its meeting with "TrailHead" too; set it last.
    engine::Physics2D::IgnoreLayerCollision(trail, head, false);
}

// Expects GameConfigManager to be loaded, since the mini fish templates are made from its data.
// Registration comes before any object is created, so that whatever wakes during the build can
// already instantiate by name.
void Build() {
    SetSnakeCollisionRows();
    EnvironmentTemplates::Register();
    Collectable::RegisterTemplates();
    SkillObjects::RegisterTemplates();
    BotTemplate::Register();
    BossTemplates::Register();
    GoldenFishTemplates::RegisterAll();
    MinifishBehavior::RegisterTemplates(GameConfigManager::Instance()->FishDataConfig.MiniFishDatas);

    GameObject* controllerGo = GameObject::Create("GamePlayManager");
    auto* controller = controllerGo->AddComponent<GamePlayManager>();
    GameObject::Create("BotManager")->AddComponent<BotManager>(); // after the controller: it subscribes on enable
    GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    CameraController* camera = BuildCamera();
    controller->Player = BuildPlayer(controllerGo);
    controller->PlayerPointWhenKill = PointFloating::Create(controllerGo->transform());
    // Uses the camera the controller component has already found, or looks it up on the same
    // object when that reference is still empty.
    controller->UIName =
        BuildNameCanvas(camera->mCamera ? camera->mCamera.get() : camera->GetComponent<engine::Camera>());
    BuildHud(controller);
    // The builder is passed, not a finished stick, so each tutorial can create its own under a
    // parent it chooses.
    controller->firstGameplayTutorial = UITutorial::Build(BuildStick);
    controller->goldenFishTutorial = UITutorialGoldenFish::Build(BuildStick);
    UITutorialSecretJungle::RegisterMaskTemplate();
    controller->secretJungleTutorial = UITutorialSecretJungle::Build();
    MiniGameSecretJungleHandller::RegisterTemplate();
    // The name must be registered, as the line above does; otherwise TemplateId answers "" and the
    // event never starts.
    controller->miniGameHandllers_prefab = {MiniGameSecretJungleHandller::TemplateName};
    MatchPools::Ensure();
    // Reads the same MiniFishDatas as the registration at the top, so every pool has its template.
    MinifishBehavior::EnsurePools(GameConfigManager::Instance()->FishDataConfig.MiniFishDatas);
}
} // namespace GamePlayScene
