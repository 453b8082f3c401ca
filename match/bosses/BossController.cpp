/*
 * Drives a boss from its entry to its exit. InitBot prepares it and Appear starts the swim timer
 * and the first heading; Update then roams by way of RandomMove while time remains, and afterwards
 * moves straight on without bounds until Disappear takes it out. curTargetType is the switch
 * between the steps: RandomMove acts only when it is None and sets it to Moving, so whoever wants
 * a new goal must clear it first.
 */
#include "match/bosses/BossController.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "framework/Utils/Utils.h"
#include "match/arena/EnvironmentManager.h"
#include "match/bots/BotManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"

namespace {

// Vectors too short to divide by reliably give zero, which the callers treat as no heading.
engine::Vector2 Direction(engine::Vector2 v) {
    float len = v.magnitude();
    return len > 1e-5f ? v / len : engine::Vector2();
}

PlayerController* LivePlayer() {
    GamePlayManager* match = GamePlayManager::Instance();
    PlayerController* player = match ? match->Player.get() : nullptr;
    return player && !player->isDead ? player : nullptr;
}

} // namespace

void BossController::InitBot(const BotLevelBase& botLevel, const FishBase& fishData, engine::Vector2 position,
                             int scalePoint_, int bossIndex_) {
    // Stored before the base call, so the cap already holds if the size is set during it. The
    // index must likewise be in place before Appear, which looks up the swim time with it.
    initialScalePoint = scalePoint_;
    BotController::InitBot(botLevel, fishData, position, scalePoint_, bossIndex_);
    bossIndex = bossIndex_;
    Appear();
}

float BossController::SwimTimeFor(const MapData* map, int index) {
    if (!map) return GameConfigManager::Instance()->GamePlayConfig.BotSpawnConfig.BossSwimTime;
    const std::vector<float>& times = map->BossSwimTimeArray;
    if (times.empty()) return map->BossSwimTime;
    // With three times, index 1 gives the second and index 7 the third; a negative index gives the
    // first.
    return times[std::clamp(index, 0, static_cast<int>(times.size()) - 1)];
}

void BossController::Appear() {
    GamePlayManager* match = GamePlayManager::Instance();
    swimTimer = SwimTimeFor(match ? match->CurrentMap() : nullptr, bossIndex);
    engine::Vector2 direction;
    if (match && match->Player) direction = Direction(match->Player->CurPosition() - curPosition);
    Move(direction, Utils::ToAngle(direction));
    directionUpdateInterval = kDirectionInterval;
    isAppear = true;
}

// For a boss that entered with 300, a request for 350 stores 300 and one for 250 stores 250.
void BossController::SetScalePoint(float value) {
    if (value == scalePoint) return;
    scalePoint = std::min(value, static_cast<float>(initialScalePoint));
    TriggerScalePointChanged();
}

void BossController::Update() {
    GamePlayManager* match = GamePlayManager::Instance();
    if (!isInited || !match || !isAppear) return;
    // Bosses keep swimming after the match has ended; in other states both the timers and the
    // movement stand still.
    if (match->CurState() != GameState::Playing && match->CurState() != GameState::End) return;
    EnvironmentManager* arena = EnvironmentManager::Instance();
    float dt = engine::Time::deltaTime();

    if (swimTimer <= 0) {
        // A missing arena counts as out of view, so the boss can still be removed.
        if (!arena || !arena->IsInCamera(transform()->position(), kCameraOffset)) {
            Disappear();
            return;
        }
        engine::Debug::Log("OnBossDisappear: moving out!");
        // A boss that stands still would never leave the view, and no further boss would come.
        if (CurDirection.magnitude() <= 1e-5f) {
            engine::Vector2 away = LeavingDirection();
            Move(away, Utils::ToAngle(away));
        }
        // No clamping here: held inside the play area, the boss might never get out of view.
        UpdatePosition(false);
        return;
    }

    swimTimer -= dt;
    directionUpdateInterval -= dt;
    // With a swim time of 12 s and no straying, goals are renewed after about 5 and 10 s. The
    // second test keeps the timer from dropping the goal in the frame the swim time runs out.
    if (directionUpdateInterval <= 0 && swimTimer > 0) {
        curTargetType = TargetEnum::None;
        directionUpdateInterval = kDirectionInterval;
    }
    if (arena && arena->IsOutBound(curPosition, 0.2f)) {
        // Cleared first, because RandomMove ignores a boss that still has a goal.
        curTargetType = TargetEnum::None;
        directionUpdateInterval = kDirectionInterval;
        RandomMove();
    } else if (curTargetType == TargetEnum::None) {
        RandomMove();
    }
    UpdatePosition(true);
}

void BossController::UpdatePosition(bool clamp) {
    curPosition += CurDirection * CurSpeed * engine::Time::deltaTime();
    EnvironmentManager* arena = EnvironmentManager::Instance();
    if (clamp && arena) {
        // std::clamp needs its lower limit not to exceed the upper; the max makes an inverted area
        // collapse to its minimum instead.
        curPosition.x = std::clamp(curPosition.x, arena->MinXBound(), std::max(arena->MinXBound(), arena->MaxXBound()));
        curPosition.y = std::clamp(curPosition.y, arena->MinYBound(), std::max(arena->MinYBound(), arena->MaxYBound()));
    }
    transform()->SetPosition(engine::Vector3(curPosition.x, curPosition.y, 0));
}

engine::Vector2 BossController::LeavingDirection() const {
    engine::Vector2 centre;
    if (EnvironmentManager* arena = EnvironmentManager::Instance()) {
        engine::Rect view = arena->CameraBound();
        centre = {view.x, view.y};
    }
    engine::Vector2 away = Direction(curPosition - centre);
    // A boss exactly at the centre has no way that leads outwards, so it goes right. Otherwise an
    // offset of (3, 4) gives (0.6, 0.8).
    return away.magnitude() > 0 ? away : engine::Vector2(1, 0);
}

void BossController::RandomDirection() {
    engine::Vector2 direction = Utils::Rotate(CurDirection, static_cast<float>(engine::Random::Range(-180, 180)));
    Move(direction, Utils::ToAngle(direction));
    directionUpdateInterval = kDirectionInterval;
}

void BossController::RandomMove() {
    if (curTargetType != TargetEnum::None) return;
    engine::Vector2 goal = curPosition;
    PlayerController* player = LivePlayer();
    // The roll alone is not enough: without a living player the choice falls to a random point,
    // and without an arena the goal stays where the boss is, which gives a zero heading.
    if (engine::Random::Range(0, 100) < 20 && player) goal = player->CurPosition();
    else if (EnvironmentManager* arena = EnvironmentManager::Instance()) goal = arena->RandomPoint();
    nextPosition = goal;
    engine::Vector2 direction = Direction(goal - curPosition);
    Move(direction, Utils::ToAngle(direction));
    curTargetType = TargetEnum::Moving;
    Rush(false);
}

void BossController::Disappear() {
    // A boss already eaten has been reported; telling again would schedule a boss that must not come.
    if (!isAppear || isDead) return;
    // Cleared before the calls below, so that a Disappear reached again through them does nothing.
    isAppear = false;
    if (BotManager* manager = BotManager::Instance()) manager->BotDead(BotID);
    ReturnToPool();
    // Comes last, so listeners receive a boss that is already reported dead and returned; they
    // must not treat it as still swimming.
    OnBossDisappear.Invoke(this);
}
