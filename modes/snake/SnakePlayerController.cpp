/*
 * Joins the player's fish to the shared snake rules. Init empties the segment list, runs the
 * player's set-up and then the snake's; from then on a change of points refreshes both the energy
 * bar and the chain. Eating, death and level changes run the player's step before the snake's,
 * while rushing, movement and mouth contact are answered by SnakeBehaviour alone.
 */
#include "modes/snake/SnakePlayerController.h"

#include "match/controller/GamePlayScene.h"
#include <algorithm>

#include "modes/snake/GameplaySnakeConfig.h"
#include "modes/snake/SnakeBehaviour.h"
#include "modes/snake/SnakeParts.h"
#include "modes/snake/TrailMovement.h"

float SnakePlayerController::CurEnergy() const { return SnakeBehaviour::Energy(*this); }

void SnakePlayerController::TriggerScalePointChanged() {
    PlayerController::TriggerScalePointChanged();
    if (!isInited) return; // Init grows the chain once the fish stands where it starts
    UpdateEnergyUI();
    CheckTrailChanged();
}

void SnakePlayerController::Init(const FishBase& data, engine::Vector2 position, bool isPlayerFish, int startPoint) {
    // The list must know its fish and hold nothing but the head before the set-up below runs, or
    // segments of an earlier life could still be in it.
    if (::TrailMovement* list = TrailMovement()) list->Init(this);
    // A snake starts with a body to drag.
    PlayerController::Init(data, position, isPlayerFish, std::max(startPoint, GameplaySnakeConfig::StartPoint));
    SnakeBehaviour::SnakeInit(*this, TrailMovement(), true);
}

void SnakePlayerController::OnEnable() {
    PlayerController::OnEnable();
    // The object can be enabled before Init has run, when there are no points to show yet; on a
    // later enabling the chain and the bar are brought up to date.
    if (!isInited) return;
    CheckTrailChanged();
    UpdateEnergyUI();
}

void SnakePlayerController::SetEatState() {
    PlayerController::SetEatState();
    SnakeBehaviour::EatAnimation(*this);
}

void SnakePlayerController::ComsumeEnergy() { SnakeBehaviour::BComsumeEnergy(*this); }
// Replaces the player's own step; the shared rule can still reach the plain fish movement through
// BaseIncreasePosition.
void SnakePlayerController::CheckIncreasePosition() { SnakeBehaviour::CheckHitStone(*this); }
void SnakePlayerController::OnMouthCollider2D(engine::Collider2D* collider) {
    SnakeBehaviour::OnMouthCollider2D(*this, collider);
}

void SnakePlayerController::Killed() {
    PlayerController::Killed();
    SnakeBehaviour::BKilled(this, TrailMovement());
}

void SnakePlayerController::UpdateRendererByLevel(bool force) {
    PlayerController::UpdateRendererByLevel(force);
    SnakeBehaviour::_UpdateRendererByLevel(*this, force);
}

void SnakePlayerController::ReturnToPool() {
    // The mouth is found through the fish's body, so its layer is restored before the return gives
    // that body away.
    SnakeParts::RestoreMouthLayer(*this);
    PlayerController::ReturnToPool();
    SnakeBehaviour::SnakeReturnToPool(*this);
}

engine::CircleCollider2D* SnakePlayerController::CheckCollider() { return SnakeBehaviour::FindCheckCollider(*this); }
int SnakePlayerController::TrailCount() { return SnakeBehaviour::TrailCountOf(*this); }
Trail* SnakePlayerController::AddTrail(bool force) { return SnakeBehaviour::AddTrail(*this, TrailMovement(), force); }
void SnakePlayerController::CheckTrailChanged() { SnakeBehaviour::CheckTrailChanged(*this); }
void SnakePlayerController::UpdateEnergyUI() { SnakeBehaviour::UpdateEnergyUI(*this); }

engine::GameObject* SnakePlayerController::BuildTemplate(engine::Transform* parent) {
    // The object is named and tagged "Player", while TEMPLATE, "PlayerSnake", is the key
    // SnakeParts registers this function under.
    engine::GameObject* go = engine::GameObject::Create("Player", parent, false);
    go->tag = "Player";
    auto* player = go->AddComponent<SnakePlayerController>();
    player->SnakeFish = true;
    GamePlayScene::AddPlayerParts(go);
    player->snake.trailMovement.Reset(SnakeParts::AddTrailMovement(go));
    return go;
}
