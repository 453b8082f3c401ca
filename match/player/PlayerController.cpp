#include "match/player/PlayerController.h"

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "framework/Utils/Utils.h"
#include "match/arena/CameraController.h"
#include "match/controller/GamePlayManager.h"
#include "match/controller/TimeManager.h"
#include "match/fish/view/FishRenderer.h"
#include "services/audio/AudioController.h"

using engine::Vector2;

namespace {
Korvalkit::Services::AudioController* Audio() { return Korvalkit::Services::AudioController::Instance(); }
}

void PlayerController::TriggerScalePointChanged() {
    FishBehavior::TriggerScalePointChanged();
    if (CameraController* cam = CameraController::Instance()) cam->UpdateZoom(static_cast<int>(ScalePoint()));
}

void PlayerController::Init(const FishBase& data, Vector2 position, bool, int startScalePoint) {
    FishBehavior::Init(data, position, true, startScalePoint);
    listFishHeadCollected.clear();
    listHeadInOrder.clear();
    listMiniFishId.clear();
    canEatBoss = false;
    activeLegendaryForm.reset();
    InitLegendaryForm();
}

bool PlayerController::CanEat(FishBehavior* fishTarget) {
    if (!fishTarget) return false;
    if (canEatBoss && fishTarget->isBoss()) return true;
    if (fishTarget->ScalePoint() == ScalePoint()) return true;
    return FishBehavior::CanEat(fishTarget);
}

void PlayerController::UpdateEnergy(float value) {
    FishBehavior::UpdateEnergy(value);
    if (GamePlayManager* match = GamePlayManager::Instance())
        match->UpdatePlayerEnergy(static_cast<int>(CurEnergy()), Data.FishData.MaxEnergy);
}

void PlayerController::UpdateKill(FishBehavior* fishKilled) {
    FishBehavior::UpdateKill(fishKilled);
    if (!fishKilled) return;
    const std::string& assetId = fishKilled->Data.FishData.AssetId;
    if (!fishKilled->isBoss()) ++listFishHeadCollected[assetId];
    listHeadInOrder.push_back(assetId);
    if (GamePlayManager* match = GamePlayManager::Instance()) match->UpdatePlayerKill(CurKill, CurCombo);
    if (auto* audio = Audio()) {
        audio->HapticKill();
        audio->PlaySFX("fishSlash");
    }
}

void PlayerController::Killed() {
    if (isDead || !isInited) return;
    FishBehavior::Killed();
    if (auto* audio = Audio()) {
        audio->StopSFX();
        audio->HapticDead();
        audio->PlaySFX("fishDie");
        audio->PlaySFX("fishSlash");
    }
    const GamePlayConfig& tuning = GameConfigManager::Instance()->GamePlayConfig;
    TimeManager::Instance()->StartSlowdownWorld(tuning.TimeDeadAnim, 0.05f);
    if (CameraController* cam = CameraController::Instance()) cam->ZoomCamera(tuning.TimeDeadAnim, tuning.ZoomDeadFactor);
    if (GamePlayManager* match = GamePlayManager::Instance()) match->Lose(true);
}

void PlayerController::UpdatePoint(int point) {
    FishBehavior::UpdatePoint(point);
    CheckAndActiveLegendaryForm();
    if (GamePlayManager* match = GamePlayManager::Instance()) match->NotifyPointChanged(Data.Id, Data.Point);
}

void PlayerController::ReturnToPool() {
    gameObject()->SetActive(false);
    if (FishRenderer* view = fishRenderer.get()) {
        view->SetActiveUsername(false);
        view->SetShield(false, false);
        view->ResetFishBodyEffect();
    }
}

void PlayerController::SetMove(Vector2 direction, bool isOnHandle) {
    if (!isInited) return;
    Vector2 dir = direction * 10000.f;
    dir = dir.magnitude() <= 0.00001f ? Vector2{} : dir.normalized();
    if (!isOnHandle) return;
    if (dir.magnitude() >= 0.5f) Move(direction, Utils::ToAngle(dir));
}

void PlayerController::SetActive(bool isActive) {
    gameObject()->SetActive(isActive);
    if (FishRenderer* view = fishRenderer.get()) view->SetActiveUsername(isActive);
}

void PlayerController::ReturnToPool2() {
    engine::Debug::Log("----> ReturnToPool2");
    if (FishRenderer* view = fishRenderer.get()) view->ReturnToPool();
    ResetScale();
}
