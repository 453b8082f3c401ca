#pragma once
#include <vector>

#include "modes/minigame/FishNodes.h"
#include "modes/minigame/GameControllerBase.h"

namespace MiniGame {

// Lays a mini-game 5 level out as columns of nodes, left to right, with the boss after the last one.
class LevelGenerator : public engine::Component {
public:
    engine::Vector2 spacing{1, 1};
    engine::Transform* startPoint = nullptr;
    engine::Transform* nodeParent = nullptr;
    std::string nodePrefab = "mg_fish_node";
    std::string x2Prefab = "mg_x2";
    PlayerNode* playerNode = nullptr;
    engine::Transform* bossNode = nullptr;

    void Init(const MiniGameLeveConfig::LevelConfig& level);
    const std::vector<engine::Ref<FishNode>>& ActiveNodes() const { return activeNodes_; }

private:
    std::vector<engine::Ref<FishNode>> activeNodes_;
};

// Mini-game 5: columns of numbered fish, an aim line, the boss at the end.
class GameController : public GameControllerBase {
public:
    // The scene's controller, also the node host of "MiniGame6". A weak handle: empty after a scene change.
    static inline engine::Ref<GameController> Instance;

    PlayerNode* player = nullptr;
    BossNode* boss = nullptr;
    LevelGenerator* levelGenerator = nullptr;
    // False: only the node host (scene "MiniGame6"), no level is played.
    bool playsLevel = true;

    void Awake() override;
    void Start() override;
    engine::Routine Init() override;
    void OnWin() override;
    void OnLose(float delay) override;
    void OnReplayClicked() override;
    virtual void MoveCameraFollowPlayer();

    const MiniGameLeveConfig::LevelConfig* CurrentLevel() const { return current_ ? &*current_ : nullptr; }
    int LastPlayerColumnIndex() const { return lastPlayerColumnIndex_; }
    float defaultOrthographicSize = 10;

protected:
    // The fight shared with mini-game 6, which overrides what differs.
    void OnStartFighting(FishNode* target);
    void OnPlayerPointChanged(FishNode* node);
    void HookPlayer();
    // Recolours every generated node and the boss for the player's points.
    void RefreshLabels(const std::vector<engine::Ref<FishNode>>& nodes);
    // Tokens taken at once, without a fight.
    virtual bool TakenAtOnce(const FishNode* target) const { return target->IsBonus(); }
    virtual void OnBossBeaten();
    virtual void OnPointsChanged();

    int lastPlayerColumnIndex_ = 0;

private:
    void Resolve(FishNode* target, bool won);
    bool OnUnlockProgression();

    std::optional<MiniGameLeveConfig::LevelConfig> current_;
    int fightHook_ = -1, pointHook_ = -1;
};

} // namespace MiniGame
