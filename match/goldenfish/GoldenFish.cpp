/*
 * Carries a pooled golden fish through one life: Init stores the pool name and hands over to
 * BotBase, RandomMove picks goals, PlayState turns states into animator calls, and Killed ends it.
 * Two flags gate this: isInited lets LateUpdate place the edge marker, and isDead makes a repeated
 * Killed do nothing. OnEnable starts the trail again on each reuse.
 */
#include "match/goldenfish/GoldenFish.h"

#include "engine/anim/Animation.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/arena/CameraController.h"
#include "match/arena/EnvironmentManager.h"

void GoldenFish::Init(const std::string& poolId, engine::Vector2 position, float speed) {
    id_ = poolId;
    BotBase::Init(position, speed);
}

void GoldenFish::Killed() {
    // A second eater in the same frame, or the challenge's end after the player took it, gets nothing.
    if (isDead) return;
    // Both flags change before the event, so a listener that calls Killed again stops at the check
    // above. Listeners run before ReturnToPool moves and hides the fish.
    isInited = false;
    isDead = true;
    SetState(FishState::Dead);
    OnKilled.Invoke(this);
    ReturnToPool();
}

void GoldenFish::ReturnToPool() {
    if (SignTran) SignTran->SetActive(false);
    if (engine::Transform* pools = PoolManager::ObjectsContainerTransform()) transform()->SetParent(pools, true);
    gameObject()->SetActive(false);
}

void GoldenFish::OnEnable() {
    if (trail) trail->Play();
}

void GoldenFish::LateUpdate() {
    if (!SignTran || !isInited) return;
    if (CameraController* cam = CameraController::Instance()) {
        engine::Vector3 p = transform()->position();
        cam->PlaceEdgeMarker(SignTran.get(), p, p.z);
    }
}

void GoldenFish::RandomMove() {
    EnvironmentManager* arena = EnvironmentManager::Instance();
    engine::Vector2 goal = arena ? arena->RandomPoint() : curPosition;
    nextPosition = goal;
    engine::Vector2 heading = goal - curPosition;
    float len = heading.magnitude();
    // A goal on the spot, as when there is no arena, gives a zero heading instead of a division by
    // zero.
    heading = len > 1e-5f ? heading / len : engine::Vector2();
    Move(heading, Utils::ToAngle(heading));
}

void GoldenFish::PlayState(FishState state) {
    switch (state) {
    case FishState::Idle:
        if (animator) animator->Play("Idle");
        break;
    case FishState::Move:
        if (animator) animator->Play("Swim");
        break;
    case FishState::Rush:
        if (animator) animator->SetTrigger("SwimFast");
        break;
    case FishState::Dead:
        if (animator) animator->SetTrigger("Flash");
        SpawnBiteEffect();
        break;
    case FishState::Eat: break;
    }
}
