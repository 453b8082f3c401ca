#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "modes/minigame/FishNodes.h"
#include "modes/minigame/GameControllerBase.h"

namespace MiniGame {

// Pointer events of the full-screen drag area, handed to the player node.
class PlayerDragArea : public engine::Component,
                       public engine::ui::IBeginDragHandler,
                       public engine::ui::IDragHandler,
                       public engine::ui::IEndDragHandler {
public:
    engine::Ref<PlayerNode> player;
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;
};

// Hands the trigger contacts of an object to a callback (the aim line's end point).
class TriggerRelay : public engine::Component {
public:
    std::function<void(engine::Collider2D*)> onEnter;
    void OnTriggerEnter2D(engine::Collider2D* other) override {
        if (onEnter) onEnter(other);
    }
};

// Registers the world templates: "mg_fish_node", "mg_multiplier", "mg_coin", "mg_boss", "mg_player", "mg_x2",
// "mg_fight_effect", "mg_bone_effect". Safe to call again.
void RegisterMiniGameTemplates();

// The scene's screen canvas with the win and lose panels (the lose panel's buttons are named after
// the controller's actions) and, when `player` is given, the full-screen drag area behind them.
struct MiniGameUI {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* winUI = nullptr;
    engine::GameObject* gameOverUI = nullptr;
    PlayerDragArea* dragArea = nullptr;
};
MiniGameUI BuildMiniGameUI(GameControllerBase* controller, PlayerNode* player,
                           const std::string& loseKey = "MINIGAME_LOSE");

} // namespace MiniGame
