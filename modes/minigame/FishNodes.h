#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/config/MiniGameLeveConfig.h"
#include "engine/anim/Animation.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Renderers.h"
#include "match/fish/FishState.h"
#include "match/fish/view/FishBody.h"
#include "modes/minigame/GameControllerBase.h"

namespace MiniGame {

// The scene's node host: the controller whose fish assets and camera every node uses (a mini-game 5
// controller in both node scenes). A weak handle, so it reads empty after a scene change.
inline engine::Ref<GameControllerBase> NodeHost;

// A new body of the asset under `parent` (local pose reset, initialised, shown). Null without an asset;
// a template without FishBody is logged with the owner's name.
FishBody* AttachFishBody(FishAssetsConfig* assets, const std::string& assetId, engine::Transform* parent,
                         const std::string& ownerName);

// "N0" of a point value, then a colour tag against the player's points (a tie is green).
std::string NodeLabel(float points, bool isPlayer, float playerPoints);

// A numbered fish (or token) of mini-games 5 and 6.
class FishNode : public engine::Component {
public:
    using NodeData = MiniGameLeveConfig::FishNodeData;
    engine::Event<FishNode*> OnPointChanged;
    engine::TextMesh* pointText = nullptr;
    engine::Transform* fishBodyParent = nullptr;
    engine::Transform* front = nullptr;
    bool isBoss = false;
    bool isPlayer = false;
    engine::Ref<FishBody> fishBody;

    const NodeData* FishNodeData() const { return data_ ? &*data_ : nullptr; }
    void SetFishNodeData(const NodeData& data) { data_ = data; }
    float Point() const { return curPoint_; }
    void SetPoint(float value);
    int ColumnIndex() const { return columnIndex_; }
    void SetColumnIndex(int c) { columnIndex_ = c; }
    bool IsBonus() const { return data_ && data_->type == NodeData::Type::MULTIPLY; }
    bool IsCoin() const { return data_ && data_->type == NodeData::Type::COIN; }

    virtual void Init(const NodeData& data, int column);
    virtual void InitWithoutFish(const NodeData& data, int column);
    virtual void Init(const std::string& assetId, float point, int column);
    virtual void DoKill(FishNode* eaten);
    virtual void OnKilled();
    virtual void SetState(FishState state);

    void RefreshColor(float playerPoints);
    void ActiveView(bool show);
    void DoFight() { SetState(FishState::Eat); }

protected:
    void BuildBody(const std::string& assetId);
    void ReturnFishBodyToPool();
    void TriggerOnPointChanged();
    void ShowLabel(const std::string& text);

    std::optional<NodeData> data_;
    float curPoint_ = 0;
    int columnIndex_ = 0;
};

class BossNode : public FishNode {
public:
    engine::GameObject* bossRenderer = nullptr;
    engine::SkeletonAnimation* anim = nullptr;
    engine::Transform* holdFishParent = nullptr;

    void DoKill(FishNode* eaten) override;
    void OnKilled() override;
    void SetState(FishState state) override;
};

// The aim line shown while dragging; its end carries the trigger that touches fish.
class ConnectLine : public engine::Component {
public:
    std::function<void(FishNode*)> OnFishTrigger;
    engine::LineRenderer* lineRenderer = nullptr;
    engine::Transform* startPoint = nullptr;
    engine::Transform* endPoint = nullptr;

    void UpdatePosition(engine::Vector3 from, engine::Vector3 to);
    // Trigger contact of the end point.
    void OnTriggerEnterEvent(engine::Collider2D* other);

private:
    std::vector<engine::Vector3> positions_;
};

// Label of a bonus token: "x2".
class MultiplierRenderer : public engine::Component {
public:
    engine::TextMesh* Text = nullptr;
    void SetText(float number);
};

// Path-finding mover of the player node, over the object's NavAgent.
class MiniGamePlayerAI : public engine::Component {
public:
    engine::Event<engine::Transform*> acAIUpdate;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void MoveToPos(engine::Vector3 start, engine::Vector3 target, std::function<void()> onComplete);
    void StopMove();
    engine::NavAgent* agent() const { return ai_; }

private:
    engine::NavAgent* ai_ = nullptr;
    std::function<void()> onComplete_;
    engine::Vector3 position_{};
    float delayCheck_ = 0;
};

class PlayerNode : public FishNode {
public:
    engine::Event<FishNode*> OnStartFighting;
    ConnectLine* connectLine = nullptr;
    bool tapToEat = false;
    bool AIMove = false;
    MiniGamePlayerAI* aiPlayer = nullptr;
    float subRotation = 90;
    // Set by mini-game 6: blocks choosing while its tutorial runs, and hears each choice.
    std::function<bool()> inTutorial;
    std::function<void(FishNode*)> onPlayerClick;

    using FishNode::Init;
    void Init(const std::string& assetId, float point, int column) override;
    void DoKill(FishNode* eaten) override;

    void SetActiveDrag(bool value) { canDrag_ = value; }
    bool CanDrag() const { return canDrag_; }
    FishNode* TargetFish() const { return targetFish_.get(); }
    const std::set<int>& CollectedFish() const { return collectedFish_; }
    engine::Vector3 curCamOffset() const { return curCamOffset_; }
    void SetCurCamOffset(engine::Vector3 offset) { curCamOffset_ = offset; }

    void OnBeginDrag();
    void OnDrag(engine::Vector2 screenPoint);
    void OnEndDrag();
    void OnFishTrigger(FishNode* node);
    void Test();
    void OnReady() {}

    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    void DoMoveToTarget(FishNode* target);
    void AIUpdate(engine::Transform* agent);
    void AICompleteMove();
    void RotateBack(FishNode* node);

    bool canDrag_ = true;
    bool testing_ = false;
    bool aiSubscribed_ = false;
    engine::Ref<FishNode> targetFish_;
    std::set<int> collectedFish_;
    engine::Vector3 curCamOffset_{};
};

} // namespace MiniGame
