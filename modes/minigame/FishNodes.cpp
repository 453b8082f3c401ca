/*
 * Drives the pieces of a fish-eating board: nodes with points, a boss, and a player piece that is
 * aimed by dragging a line or by tapping. Input sets targetFish_, DoMoveToTarget travels there
 * with a navigation agent or a tween, and arrival raises OnStartFighting. DoKill then turns the
 * eaten node's value into points for the eater, and SetPoint refreshes the label and tells
 * listeners. canDrag_ is cleared when a move starts, which blocks further input. Delayed callbacks
 * hold a Ref and test it, because a node may be gone by the time they run.
 */
#include "modes/minigame/FishNodes.h"

#include <cmath>
#include <sstream>

#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "framework/Utils/Utils.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace ScreenKit;

namespace MiniGame {

namespace {
// Rounds to the nearest whole number, halves away from zero, so 1234.5 is formatted as 1235.
std::string N0(float v) { return FormatN0(static_cast<long long>(std::llround(v))); }

FishAssetsConfig* HostAssets() {
    auto* host = NodeHost.get();
    return host ? host->fishAssetsConfig : nullptr;
}

Camera* HostCamera() {
    auto* host = NodeHost.get();
    return host && host->mainCamera ? host->mainCamera : Camera::main();
}

// Z is flattened to 0 so the result lies in the plane of the 2D board; without a camera it is the
// zero vector.
Vector3 PointerWorld(Vector2 screen) {
    Camera* cam = HostCamera();
    if (!cam) return {};
    Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    w.z = 0;
    return w;
}
} // namespace

std::string NodeLabel(float points, bool isPlayer, float playerPoints) {
    if (isPlayer) return N0(points);
    // Red marks a node with more points than the player. A tie is green: with 10 player points, a
    // 10 is green and a 12 red.
    const char* colour = playerPoints < points ? "#eb4034" : "#34eb3a";
    return std::string("<color=") + colour + ">" + N0(points) + "</color>";
}

// ---- FishNode

void FishNode::SetPoint(float value) {
    // An unchanged value neither redraws the label nor raises the event.
    if (value == curPoint_) return;
    curPoint_ = value;
    TriggerOnPointChanged();
}

void FishNode::ShowLabel(const std::string& text) {
    if (pointText) pointText->text = text;
}

void FishNode::TriggerOnPointChanged() {
    ShowLabel(N0(curPoint_));
    OnPointChanged.Invoke(this);
}

// Points are written directly here, so OnPointChanged stays silent during setup. A MULTIPLY node
// of value 3 is labelled "x3".
void FishNode::Init(const NodeData& data, int column) {
    columnIndex_ = column;
    ShowLabel((data.type == NodeData::Type::MULTIPLY ? "x" : "") + N0(static_cast<float>(data.value)));
    data_ = data;
    curPoint_ = static_cast<float>(data.value);
    std::string id = data.fishId;
    // Data without a fish id gets a random fish from the host's assets; if that fails too, the id
    // stays empty and BuildBody does nothing.
    if (id.empty())
        if (auto* assets = HostAssets())
            if (auto* random = assets->RandomFishAsset()) id = random->Id;
    BuildBody(id);
}

// Keeps the same data and points as Init, but builds no body and hides the label.
void FishNode::InitWithoutFish(const NodeData& data, int column) {
    columnIndex_ = column;
    ShowLabel((data.type == NodeData::Type::MULTIPLY ? "x" : "") + N0(static_cast<float>(data.value)));
    data_ = data;
    curPoint_ = static_cast<float>(data.value);
    if (pointText) pointText->gameObject()->SetActive(false);
}

void FishNode::Init(const std::string& assetId, float point, int column) {
    columnIndex_ = column;
    SetPoint(point);
    BuildBody(assetId);
}

// Returns null for an unknown id without a message. A missing template, or one without a FishBody,
// is logged, and a half-made object is destroyed. The caller keeps the returned body.
FishBody* AttachFishBody(FishAssetsConfig* assets, const std::string& assetId, Transform* parent,
                         const std::string& ownerName) {
    FishAsset* asset = assets ? assets->FindFishAssetById(assetId) : nullptr;
    if (!asset) return nullptr;
    GameObject* go = HasTemplate(asset->Body) ? Instantiate(asset->Body, parent) : nullptr;
    FishBody* body = go ? go->GetComponent<FishBody>() : nullptr;
    if (!body) {
        Debug::LogError("Didn't found this body: " + ownerName + " ");
        if (go) Destroy(go);
        return nullptr;
    }
    Transform* t = go->transform();
    // Parenting without keeping the world position, then resetting the local values, puts the body
    // exactly on its parent whatever the template's own placement was.
    t->SetParent(parent, false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    t->SetLocalEulerZ(0);
    body->Init();
    go->SetActive(true);
    return body;
}

void FishNode::BuildBody(const std::string& assetId) {
    if (assetId.empty()) return;
    ReturnFishBodyToPool();
    fishBody.Reset(
        AttachFishBody(HostAssets(), assetId, fishBodyParent ? fishBodyParent : transform(), gameObject()->name));
}

// With no body this returns before touching the node, which is why OnKilled switches the node off
// itself.
void FishNode::ReturnFishBodyToPool() {
    FishBody* body = fishBody.get();
    if (!body) return;
    Destroy(body->gameObject());
    fishBody.Reset();
    gameObject()->SetActive(false);
}

void FishNode::DoKill(FishNode* eaten) {
    if (!eaten) return;
    SetState(FishState::Eat);
    ActiveView(true);
    eaten->OnKilled();
    // OnKilled leaves the eaten node's data and points in place, so they can still be read. An
    // eater with 10 points gets 30 from a MULTIPLY of 3 and 13 from any other node of value 3; a
    // node without data adds its points.
    float result = curPoint_;
    if (const NodeData* d = eaten->FishNodeData())
        result = d->type == NodeData::Type::MULTIPLY ? curPoint_ * d->value : curPoint_ + d->value;
    else result = curPoint_ + eaten->Point();
    SetPoint(result);
    Ref<FishNode> self(this);
    Tween::DelayedCall(0.35f,
                       [self] {
                           if (self) self->SetState(FishState::Idle);
                       })
        .SetTarget(this)
        .SetLink(gameObject());
}

void FishNode::OnKilled() {
    ReturnFishBodyToPool();
    gameObject()->SetActive(false);
}

void FishNode::SetState(FishState state) {
    if (auto* body = fishBody.get()) body->SetState(state);
}

void FishNode::RefreshColor(float playerPoints) { ShowLabel(NodeLabel(curPoint_, isPlayer, playerPoints)); }

// Switches the body's parent alone, so the node and its logic stay active.
void FishNode::ActiveView(bool show) {
    if (fishBodyParent) fishBodyParent->gameObject()->SetActive(show);
}

// ---- BossNode

void BossNode::DoKill(FishNode* eaten) {
    if (eaten) eaten->OnKilled();
}

// The base version isn't called: the boss node stays active and just its renderer is hidden, one
// second after the death clip starts, or at once without an animator.
void BossNode::OnKilled() {
    if (!bossRenderer) return;
    if (anim) {
        anim->SetAnimation(0, "dead", false);
        Ref<BossNode> self(this);
        Tween::DelayedCall(1.f,
                           [self] {
                               if (self && self->bossRenderer) self->bossRenderer->SetActive(false);
                           })
            .SetTarget(this)
            .SetLink(gameObject());
    } else {
        bossRenderer->SetActive(false);
    }
}

void BossNode::SetState(FishState state) {
    if (!anim) {
        FishNode::SetState(state);
        return;
    }
    // States without a clip of their own, Move among them, fall back to "idle".
    std::string clip = state == FishState::Dead ? "dead" : state == FishState::Eat ? "eat" : "idle";
    anim->SetAnimation(0, clip, clip == "idle");
    Debug::Log("set anim: " + clip);
}

// ---- ConnectLine and MultiplierRenderer

void ConnectLine::UpdatePosition(Vector3 from, Vector3 to) {
    if (!startPoint || !endPoint) return;
    startPoint->SetPosition(from);
    endPoint->SetPosition(to);
    // The end point is stored first, so the renderer's positions run from the target back to the
    // start.
    positions_ = {endPoint->position(), startPoint->position()};
    if (lineRenderer) lineRenderer->SetPositions(positions_);
}

void ConnectLine::OnTriggerEnterEvent(Collider2D* other) {
    if (!other || !other->CompareTag("Fish")) return;
    if (auto* node = other->GetComponent<FishNode>(); node && OnFishTrigger) OnFishTrigger(node);
}

void MultiplierRenderer::SetText(float number) {
    std::ostringstream s;
    s << number; // shortest form: 2 -> "2", 1.5 -> "1.5"
    if (Text) Text->text = "x" + s.str();
}

// ---- MiniGamePlayerAI

void MiniGamePlayerAI::Awake() { ai_ = GetComponent<NavAgent>(); }

void MiniGamePlayerAI::MoveToPos(Vector3 start, Vector3 target, std::function<void()> onComplete) {
    if (!ai_) return;
    ai_->Teleport(start, true);
    position_ = target;
    onComplete_ = std::move(onComplete);
    // Arrival isn't tested for the first 0.1 s, since right after SetDestination the agent may
    // still report the end of an earlier path.
    delayCheck_ = 0.1f;
    ai_->SetDestination(target);
    ai_->SetCanMove(true);
}

void MiniGamePlayerAI::Update() {
    if (!ai_ || !ai_->canMove()) return;
    if (delayCheck_ > 0) {
        delayCheck_ -= Time::deltaTime();
        return;
    }
    // Both tests are needed: a path can end far from a target it couldn't reach, and the agent can
    // pass within 2 units while still under way.
    if (Vector3::Distance(transform()->position(), position_) <= 2.f && ai_->reachedEndOfPath()) {
        // Taken out first and the agent stopped, so the completion runs once per move.
        auto done = std::move(onComplete_);
        onComplete_ = nullptr;
        ai_->SetCanMove(false);
        if (done) done();
    }
}

void MiniGamePlayerAI::LateUpdate() {
    if (ai_ && ai_->canMove()) acAIUpdate.Invoke(transform());
}

void MiniGamePlayerAI::StopMove() {
    // The completion is dropped, so a stopped move never reports an arrival.
    onComplete_ = nullptr;
    if (ai_) ai_->SetCanMove(false);
}

// ---- PlayerNode

void PlayerNode::Init(const std::string& assetId, float point, int column) {
    // Init can run again for the same player; the flag keeps AIUpdate from being subscribed twice.
    if (AIMove && aiPlayer && !aiSubscribed_) {
        aiSubscribed_ = true;
        Ref<PlayerNode> self(this);
        aiPlayer->acAIUpdate.Add([self](Transform* t) {
            if (self) self->AIUpdate(t);
        });
    }
    FishNode::Init(assetId, point, column);
    collectedFish_.clear();
    if (connectLine) {
        connectLine->gameObject()->SetActive(false);
        Ref<PlayerNode> self(this);
        connectLine->OnFishTrigger = [self](FishNode* n) {
            if (self) self->OnFishTrigger(n);
        };
    }
}

void PlayerNode::DoKill(FishNode* eaten) {
    const NodeData* d = eaten ? eaten->FishNodeData() : nullptr;
    // The id is copied before the kill, as the kill raises OnPointChanged and its listeners run
    // before the id is used.
    int id = d ? d->generateId : 0;
    bool had = d != nullptr;
    FishNode::DoKill(eaten);
    if (had) collectedFish_.insert(id);
}

void PlayerNode::OnFishTrigger(FishNode* node) {
    if (!node || (inTutorial && inTutorial()) || node == this) return;
    // In test mode any other fish becomes the target, with no column check and no click callback.
    if (testing_) {
        targetFish_.Reset(node);
        return;
    }
    if (!onPlayerClick) {
        // Mini-game 5: only the player's column and the next one.
        if (node->ColumnIndex() < ColumnIndex() || node->ColumnIndex() > ColumnIndex() + 1) {
            targetFish_.Reset();
            return;
        }
    }
    targetFish_.Reset(node);
    if (onPlayerClick) onPlayerClick(node);
}

void PlayerNode::OnBeginDrag() {
    if (!canDrag_ || tapToEat) return;
    // Forgetting the old target means a drag that touches no fish ends without a move.
    targetFish_.Reset();
    if (connectLine) connectLine->gameObject()->SetActive(true);
}

void PlayerNode::OnDrag(Vector2 screenPoint) {
    if (!canDrag_ || tapToEat || !connectLine) return;
    connectLine->UpdatePosition(transform()->position(), PointerWorld(screenPoint));
}

void PlayerNode::OnEndDrag() {
    if (!canDrag_ || tapToEat) return;
    if (connectLine) connectLine->gameObject()->SetActive(false);
    if (FishNode* t = targetFish_.get()) DoMoveToTarget(t);
}

void PlayerNode::Update() {
    if (!tapToEat || !canDrag_ || !Input::GetMouseButtonDown(0)) return;
    targetFish_.Reset();
    Vector3 mouse = Input::mousePosition();
    Vector3 w = PointerWorld({mouse.x, mouse.y});
    Collider2D* hit = nullptr;
    // The first collider tagged "Fish" wins. If it is the player's own, OnFishTrigger refuses it,
    // the target stays empty and no move starts.
    for (Collider2D* c : Physics2D::OverlapPointAll({w.x, w.y}))
        if (c && c->CompareTag("Fish")) {
            hit = c;
            break;
        }
    if (!hit) return;
    Debug::LogWarning("begin move");
    OnFishTrigger(hit->GetComponent<FishNode>());
    if (FishNode* t = targetFish_.get()) DoMoveToTarget(t);
}

void PlayerNode::DoMoveToTarget(FishNode* target) {
    if (!target) return;
    // Blocks drags and taps from here on, so a second move can't start on top of this one.
    canDrag_ = false;
    if (const NodeData* d = target->FishNodeData()) curCamOffset_ = {d->camOffset.x, d->camOffset.y, 0};
    columnIndex_ = target->ColumnIndex();
    SetState(FishState::Move);
    if (AIMove && aiPlayer) {
        Ref<PlayerNode> self(this);
        aiPlayer->MoveToPos(transform()->position(), target->transform()->position(), [self] {
            if (self) self->AICompleteMove();
        });
        return;
    }
    Vector3 delta = target->transform()->position() - transform()->position();
    float len = delta.magnitude();
    // On the same spot the length is near zero; a zero direction avoids the division and makes the
    // stop point the target itself.
    Vector3 d = len > 0.00001f ? delta / len : Vector3{};
    float a = ::Utils::ToAngle({d.x, d.y}) + 90;
    if (fishBodyParent) Tween::LocalRotate(fishBodyParent, a, 0.5f).SetTarget(this).SetLink(gameObject());
    if (!target->IsBonus() && target->fishBodyParent)
        Tween::LocalRotate(target->fishBodyParent, a, 0.5f).SetTarget(this).SetLink(target->gameObject());
    // Stops 2 units short of the target's front along the line of travel: from x = 0 to a target
    // at x = 10 with no front, the stop is x = 8.
    Vector3 stop = (target->front ? target->front->position() : target->transform()->position()) - d * 2.f;
    Ref<PlayerNode> self(this);
    Ref<FishNode> goal(target);
    Sequence seq;
    seq.Append(Tween::Move(transform(), stop, 0.75f).SetEase(Ease::Linear));
    seq.AppendInterval(0.25f);
    seq.AppendCallback([self, goal] {
        if (!self) return;
        // The fight starts one second after the move begins, 0.75 s of travel plus 0.25 s of
        // waiting. The goal is fetched again afterwards because the fight may have removed it;
        // RotateBack accepts null.
        if (FishNode* g = goal.get()) self->OnStartFighting.Invoke(g);
        self->RotateBack(goal.get());
        self->RotateBack(self.get());
    });
    seq.SetTarget(this);
    seq.SetLink(gameObject());
}

void PlayerNode::RotateBack(FishNode* node) {
    if (node && node->fishBodyParent)
        Tween::LocalRotate(node->fishBodyParent, 0, 0.25f).SetTarget(this).SetLink(node->gameObject());
}

void PlayerNode::AIUpdate(Transform* agent) {
    if (!agent) return;
    // The player copies the agent's place, while the turn goes to the body's parent: an agent at
    // 30 degrees with a subRotation of 90 gives 120.
    transform()->SetPosition(agent->position());
    if (fishBodyParent) fishBodyParent->SetLocalEulerZ(agent->eulerZ() + subRotation);
}

void PlayerNode::AICompleteMove() {
    FishNode* target = targetFish_.get();
    if (target) OnStartFighting.Invoke(target);
    // The target is read again after the event, since a listener may have changed or removed it,
    // and then cleared so later bumps are ignored.
    RotateBack(targetFish_.get());
    targetFish_.Reset();
    RotateBack(this);
}

void PlayerNode::OnTriggerEnter2D(Collider2D* other) {
    // Without a mover a bump would end a fight the move is about to start: ignored.
    if (!aiPlayer || !AIMove || !targetFish_ || !other || !other->CompareTag("Fish")) return;
    auto* node = other->GetComponent<FishNode>();
    if (!node) {
        Debug::LogError("fish null");
        return;
    }
    // Touching the intended target is left to the agent's arrival, which starts that fight.
    if (node == targetFish_.get()) return;
    // Stopping comes first because it drops the pending completion; otherwise the original target
    // could start a second fight. The fish actually met then becomes the target while listeners
    // run.
    aiPlayer->StopMove();
    targetFish_.Reset(node);
    OnStartFighting.Invoke(node);
    RotateBack(node);
    RotateBack(this);
    targetFish_.Reset();
}

void PlayerNode::Test() {
    testing_ = true;
    SetPoint(100000);
}

} // namespace MiniGame
