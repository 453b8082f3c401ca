/*
 * Runs a level as a row of steps: lines are drawn, the gate opens, the fish rolls through, the
 * next step begins. Init loads the level and wires the callbacks. The drawer then reports lines to
 * OnLineDrawn, which opens the gate a second after the last one, and the gate reports the fish to
 * OnPlayerEnter, which moves on. The fish's contacts with spikes, bombs and the reward end the
 * level through the shared Instance; the timeout in Update ends it too. currentStep_ counts from
 * 0, a gate's step from 1.
 */
#include "modes/minigame7/GameController.h"

#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "match/app/GameService.h"
#include "modes/minigame/FishNodes.h"

using namespace engine;

namespace MiniGame7 {

namespace {
void Play(GameObject* effect) {
    if (!effect) return;
    effect->SetActive(true);
    for (auto* ps : effect->GetComponentsInChildren<ParticleSystem>(true)) ps->Play();
}
} // namespace

// ---- Gate

void Gate::Init() {
    const float xs[2] = {-1.6f, 1.6f};
    Rigidbody2D* leaves[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        Rigidbody2D* leaf = leaves[i];
        if (!leaf) continue;
        // Kinematic holds the leaf shut; the speeds and the pose are reset too because an earlier
        // Open may have let it swing.
        leaf->SetBodyType(RigidbodyType2D::Kinematic);
        leaf->SetVelocity({0, 0});
        leaf->SetAngularVelocity(0);
        leaf->transform()->SetLocalPosition({xs[i], 0, 0});
        leaf->transform()->SetLocalEulerZ(0);
    }
}

void Gate::Open() {
    // Nothing pushes the leaves here: as dynamic bodies they are moved by the physics.
    for (Rigidbody2D* leaf : {left, right})
        if (leaf) leaf->SetBodyType(RigidbodyType2D::Dynamic);
}

void Gate::OnTrigger(Collider2D* other) {
    if (OnTriggerCallback) OnTriggerCallback(other, this);
}

// ---- Player

void Player::Init(const std::string& assetId) {
    if (playerRigidbody) playerRigidbody->SetBodyType(RigidbodyType2D::Dynamic);
    GameController* host = GameController::Instance.get();
    FishAssetsConfig* assets = host ? host->fishAssetsConfig : nullptr;
    std::string id = assetId;
    // No chosen fish means a random one; if that gives no id either, the old body still goes and
    // the player is left without one.
    if (id.empty() && assets)
        if (FishAsset* random = assets->RandomFishAsset()) id = random->Id;
    if (FishBody* old = fishBody.get()) Destroy(old->gameObject());
    fishBody.Reset();
    if (id.empty()) return;
    fishBody.Reset(
        MiniGame::AttachFishBody(assets, id, fishBodyParent ? fishBodyParent : transform(), gameObject()->name));
}

void Player::OnCollisionEnter2D(Collision2D* collision) {
    GameController* host = GameController::Instance.get();
    GameObject* other = collision ? collision->gameObject() : nullptr;
    if (!host || !other) return;
    // Spikes are told by their component and need no tag; the rest must be tagged Collectable.
    if (other->GetComponent<Spike>()) {
        host->OnLose(0);
        return;
    }
    if (!other->CompareTag("Collectable")) return;
    if (other->GetComponent<Reward>()) {
        host->OnWin();
    } else if (auto* bomb = other->GetComponent<Bomb>()) {
        bomb->DoExplode();
        host->OnLose(0);
    }
}

// Same outcomes as in a collision, for pickups whose collider is a trigger, except that the reward
// is hidden and spikes are not looked for.
void Player::OnTriggerEnter2D(Collider2D* other) {
    GameController* host = GameController::Instance.get();
    if (!host || !other || !other->gameObject()->CompareTag("Collectable")) return;
    GameObject* go = other->gameObject();
    if (go->GetComponent<Reward>()) {
        go->SetActive(false);
        host->OnWin();
    } else if (auto* bomb = go->GetComponent<Bomb>()) {
        bomb->DoExplode();
        host->OnLose(0);
    }
}

// ---- Bomb

void Bomb::Start() {
    if (explosion) explosion->SetActive(false);
    if (bombRenderer) bombRenderer->SetActive(true);
}

void Bomb::DoExplode() {
    Play(explosion);
    if (bombRenderer) bombRenderer->SetActive(false);
    Ref<GameObject> self(gameObject());
    // The bomb's picture goes at once, but the object stays active for 2 seconds to give the
    // explosion time to play.
    Tween::DelayedCall(2.f, [self] {
        if (self) self->SetActive(false);
    }).SetLink(gameObject());
}

// ---- GameController

void GameController::StepInfo::DoInit() {
    for (HingePoint* p : points)
        if (p) p->Init();
    if (gate) gate->Init();
}

void GameController::Awake() {
    Instance.Reset(this);
    SetState(MiniGame::GameState::LOADING);
}

Routine GameController::Init() {
    BeginStart();
    if (tutorial) tutorial->SetActive(true);
    co_await EnsureUserData();
    auto* uds = UserDataService::IsInstanceValid() ? UserDataService::Instance() : nullptr;
    UserData* data = uds ? uds->UserData() : nullptr;
    const std::string level = StoredLevel(data ? data->MiniGame7LevelSelected : "");
    auto* config = miniGameLeveConfig ? miniGameLeveConfig->MiniGame7_GetLevelConfig(level) : nullptr;
    // Without a config nothing below runs, so Init never gets to PLAYING.
    if (!config) {
        LevelMissing(MiniGameLeveConfig::MiniGame7, level);
        co_return;
    }
    // A copy, kept so that the win can still read the unlock after Init has ended.
    current_ = *config;
    LogPlay(MiniGameLeveConfig::MiniGame7, level);

    if (player) {
        player->Init(data ? data->FishIdSelected : "");
        if (startPosition) player->transform()->SetPosition(startPosition->position());
    }
    if (winEffect) winEffect->SetActive(false);

    Ref<GameController> self(this);
    for (Gate* gate : gates) {
        if (!gate) continue;
        gate->Init();
        gate->OnTriggerCallback = [self](Collider2D* other, Gate* g) {
            if (self) self->OnPlayerEnter(other, g);
        };
    }
    // All listed points lose their lines here; later each step clears only its own.
    for (HingePoint* p : points)
        if (p) p->Init();

    currentStep_ = 0;
    currentLineCount_ = 0;
    if (lineDrawer) {
        // Drawing waits for the camera intro: a line drawn meanwhile would be counted, turn drawing
        // off, and then be cleared by the first step, leaving the player nothing to draw with.
        lineDrawer->SetActiveDraw(false);
        lineDrawer->OnLineDraw = [self](Line* line) {
            if (self) self->OnLineDrawn(line);
        };
        lineDrawer->onFirstPress = [self] {
            if (self && self->tutorial && self->tutorial->activeSelf()) self->tutorial->SetActive(false);
        };
    }

    HideLoading();
    Vector3 end = current_->cameraConfig.startCamPosition;
    // The first step's own camera position takes precedence over the configured one.
    if (!stepInfo.empty() && stepInfo.front().cameraPostion) end = stepInfo.front().cameraPostion->position();
    RunCameraIntro(current_->cameraConfig, end, cameras, cameraTransform);
    co_await WaitForSeconds(3.f);
    GoToStep(0);
    if (lineDrawer) lineDrawer->SetActiveDraw(true);
    SetState(MiniGame::GameState::PLAYING);
}

void GameController::Update() {
    // The count runs from OpenGate to OnPlayerEnter: more than 10 seconds without the fish getting
    // through loses the level.
    if (!shouldCount_) return;
    endTimeout_ += Time::deltaTime();
    if (endTimeout_ > kEndTimeout) OnLose(0);
}

void GameController::GoToStep(int step) {
    // With 2 steps, passing the second gate makes currentStep_ 2, and the GoToStep(2) that follows
    // returns here.
    if (currentStep_ >= StepCount() || step < 0 || step >= StepCount()) return;
    currentStep_ = step;
    currentLineCount_ = 0;
    endTimeout_ = 0;
    StepInfo& info = stepInfo[step];
    info.DoInit();
    if (cameraTransform && info.cameraPostion) {
        // Ends a move still running on the camera, or two tweens would pull at it.
        Tween::Kill(cameraTransform);
        Tween::Move(cameraTransform, info.cameraPostion->position(), 1.f).SetLink(gameObject());
    }
}

void GameController::OpenGate() {
    if (currentStep_ >= StepCount()) return;
    if (Gate* gate = stepInfo[currentStep_].gate) gate->Open();
    // The countdown starts even for a step without a gate, so a last stretch to the reward is
    // timed too.
    shouldCount_ = true;
    endTimeout_ = 0;
}

void GameController::WhilePlaying(float delay, std::function<void(GameController*)> act) {
    Ref<GameController> self(this);
    // The state is read when the delay runs out, not when the call is made.
    Tween::DelayedCall(delay,
                       [self, act] {
                           // A loss (or a win) in the meantime ends the level: nothing more of it runs.
                           if (self && self->State() == MiniGame::GameState::PLAYING) act(self.get());
                       })
        .SetTarget(this)
        .SetLink(gameObject());
}

void GameController::OnLineDrawn(Line* line) {
    // A drag that ended at no other point is reported as null and does not count.
    if (!line) return;
    ++currentLineCount_;
    if (currentStep_ >= StepCount()) return;
    if (currentLineCount_ >= stepInfo[currentStep_].numberOfLines) {
        if (lineDrawer) lineDrawer->SetActiveDraw(false);
        WhilePlaying(1.f, [](GameController* c) { c->OpenGate(); });
    }
}

void GameController::OnPlayerEnter(Collider2D* other, Gate* gate) {
    if (!other || !gate || !other->gameObject()->CompareTag("Player") || !other->GetComponent<Player>()) return;
    // In step 0 only a gate with step 1 counts. currentStep_ goes up at once below, so a second
    // contact with the same gate during the delay no longer matches.
    if (gate->step != currentStep_ + 1) return;
    shouldCount_ = false;
    ++currentStep_;
    WhilePlaying(1.f, [](GameController* c) {
        c->GoToStep(c->currentStep_);
        if (c->lineDrawer) c->lineDrawer->SetActiveDraw(true);
    });
}

void GameController::MoveCameraFollowPlayer() {
    if (!cameraTransform || !player) return;
    Vector3 to = player->transform()->position();
    to.z = cameraTransform->position().z; // the camera keeps its distance
    Tween::Move(cameraTransform, to, 1.f).SetLink(gameObject());
}

void GameController::OnWin() {
    // A refused end leaves the fish and the drawer as they are.
    if (!TryEnd(MiniGame::GameState::WIN)) return;
    if (player) {
        if (Rigidbody2D* body = player->playerRigidbody) {
            // Taken from the physics first, so gravity and contacts do not work against the tween
            // to the win point.
            body->SetBodyType(RigidbodyType2D::Kinematic);
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
        Transform* t = player->transform();
        if (winPoint) {
            t->SetParent(winPoint, true);
            Tween::LocalMove(t, {0, 0, 0}, 1.f).SetLink(player->gameObject());
            Tween::LocalRotate(t, 0, 1.f).SetLink(player->gameObject());
        }
        t->SetLocalScale({1, 1, 1});
    }
    if (lineDrawer) lineDrawer->SetActiveDraw(false);
    shouldCount_ = false;
    Ref<GameController> self(this);
    PlayWinSequence(
        7,
        [self] {
            return self && self->current_ &&
                   self->UnlockProgression(self->current_->unlockType, self->current_->unlockValue);
        },
        [self] { Play(self ? self->winEffect : nullptr); }, 1.f);
}

void GameController::OnLose(float delay) {
    if (!TryEnd(MiniGame::GameState::LOSE)) return;
    if (lineDrawer) lineDrawer->SetActiveDraw(false);
    shouldCount_ = false;
    PlayLoseSequence(7, delay);
}

void GameController::OnReplayClicked() {
    RequestReplay(
        [] {
            if (GameService::IsInstanceValid()) GameService::Instance()->OpenMiniGame7();
        },
        true);
}

} // namespace MiniGame7
