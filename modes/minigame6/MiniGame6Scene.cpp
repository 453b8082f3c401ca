/*
 * Builds the whole scene in code and returns its controller. Templates are registered by name
 * first, since the player, boss and effects are then instantiated by name. The camera and the
 * controller come next; generator, player, path-finding agent, boss, effects and panels follow and
 * are linked through plain pointers. The map and coin templates are only functions here, which
 * build their objects when called with a parent. The helpers paint coloured sprites with fixed
 * sorting orders, from -20 for the water up to 30 for the hint's finger.
 */
#include "modes/minigame6/MiniGame6Scene.h"

#include "data/config/GameConfigManager.h"
#include "engine/anim/Tween.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Camera.h"
#include "modes/minigame/MiniGameKit.h"
#include "screens/common/ScreenKit.h"
#include "services/localization/LocalizedEvents.h"

using namespace engine;

namespace MiniGame {

namespace {

// The position is relative to the parent; a sprite with a higher order is drawn in front.
SpriteRenderer* Paint(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Color color,
                      int order, Vector3 at = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->SetColor(color);
    r->sortingOrder = order;
    return r;
}

// A sandy map over `bounds` with its rocks, each listed for the path finding.
GameObject* BuildMap(Transform* parent, const std::string& name, Rect bounds, const std::vector<Rect>& rocks,
                     const std::vector<Vector2>& weeds) {
    GameObject* root = GameObject::Create(name, parent);
    auto* map = root->AddComponent<MiniGame6Map>();
    const Vector2 c = bounds.center();
    // The water reaches 30 past each side of the bounds: the first map is 26 by 16, so its water
    // is 86 by 76.
    Paint(root->transform(), "Water", Sprite::RoundedRect(bounds.width + 60, bounds.height + 60, 1.f),
          Color(0.1f, 0.42f, 0.6f), -20, {c.x, c.y, 0});
    // Centred 10 below the lower bound and 24 high: with yMin at -8 the sand runs from -30 to -6,
    // so the weeds at about -6.5 stand in it.
    Paint(root->transform(), "Sand", Sprite::RoundedRect(bounds.width + 60, 24, 1.f), Color(0.86f, 0.76f, 0.52f), -19,
          {c.x, bounds.yMin() - 10.f, 0});
    for (size_t i = 0; i < rocks.size(); ++i) {
        const Rect& r = rocks[i];
        const Vector2 m = r.center();
        Transform* rock = GameObject::Create("Rock_" + std::to_string(i + 1), root->transform())->transform();
        rock->SetLocalPosition({m.x, m.y, 0});
        Paint(rock, "Edge", Sprite::RoundedRect(r.width, r.height, 0.5f), Color(0.42f, 0.38f, 0.36f), -10);
        // Taking 0.35 off both sizes leaves an edge 0.175 wide all round: a 1.6 by 4.5 rock gets a
        // 1.25 by 4.15 face.
        Paint(rock, "Face", Sprite::RoundedRect(r.width - 0.35f, r.height - 0.35f, 0.4f), Color(0.32f, 0.3f, 0.3f), -9);
        // The full rectangle is listed, not the smaller face, in the same local coordinates the
        // rock is placed with.
        map->rocks.push_back(r);
    }
    for (size_t i = 0; i < weeds.size(); ++i) {
        auto* weed = Paint(root->transform(), "Weed_" + std::to_string(i + 1), Sprite::RoundedRect(0.35f, 2.4f, 0.17f),
                           Color(0.25f, 0.65f, 0.35f, 0.85f), -15, {weeds[i].x, weeds[i].y, 0});
        // Each weed takes 0.2 longer than the one before, from 1.6 up to 2.2 for the fourth, so
        // they do not sway in step.
        Tween::LocalRotate(weed->transform(), 8, 1.6f + 0.2f * static_cast<float>(i))
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    return root;
}

void RegisterMiniGame6Templates() {
    // Both maps put a rock between the last fish and the boss, so the way there bends.
    RegisterTemplate("mg6_map_1", [](Transform* parent) {
        return BuildMap(parent, "mg6_map_1", Rect::MinMaxRect(-5, -8, 21, 8),
                        {Rect::MinMaxRect(11.2f, -2.f, 12.8f, 2.5f), Rect::MinMaxRect(4.5f, 4.5f, 8.f, 6.5f)},
                        {{-3, -6.5f}, {5, -6.8f}, {13, -6.6f}, {19, -6.4f}});
    });
    RegisterTemplate("mg6_map_2", [](Transform* parent) {
        return BuildMap(parent, "mg6_map_2", Rect::MinMaxRect(-5, -8, 24, 8),
                        {Rect::MinMaxRect(14.2f, -2.f, 15.8f, 3.f), Rect::MinMaxRect(6.5f, -6.5f, 10.f, -4.5f)},
                        {{-3, -6.5f}, {4, -6.8f}, {12, -6.6f}, {21, -6.4f}});
    });
    RegisterTemplate("mg6_coin", [](Transform* parent) {
        GameObject* go = GameObject::Create("Coin", parent);
        Paint(go->transform(), "Rim", Sprite::Circle(1.5f), Color(0.85f, 0.6f, 0.1f), 5);
        Paint(go->transform(), "Face", Sprite::Circle(1.2f), Color(1.f, 0.84f, 0.2f), 6);
        GameObject* label = GameObject::Create("Label", go->transform());
        auto* text = label->AddComponent<TextMesh>();
        text->fontSize = 10;
        text->characterSize = 0.9f;
        text->sortingOrder = 21;
        text->SetColor(Color(0.4f, 0.25f, 0.05f));
        label->AddComponent<Korvalkit::Services::LocalizedTMPFontEvent>()->text.Reset(text); // the language's face
        return go;
    });
}

// A ring pulsing around the fish the tutorial points at.
GameObject* MakeEatHint(Transform* parent) {
    GameObject* go = GameObject::Create("EatTutorial", parent);
    auto* ring = Paint(go->transform(), "Ring", Sprite::Circle(3.f), Color(1, 1, 1, 0.3f), 18);
    Paint(go->transform(), "Finger", Sprite::Circle(0.8f), Color(1, 1, 1, 0.9f), 30, {0.9f, -0.9f, 0});
    // Only the ring is scaled; the finger is its sibling and keeps its size.
    Tween::Scale(ring->transform(), 1.25f, 0.6f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    go->SetActive(false);
    return go;
}

} // namespace

MiniGame6Controller* BuildMiniGame6Scene() {
    RegisterMiniGameTemplates();
    RegisterMiniGame6Templates();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 10;
    cam->backgroundColor = Color(0.05f, 0.28f, 0.42f, 1);
    camGo->transform()->SetPosition({0, 0, -10});
    auto* touch = camGo->AddComponent<TouchCamera>();
    touch->minZoom = 6;
    // Off from the start: the player cannot drag or zoom the view until this is enabled.
    touch->SetEnabled(false);

    GameObject* root = GameObject::Create("MiniGame6");
    auto* controller = root->AddComponent<MiniGame6Controller>();
    auto* config = GameConfigManager::Instance();
    // Points into the config manager's own data, not a copy; null when there is no manager.
    controller->miniGameLeveConfig = config ? &config->MiniGameLeveConfig : nullptr;
    controller->fishAssetsConfig = config ? &config->FishAssetsConfig : nullptr;
    controller->mainCamera = cam;
    controller->touchCamera = touch;

    auto* generator = GameObject::Create("LevelGenerator", root->transform())->AddComponent<MiniGame6LevelGenerator>();
    generator->touchCamera = touch;
    controller->levelGenerator = generator;

    auto* player = Instantiate("mg_player", {0, 0, 0}, 0)->GetComponent<PlayerNode>();
    player->gameObject()->name = "Player";
    player->tapToEat = true;
    player->AIMove = true;
    player->subRotation = 0; // our bodies face +x, as the agent's heading does
    // The agent is an object of its own beside the player, and the player and the controller share
    // the one AI component on it.
    GameObject* agentGo = GameObject::Create("PlayerAgent", root->transform());
    auto* agent = agentGo->AddComponent<NavAgent>();
    agent->mover.maxSpeed = 7;
    agent->SetCanMove(false);
    player->aiPlayer = agentGo->AddComponent<MiniGamePlayerAI>();
    generator->playerAgent = agent;
    controller->aiPlayer = player->aiPlayer;
    // The callbacks hold a Ref and test it, so a click after the controller is gone does nothing
    // and the tutorial counts as not running.
    Ref<MiniGame6Controller> owner(controller);
    player->inTutorial = [owner] { return owner && owner->InTutorial(); };
    player->onPlayerClick = [owner](FishNode*) {
        if (owner) owner->PlayerClick();
    };
    auto* boss = Instantiate("mg_boss", {0, 0, 0}, 0)->GetComponent<BossNode>();
    boss->gameObject()->name = "Boss";
    generator->playerNode = player;
    generator->bossNode = boss->transform();
    // The boss is drawn as a big fish body of its own (boss ids have no fish asset).
    if (auto* assets = controller->fishAssetsConfig)
        if (!assets->FishAssets.empty()) {
            NodeHost.Reset(controller);
            boss->Init(assets->FishAssets.back().Id, 0, 0);
            boss->gameObject()->SetActive(true);
        }
    controller->player = player;
    controller->boss = boss;

    controller->fightEffect = Instantiate("mg_fight_effect");
    controller->fightEffect->SetActive(false);
    controller->boneEffect = Instantiate("mg_bone_effect");
    controller->eatTutorial = MakeEatHint(root->transform());
    MiniGameUI ui = BuildMiniGameUI(controller, nullptr);
    controller->winUI = ui.winUI;
    controller->gameOverUI = ui.gameOverUI;
    auto* hint = ScreenKit::Label(ui.canvas->transform(), "ZoomOutTutorial", {0, 700}, {960, 140}, 60, Color::white(),
                                  "MINIGAME6_ZOOM_OUT");
    controller->zoomOutTutorial = hint->gameObject();
    // First among the canvas children, so the panels built before it are drawn over it.
    controller->zoomOutTutorial->transform()->SetAsFirstSibling();
    controller->zoomOutTutorial->SetActive(false);
    return controller;
}

} // namespace MiniGame
