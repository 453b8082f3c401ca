/*
 * Moves a light fish without the full fish entity behind it. Init places it and enables it; each
 * Update may choose a new goal through RandomMove, then steps the position and turns the view.
 * Move only records the heading and the goal angle, which UpdatePosition and UpdateRotation apply:
 * the path changes at once while the body turns gradually. SetState is the way to the animations
 * and, on death, to the bite effect.
 */
#include "match/bosses/BotBase.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfigManager.h"
#include "engine/anim/Animation.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"

namespace {

float RotateSpeed() {
    // Without a config manager the default value of a fresh GamePlayConfig is used.
    return GameConfigManager::IsInstanceValid() ? GameConfigManager::Instance()->GamePlayConfig.RotateSpeed
                                                : GamePlayConfig{}.RotateSpeed;
}

engine::Vector2 Direction(engine::Vector2 v) {
    float len = v.magnitude();
    return len > 1e-5f ? v / len : engine::Vector2();
}

} // namespace

void BotBase::Init(engine::Vector2 position, float speed) {
    curPosition = nextPosition = position;
    Place();
    if (root) {
        // The present angle is both the start and the goal, so the fish does not turn until a goal
        // is chosen.
        rootAngles = {0, 0, root->localEulerZ()};
        currentAngles = rootAngles.z;
    }
    if (fishRenderer) {
        // A negative x scale is recorded as a half turn about y, the form UpdateRotation works
        // with.
        bool mirrored = fishRenderer->localScale().x < 0;
        rendererAngles = {0, mirrored ? 180.f : 0.f, fishRenderer->localEulerZ()};
    }
    currentSpeed = speed;
    // Zero makes the first Update choose a goal at once.
    timeIntervalUpdate = 0;
    isInited = true;
    isDead = false;
    SetState(FishState::Move);
}

void BotBase::Update() {
    if (!isInited || isDead) return;
    float dt = engine::Time::deltaTime();
    timeIntervalUpdate -= dt;
    if (timeIntervalUpdate <= 0) {
        RandomMove();
        timeIntervalUpdate = NextTimeInterval();
    }
    EnvironmentManager* arena = EnvironmentManager::Instance();
    // Also renews the goal before the interval is over, so a fish at the edge does not keep
    // pushing outwards for up to 10 s.
    if (arena && arena->IsOutBound(curPosition, 0.2f)) {
        RandomMove();
        timeIntervalUpdate = NextTimeInterval();
    }
    UpdatePosition(dt);
    UpdateRotation(dt);
}

// The flags come first, so listeners already see a dead fish and Move refuses it. The bite effect
// and OnKilled need the object, so it is given up last.
void BotBase::Killed() {
    isInited = false;
    isDead = true;
    SetState(FishState::Dead);
    OnKilled.Invoke(this);
    ReturnToPool();
}

void BotBase::Move(engine::Vector2 direction, std::optional<float> angle) {
    if (!isInited || isDead) return;
    // The scaling lets very short vectors pass the 1e-5 limit in Direction: a length of 0.000001
    // becomes 1 and yields a full unit heading. Only lengths up to about 1e-11 still count as
    // zero.
    curDirection = Direction(direction * 1e6f);
    if (angle) currentAngles = *angle;
}

void BotBase::ReturnToPool() { engine::Destroy(gameObject()); }

float BotBase::NextTimeInterval() { return engine::Random::Range(5.f, 10.f); }

void BotBase::RandomMove() {
    engine::Vector2 goal;
    GamePlayManager* match = GamePlayManager::Instance();
    PlayerController* player = match ? match->Player.get() : nullptr;
    if (engine::Random::Range(0, 100) < 20 && player && !player->isDead) goal = player->CurPosition();
    else if (EnvironmentManager* arena = EnvironmentManager::Instance()) goal = arena->RandomPoint();
    else goal = curPosition;
    nextPosition = goal;
    engine::Vector2 direction = Direction(goal - curPosition);
    Move(direction, Utils::ToAngle(direction));
}

void BotBase::UpdatePosition(float dt) {
    curPosition += curDirection * currentSpeed * dt;
    if (EnvironmentManager* arena = EnvironmentManager::Instance()) {
        // The max keeps the limits in the order std::clamp requires, even if the area's bounds are
        // inverted.
        curPosition.x = std::clamp(curPosition.x, arena->MinXBound(), std::max(arena->MinXBound(), arena->MaxXBound()));
        curPosition.y = std::clamp(curPosition.y, arena->MinYBound(), std::max(arena->MinYBound(), arena->MaxYBound()));
    }
    Place();
}

void BotBase::UpdateRotation(float dt) {
    float step = RotateSpeed() * dt;
    // The signed shorter way round: from 10 to 350 it is -20, so with a step of 3.6 the angle goes
    // to 6.4 rather than up through 180.
    float d = engine::Mathf::DeltaAngle(rootAngles.z, currentAngles);
    // Within one step the goal angle is taken exactly; otherwise the fish would overshoot and
    // tremble around it.
    if (d > -step && d < step) rootAngles.z = currentAngles;
    else rootAngles.z += d > 0 ? step : -step;
    if (root) root->SetLocalEulerZ(rootAngles.z);
    rendererAngles.y = rootAngles.z > 0 && rootAngles.z < 180 ? 180.f : 0.f;
    if (fishRenderer) {
        // A half turn about y is a flip of x.
        engine::Vector3 s = fishRenderer->localScale();
        // The sign is set from the absolute value, not toggled, so repeating this each frame keeps
        // the size and does not flicker.
        s.x = rendererAngles.y == 180.f ? -std::fabs(s.x) : std::fabs(s.x);
        fishRenderer->SetLocalScale(s);
    }
}

void BotBase::Place() { transform()->SetPosition(engine::Vector3(curPosition.x, curPosition.y, 0)); }

void BotBase::SetState(FishState state) {
    fishState = state;
    if (!animator) {
        engine::Debug::LogError("Can't found animator of " + gameObject()->name);
        // The search includes inactive children and may still find nothing, which is why PlayState
        // tests the animator again.
        animator.Reset(GetComponentInChildren<engine::Animator>(true));
    }
    PlayState(state);
}

// Eat changes nothing on screen, and Dead plays no clip of its own but leaves the bite effect.
void BotBase::PlayState(FishState state) {
    switch (state) {
    case FishState::Idle:
        if (animator) animator->Play("fish_idle");
        break;
    case FishState::Move:
        if (animator) animator->Play("fish_swim");
        break;
    case FishState::Rush:
        if (animator) animator->SetTrigger("isRushing");
        break;
    case FishState::Dead: SpawnBiteEffect(); break;
    case FishState::Eat: break;
    }
}

void BotBase::SpawnBiteEffect() {
    Pool* pool = PoolManager::GetPoolByName("BittenEffect");
    // A missing pool or an empty result just means no effect. The copied scale includes a negative
    // x, so the bite is mirrored like the fish.
    if (engine::GameObject* bite = pool ? pool->GetPooledObject(true) : nullptr) {
        bite->transform()->SetPosition(transform()->position());
        if (fishRenderer) bite->transform()->SetLocalScale(fishRenderer->localScale());
    }
}
