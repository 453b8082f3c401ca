#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera/TouchCamera.h"
#include "engine/nav/NavGrid.h"
#include "modes/minigame/FishNodes.h"
#include "modes/minigame5/GameController.h"

namespace MiniGame {

// The rocks of a mini-game 6 map: what the player's path goes around.
class MiniGame6Map : public engine::Component {
public:
    std::vector<engine::Rect> rocks; // world rectangles
    bool WantsUpdates() const override { return false; }
};

// Lays a mini-game 6 level out: its map, its fish and tokens where the level puts them, player and boss.
class MiniGame6LevelGenerator : public engine::Component {
public:
    std::string nodePrefab = "mg_fish_node";
    std::string x2Prefab = "mg_x2";
    std::string coinPrefab = "mg6_coin";
    PlayerNode* playerNode = nullptr;
    engine::Transform* bossNode = nullptr;
    engine::TouchCamera* touchCamera = nullptr;
    // The player's path-finding agent gets a grid over the camera bounds around the map's rocks.
    engine::NavAgent* playerAgent = nullptr;
    static constexpr float kCellSize = 0.5f, kAgentRadius = 0.5f;
    // Design scenes only.
    engine::Transform* mapRoot = nullptr;
    std::vector<std::string> decorPrefabs; // templates; a decor record names one by its template name
    MiniGameLeveConfig* miniGameLeveConfig = nullptr;

    bool WantsUpdates() const override { return false; }
    void Init(const MiniGameLeveConfig::MiniGame6LevelConfig& level, bool decorOnly);
    // Design: clears `mapRoot` and lays out the first level's decor only.
    void Preview();
    // Design: a copy of the record's decor template under `mapRoot`; false (logged) when none matches.
    bool CreateDecor(const MiniGameLeveConfig::MiniGame6NodeData& record);
    const std::vector<engine::Ref<FishNode>>& ActiveNodes() const { return activeNodes_; }
    MiniGame6Map* map() const { return map_.get(); }
    std::shared_ptr<const engine::NavGrid> grid() const { return grid_; }

private:
    std::vector<engine::Ref<FishNode>> activeNodes_;
    engine::Ref<MiniGame6Map> map_;
    std::shared_ptr<const engine::NavGrid> grid_;
};

// Mini-game 6: a free map under the touch camera; tap a fish, swim there around the rocks, beat the boss.
// It fights as mini-game 5 does, so it is one, and so also the nodes' host.
class MiniGame6Controller : public GameController {
public:
    static inline const std::string TUT_KEY = "Minigame6_tut";
    // The scene's controller; empty once it is destroyed.
    static inline engine::Ref<MiniGame6Controller> Instance;

    MiniGame6LevelGenerator* levelGenerator = nullptr; // (the mini-game 5 generator stays unset)
    MiniGamePlayerAI* aiPlayer = nullptr;
    engine::TouchCamera* touchCamera = nullptr;
    engine::GameObject* zoomOutTutorial = nullptr;
    engine::GameObject* eatTutorial = nullptr;
    // The zoom the tutorial asks for.
    static constexpr float kZoomOutSize = 20.f;

    bool InTutorial() const { return inTutorial_; }
    const MiniGameLeveConfig::MiniGame6LevelConfig* CurrentLevel6() const { return current6_ ? &*current6_ : nullptr; }

    void Awake() override;
    void OnDestroy() override;
    engine::Routine Init() override;
    void PlayerClick();
    void MoveCameraFollowPlayer() override;
    void OnWin() override;
    void OnLose(float delay) override;
    void OnReplayClicked() override;

protected:
    bool TakenAtOnce(const FishNode* target) const override { return target->IsBonus() || target->IsCoin(); }
    void OnBossBeaten() override;
    void OnPointsChanged() override;

private:
    engine::Routine TutorialRoutine();
    void CameraTo(engine::Vector3 to, float duration);
    void ZoomTo(float size, float duration);
    void SetTouch(bool on);

    std::optional<MiniGameLeveConfig::MiniGame6LevelConfig> current6_;
    bool inTutorial_ = false;
};

} // namespace MiniGame
