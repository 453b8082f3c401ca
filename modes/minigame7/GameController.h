#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "match/fish/view/FishBody.h"
#include "modes/minigame/GameControllerBase.h"
#include "modes/minigame7/Line.h"

// An obstacle that loses the level when the fish touches it.
class Spike : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
};

namespace MiniGame7 {

// Two leaves closing a step; opened, they swing away and the fish has a while to pass.
class Gate : public engine::Component {
public:
    std::function<void(engine::Collider2D*, Gate*)> OnTriggerCallback;
    int step = 1; // the step this gate leads out of, counted from 1
    engine::Rigidbody2D* left = nullptr;
    engine::Rigidbody2D* right = nullptr;

    bool WantsUpdates() const override { return false; }
    void Init();
    void Open();
    // The gate's trigger area reports each collider here.
    void OnTrigger(engine::Collider2D* other);
};

// The rolling fish.
class Player : public engine::Component {
public:
    engine::Transform* fishBodyParent = nullptr;
    engine::Rigidbody2D* playerRigidbody = nullptr;
    engine::Ref<FishBody> fishBody;

    bool WantsUpdates() const override { return false; }
    void Init(const std::string& assetId);
    void OnCollisionEnter2D(engine::Collision2D* collision) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

class Bomb : public engine::Component {
public:
    engine::GameObject* explosion = nullptr;
    engine::GameObject* bombRenderer = nullptr;

    void Start() override;
    void DoExplode();
};

class Reward : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
};

class Tutorial : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
};

// Mini-game 7: draw ramps between hinge points, open each step's gate, roll the fish to the reward.
class GameController : public MiniGame::GameControllerBase {
public:
    struct StepInfo {
        engine::Transform* cameraPostion = nullptr;
        std::vector<HingePoint*> points;
        Gate* gate = nullptr;
        int numberOfLines = 1;
        void DoInit();
    };

    // The scene's controller. A weak handle: empty after a scene change.
    static inline engine::Ref<GameController> Instance;

    Player* player = nullptr;
    engine::Transform* startPosition = nullptr;
    engine::Transform* cameraTransform = nullptr;
    std::vector<engine::Camera*> cameras;
    std::vector<Gate*> gates;
    std::vector<HingePoint*> points;
    std::vector<StepInfo> stepInfo;
    LineDrawer* lineDrawer = nullptr;
    engine::GameObject* winEffect = nullptr;
    engine::Transform* winPoint = nullptr;
    engine::GameObject* tutorial = nullptr;

    static constexpr float kEndTimeout = 10.f;

    void Awake() override;
    void Update() override;
    engine::Routine Init() override;
    void OnWin() override;
    void OnLose(float delay) override;
    void OnReplayClicked() override;

    void GoToStep(int step);
    void OpenGate();
    void OnPlayerEnter(engine::Collider2D* other, Gate* gate);
    void OnLineDrawn(Line* line);
    void MoveCameraFollowPlayer();

    const MiniGameLeveConfig::MiniGame7LevelConfig* CurrentLevel() const { return current_ ? &*current_ : nullptr; }
    int CurrentStep() const { return currentStep_; }
    int CurrentLineCount() const { return currentLineCount_; }
    bool ShouldCount() const { return shouldCount_; }
    float EndTimeout() const { return endTimeout_; }

private:
    int StepCount() const { return static_cast<int>(stepInfo.size()); }
    // A delayed step of play: it acts only while the level is still being played.
    void WhilePlaying(float delay, std::function<void(GameController*)> act);

    std::optional<MiniGameLeveConfig::MiniGame7LevelConfig> current_;
    int currentStep_ = 0;
    int currentLineCount_ = 0;
    bool shouldCount_ = false;
    float endTimeout_ = 0;
};

} // namespace MiniGame7
