/*
 * Assembles the scene object by object and wires the pieces together by raw pointers: the
 * controller gets the configs, camera, player, boss, generator, effects and panels, while the
 * generator gets the player and the boss transform. No level is laid out here, so the caller
 * receives a controller that still has to run its own start-up.
 */
#include "modes/minigame5/MiniGameScene.h"

#include "data/config/GameConfigManager.h"
#include "engine/render/Camera.h"
#include "modes/minigame/MiniGameKit.h"

using namespace engine;

namespace MiniGame {

GameController* BuildMiniGame5Scene() {
    RegisterMiniGameTemplates();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 10;
    cam->backgroundColor = Color(0.09f, 0.36f, 0.55f, 1);
    camGo->transform()->SetPosition({0, 0, -10});

    GameObject* root = GameObject::Create("MiniGame");
    auto* controller = root->AddComponent<GameController>();
    auto* config = GameConfigManager::Instance();
    // Both configs stay null without a config manager, so code reading them has to check first, as
    // the boss set-up below does.
    controller->miniGameLeveConfig = config ? &config->MiniGameLeveConfig : nullptr;
    controller->fishAssetsConfig = config ? &config->FishAssetsConfig : nullptr;
    controller->mainCamera = cam;

    auto* generator = GameObject::Create("LevelGenerator", root->transform())->AddComponent<LevelGenerator>();
    generator->spacing = {3.f, 3};
    generator->startPoint = GameObject::Create("StartPoint", generator->transform())->transform();
    // The same point as the player's spawn position below; change the two together.
    generator->startPoint->SetPosition({-6.5f, 0, 0});
    generator->nodeParent = GameObject::Create("Nodes", generator->transform())->transform();

    auto* player = Instantiate("mg_player", {-6.5f, 0, 0}, 0)->GetComponent<PlayerNode>();
    player->gameObject()->name = "Player";
    auto* boss = Instantiate("mg_boss", {0, 0, 0}, 0)->GetComponent<BossNode>();
    boss->gameObject()->name = "Boss";
    generator->playerNode = player;
    generator->bossNode = boss->transform();
    controller->player = player;
    controller->boss = boss;
    controller->levelGenerator = generator;
    // The boss is drawn as a big fish body of its own.
    if (auto* assets = controller->fishAssetsConfig)
        if (!assets->FishAssets.empty()) {
            // The host is set before the boss is initialised. The boss takes the last fish asset
            // with 0 points and index 0, and the emptiness check matters because back() on an
            // empty vector is undefined.
            NodeHost.Reset(controller);
            boss->Init(assets->FishAssets.back().Id, 0, 0);
            boss->gameObject()->SetActive(true);
        }

    controller->fightEffect = Instantiate("mg_fight_effect");
    controller->fightEffect->SetActive(false);
    controller->boneEffect = Instantiate("mg_bone_effect");
    MiniGameUI ui = BuildMiniGameUI(controller, player);
    controller->winUI = ui.winUI;
    controller->gameOverUI = ui.gameOverUI;
    return controller;
}

} // namespace MiniGame
