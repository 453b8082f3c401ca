#include "match/bots/BotController.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/arena/EnvironmentManager.h"
#include "match/bots/BotManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishRenderer.h"
#include "match/pickups/Collectable.h"
#include "match/player/PlayerController.h"
#include "match/skills/SurikenBooster.h"

using engine::Collider2D;
using engine::Vector2;

namespace {
constexpr float kInputPause = 0.5f;
constexpr float kArrival = 0.1f;
constexpr float kOutBoundOffset = 0.2f;
constexpr float kAboutTurnGap = 1.f; // least time between two about-turns of a bot, s
constexpr float kAcrossLean = 0.1f;  // how far onward a bot swimming across leans
// A flight leads at least this much away from the nearest bigger fish (the cosine to its away way).
constexpr float kNearestLean = 0.2f;
// A heading within about 11 degrees of a fish is straight at it (the cosine): swimming across
// with kAcrossLean onward still closes in below about 6 degrees.
constexpr float kStraightAt = 0.98f;
constexpr float kFleeCourse = 8.f; // how far a fleeing wanderer's new goal lies along its flight
// Under this share of the flee vector left after the wall, the bot runs along the wall instead.
constexpr float kPinnedShare = 0.2f;

FishAssetsConfig& Assets() { return GameConfigManager::Instance()->FishAssetsConfig; }

int ScanMask() {
    static const int mask = engine::LayerMask::GetMask("Fish", "Player", "Collectable");
    return mask;
}
int FishMask() {
    static const int mask = engine::LayerMask::GetMask("Fish");
    return mask;
}

// The colliders on `mask` within `radius`, from the bots' shared look when there is a manager.
int Scan(Vector2 at, float radius, Collider2D** out, int mask) {
    if (BotManager* manager = BotManager::Instance())
        return manager->sight.Overlap(at, radius, out, BotController::kScanSlots, mask);
    return engine::Physics2D::OverlapCircleNonAlloc(at, radius, out, BotController::kScanSlots, mask);
}

PlayerController* ThePlayer() {
    GamePlayManager* gp = GamePlayManager::Instance();
    return gp ? gp->Player.get() : nullptr;
}

bool Live(const GameState s) { return s == GameState::Playing || s == GameState::End; }

const char* TargetName(TargetEnum t) {
    switch (t) {
    case TargetEnum::Fish: return "Fish";
    case TargetEnum::Collectable: return "Collectable";
    case TargetEnum::Moving: return "Moving";
    case TargetEnum::Player: return "Player";
    default: return "None";
    }
}
} // namespace

BotController::BotController() { trackingAvoidFishes.reserve(kScanSlots); }

// ---- set-up ----

void BotController::InitBot(const BotLevelBase& botLevel, const FishBase& fishData, Vector2 position,
                            int startScalePoint, int) {
    transform()->SetPosition({position.x, position.y, 0});
    bool debug = Tuning().IsDebug;
    if (enegeryDebug) enegeryDebug->gameObject()->SetActive(debug);
    if (statusDebug) statusDebug->gameObject()->SetActive(debug);
    BotLevel = botLevel;
    nextPosition = position;
    // Darts of a booster a predecessor held must not come with the object.
    if (auto* darts = GetComponent<SurikenBooster>()) engine::DestroyImmediate(darts);
    FishBehavior::Init(fishData, position, false, startScalePoint);
    timeIntervalScan = timeIntervalUpdate = timeDelayInput = timeIntervalAvoid = timeAvoidIntervalScan = 0;
    lastAboutTurn = -kAboutTurnGap;
    aboutTurnFrame = -1;
    lastDirection = {};
    curTargetType = TargetEnum::None;
    DropTarget();
    trackingAvoidFishes.clear();
    RefreshScalePointSign();
    SubscribePlayer();
    DestroyHat();
    // Bodies are shared through their pool: a trail given to an earlier owner stays off this one.
    if (FishBody* body = GetFishBody()) body->DestroyTrail();
}

void BotController::SubscribePlayer() {
    UnsubscribePlayer();
    PlayerController* player = ThePlayer();
    if (!player) return;
    subscribedPlayer.Reset(player);
    engine::Ref<BotController> self(this);
    playerSizeHandler = player->OnScalePointChanged.Add([self](float v) {
        if (BotController* bot = self.get()) bot->OnPlayerScalePointChanged(v);
    });
}

void BotController::UnsubscribePlayer() {
    if (FishBehavior* player = subscribedPlayer.get()) player->OnScalePointChanged.Remove(playerSizeHandler);
    subscribedPlayer.Reset();
    playerSizeHandler = 0;
}

// ---- per-frame step ----

void BotController::Update() {
    FishBehavior::Update();
    if (!decideSeconds) {
        Decide();
        return;
    }
    auto start = std::chrono::steady_clock::now();
    Decide();
    *decideSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BotController::Decide() {
    if (!isInited || isDead) return;
    GamePlayManager* gp = GamePlayManager::Instance();
    if (!gp || !Live(gp->CurState())) return;
    float dt = engine::Time::deltaTime();
    timeIntervalScan -= dt;
    timeIntervalUpdate -= dt;
    timeDelayInput -= dt;
    timeIntervalAvoid -= dt;
    timeAvoidIntervalScan -= dt;
    // A turn about by any cause (a bounce off a body, the walls) counts as the bot's latest.
    if (Vector2::Dot(lastDirection, CurDirection) < 0) lastAboutTurn = engine::Time::time();
    lastDirection = CurDirection;
    if (timeDelayInput > 0) return;
    if (curTargetType == TargetEnum::None || curTargetType == TargetEnum::Moving) {
        if (timeIntervalScan <= 0) IntervalScan();
        if (timeIntervalUpdate <= 0) {
            TrackingTarget();
            timeIntervalUpdate = nextTimeInterval();
        }
        if (timeAvoidIntervalScan <= 0) {
            AvoidFishesScan();
            timeAvoidIntervalScan = BotLevel.AvoidScanInterval;
        }
        if (timeIntervalAvoid <= 0) timeIntervalAvoid = BotLevel.AvoidInterval + BotLevel.FreeMovingInterval;
    }
    if (IsTargetTimeout()) {
        DropTarget();
        timeIntervalScan = 0;
        curTargetType = TargetEnum::None;
    }
    if (!statusDebug || !statusDebug->gameObject()->activeSelf()) return;
    if (curTargetType == TargetEnum::Moving) {
        Status("Moving: " + std::to_string(Vector2::Distance(CurPosition(), nextPosition)));
    } else if (Collider2D* c = CurTargetCollider.get()) {
        engine::GameObject* named = c->gameObject();
        if (curTargetType != TargetEnum::Collectable && named->transform()->parent())
            named = named->transform()->parent()->gameObject();
        Status(std::string("Tracking: ") + TargetName(curTargetType) + " Name: " + named->name +
               " d: " + std::to_string(Vector2::Distance(CurPosition(), Vector2(c->transform()->position()))));
    }
}

TargetEnum BotController::priorityTargetType() const {
    float max = static_cast<float>(Data.FishData.MaxEnergy);
    float share = max > 0 ? CurEnergy() / max : 0;
    return share <= BotLevel.PercentSwitchTarget ? TargetEnum::Collectable : TargetEnum::Fish;
}

float BotController::nextTimeInterval() const {
    return engine::Random::Range(BotLevel.IntervalMin, BotLevel.IntervalMax);
}

// Asked every frame of a chase: the owner is looked up once per target collider.
FishBehavior* BotController::TargetOwner(Collider2D* collider) {
    if (ownerFor.get() != collider) {
        ownerFor.Reset(collider);
        owner.Reset(OwnerOf(collider));
    }
    return owner.get();
}

FishBehavior* BotController::OwnerOf(Collider2D* collider) {
    if (!collider) return nullptr;
    if (auto* f = collider->GetComponent<FishBehavior>()) return f;
    return collider->GetComponentInParent<FishBehavior>(true);
}

void BotController::IntervalScan() {
    timeIntervalScan = BotLevel.IntervalScan;
    TargetEnum priority = priorityTargetType();
    if (Collider2D* held = CurTargetCollider.get()) {
        if (priority != curTargetType || !held->gameObject()->activeInHierarchy()) {
            DropTarget();
        } else {
            return;
        }
    }
    DropTarget();
    // A wanderer that finds nothing keeps its goal until it gets there: a new random goal at every
    // scan would turn it about every second.
    bool wandering = curTargetType == TargetEnum::Moving;
    curTargetType = TargetEnum::None;

    const char* tags[2] = {nullptr, nullptr};
    bool fishFirst = priority == TargetEnum::Fish;
    switch (BotLevel.TargetFirst) {
    case TargetEnum::Fish:
        tags[0] = fishFirst ? "Fish" : "Collectable";
        if (fishFirst) tags[1] = "Collectable";
        break;
    case TargetEnum::Moving: tags[0] = "Moving"; break;
    case TargetEnum::Player:
        tags[0] = fishFirst ? "Player" : "Collectable";
        if (fishFirst) tags[1] = "Fish";
        break;
    default: tags[0] = "Collectable"; break;
    }
    int tagCount = tags[1] ? 2 : 1;

    if (std::string(tags[0]) != "Moving") {
        Vector2 me = CurPosition();
        int hits = Scan(me, BotLevel.Range, listHit.data(), ScanMask());
        auto listed = [&](const std::string& tag) {
            for (int i = 0; i < tagCount; ++i)
                if (tag == tags[i]) return true;
            return false;
        };
        // Something beyond the bounds (a coin still above the water) cannot be reached: chasing it
        // would press the bot on the wall for as long as it lies there.
        EnvironmentManager* env = EnvironmentManager::Instance();
        auto reachable = [env](Collider2D* c) {
            return !env || !env->IsOutBound(Vector2(c->transform()->position()), 0);
        };
        // A chest, a magnet or a challenge item stays where it is when a bot bites it: chasing one
        // would turn the bot about over it for as long as it lies there.
        auto takeable = [](Collider2D* c) {
            auto* pickup = c->GetComponent<Collectable>();
            if (!pickup) return true;
            using K = Collectable::TypeCollect;
            K kind = pickup->myCollectType;
            return kind != K::coinChest && kind != K::magnet && static_cast<int>(kind) < 100;
        };
        Collider2D* firstPlain = nullptr;
        bool anyPlain = false;
        Collider2D* chosen = nullptr;
        for (int t = 0; t < tagCount && !chosen; ++t) {
            float best = 0;
            for (int i = 0; i < hits; ++i) {
                Collider2D* c = listHit[static_cast<size_t>(i)];
                if (!c) continue;
                const std::string& tag = c->gameObject()->tag;
                if (!listed(tag)) continue;
                if (tag == "Fish" && c->transform()->parent() == transform()) continue;
                if (!reachable(c) || (tag == "Collectable" && !takeable(c))) continue;
                auto* pickup = tag == "Collectable" ? c->GetComponent<Collectable>() : nullptr;
                if (tag == "Collectable" && (!pickup || pickup->myCollectType != Collectable::TypeCollect::sushi)) {
                    // Plain pick-ups: the first that can be caught, in the query's order.
                    if (t == 0) {
                        anyPlain = true;
                        if (!firstPlain && pickup && pickup->CanCatch()) firstPlain = c;
                    }
                    continue;
                }
                if (tag != tags[t]) continue;
                if (tag == "Player") {
                    chosen = c;
                    break;
                }
                float d = engine::Vector3::Distance(c->transform()->position(), transform()->position());
                if (!chosen || d < best) chosen = c, best = d;
            }
        }
        if (chosen) {
            const std::string& tag = chosen->gameObject()->tag;
            if (tag == "Player" || tag == "Fish") {
                FishBehavior* fish = OwnerOf(chosen);
                bool mayCatch = fish && fish->CanCatch() && !(ShouldAvoid() && fish->ScalePoint() > ScalePoint());
                if (mayCatch && !fish->isDead && !fish->Data.IsBoss) {
                    CurTargetCollider.Reset(chosen);
                    curTargetType = tag == "Player" ? TargetEnum::Player : TargetEnum::Fish;
                }
            } else if (auto* pickup = chosen->GetComponent<Collectable>(); pickup && pickup->CanCatch()) {
                CurTargetCollider.Reset(chosen);
                curTargetType = TargetEnum::Collectable;
            }
        } else if (anyPlain && tagCount == 1 && firstPlain) {
            CurTargetCollider.Reset(firstPlain);
            curTargetType = TargetEnum::Collectable;
        }
        listHit.fill(nullptr);
    }
    if (curTargetType == TargetEnum::None) {
        if (wandering) curTargetType = TargetEnum::Moving;
        else RandomMove();
    }
    timeIntervalUpdate = 0;
}

void BotController::SteerTo(Vector2 direction, Vector2 awayFrom) {
    ++steerUpdates;
    // One about-turn a second at most: a second one that soon swims across instead, on the side
    // the new course lies, so a bot between two goals or two fish does not dither back and forth.
    // Measured against the heading the frame began with: a scan and a steering update in one
    // frame must not add up to a turn about.
    float now = engine::Time::time();
    Vector2 heading = lastDirection.sqrMagnitude() > 0 ? lastDirection : CurDirection;
    if (direction.sqrMagnitude() > 0 && heading.sqrMagnitude() > 0 && Vector2::Dot(direction, heading) < 0) {
        // The same turn asked again this frame (a scan's wander step, then the steering update)
        // is the turn already granted, not a second one.
        bool sameTurn = aboutTurnFrame == engine::Time::frameCount() && heading == aboutTurnFrom;
        // A flight headed straight at the fish it flees turns about at once: swimming across,
        // a little onward, would still close in on it.
        bool atThreat = Vector2::Dot(heading, awayFrom) < -kStraightAt;
        if (now - lastAboutTurn < kAboutTurnGap && !sameTurn && !atThreat) {
            Vector2 across{-heading.y, heading.x};
            if (Vector2::Dot(across, direction) < 0) across = across * -1.f;
            direction = (across + heading * kAcrossLean).normalized(); // a little onward
        } else {
            lastAboutTurn = now;
            aboutTurnFrame = engine::Time::frameCount();
            aboutTurnFrom = heading;
        }
    }
    if (direction.sqrMagnitude() > 0) Move(direction, Utils::ToAngle(direction));
    else Move(direction);
}

void BotController::TrackingTarget() {
    if (curTargetType == TargetEnum::None) {
        Status("None");
        return;
    }
    if (Collider2D* c = CurTargetCollider.get()) nextPosition = Vector2(c->transform()->position());
    Vector2 me = CurPosition();
    Vector2 direction = (nextPosition - me).normalized();
    float max = static_cast<float>(Data.FishData.MaxEnergy);
    // Strictly above the hunger line: a bot that looks for food never rushes.
    bool canRush = BotLevel.CanActiveRush && max > 0 && CurEnergy() / max > BotLevel.PercentSwitchTarget;
    auto [avoid, away] = CheckAndAvoidOthers(FreshAvoidList());
    if (avoid) {
        direction = away;
        FleeGoal(away);
    }
    float distance = Vector2::Distance(me, nextPosition);
    SteerTo(direction, avoid ? nearestAway : Vector2{});
    Rush(canRush && distance < BotLevel.RushRate);
    timeDelayInput = kInputPause;
}

void BotController::RandomMove() {
    if (curTargetType != TargetEnum::None) return;
    PlayerController* player = ThePlayer();
    bool towardPlayer = engine::Random::Range(0, 100) < 20 && player && !player->isDead && player->IsInited();
    if (towardPlayer) nextPosition = player->CurPosition();
    else if (EnvironmentManager* env = EnvironmentManager::Instance()) nextPosition = WanderGoal(*env);
    Vector2 direction = (nextPosition - CurPosition()).normalized();
    auto [avoid, away] = CheckAndAvoidOthers(FreshAvoidList());
    if (avoid) {
        direction = away;
        FleeGoal(away);
    }
    SteerTo(direction, avoid ? nearestAway : Vector2{});
    curTargetType = TargetEnum::Moving;
    Rush(false);
    Status("Moving");
}

// A wanderer that flees makes its flight its course: the goal it had may lie past the fish it
// runs from, and heading back for it once the fish is out of range would turn it about again.
void BotController::FleeGoal(Vector2 away) {
    if (curTargetType != TargetEnum::Moving && curTargetType != TargetEnum::None) return;
    Vector2 goal = CurPosition() + away * kFleeCourse;
    if (EnvironmentManager* env = EnvironmentManager::Instance())
        goal = {engine::Mathf::Clamp(goal.x, env->MinXBound() + kWallMargin, env->MaxXBound() - kWallMargin),
                engine::Mathf::Clamp(goal.y, env->MinYBound() + kWallMargin, env->MaxYBound() - kWallMargin)};
    nextPosition = goal;
}

// A cautious bot looks again right before it steers: the list of its last scan for bigger fish
// is up to a second old and misses a fish that came close since.
const std::vector<engine::Ref<FishBehavior>>& BotController::FreshAvoidList() {
    if (ShouldAvoid()) {
        AvoidFishesScan();
        timeAvoidIntervalScan = BotLevel.AvoidScanInterval;
    }
    return trackingAvoidFishes;
}

// Of two random points of the arena the one more ahead: a fish swims on rather than turning
// about at every goal, and still reaches every part of the arena.
Vector2 BotController::WanderGoal(EnvironmentManager& env) const {
    Vector2 me = CurPosition();
    Vector2 a = env.RandomPoint(), b = env.RandomPoint();
    if (CurDirection.sqrMagnitude() == 0) return a;
    return Vector2::Dot((b - me).normalized(), CurDirection) > Vector2::Dot((a - me).normalized(), CurDirection) ? b
                                                                                                                 : a;
}

void BotController::AvoidFishesScan() {
    trackingAvoidFishes.clear();
    int hits = Scan(CurPosition(), BotLevel.AvoidRange, listHitAvoid.data(), FishMask());
    float mine = ScalePoint();
    for (int i = 0; i < hits; ++i) {
        Collider2D* c = listHitAvoid[static_cast<size_t>(i)];
        if (!c || c->gameObject()->tag != "Fish" || c->transform()->parent() == transform()) continue;
        FishBehavior* fish = OwnerOf(c);
        if (fish && fish != this && fish->ScalePoint() > mine) trackingAvoidFishes.emplace_back(fish);
    }
    listHitAvoid.fill(nullptr);
}

std::pair<bool, Vector2> BotController::CheckAndAvoidOthers(const std::vector<engine::Ref<FishBehavior>>& others) {
    if (!ShouldAvoid() || others.empty()) return {false, {}};
    Vector2 sum, away;
    float nearest = std::numeric_limits<float>::max();
    for (const auto& ref : others) {
        FishBehavior* fish = ref.get();
        if (!fish || fish->isDead) continue;
        Vector2 from = RunAway(fish->CurPosition());
        sum = sum + from;
        float d = Vector2::Distance(CurPosition(), fish->CurPosition());
        if (d < nearest && from.sqrMagnitude() > 0) nearest = d, away = from;
    }
    Vector2 flee = sum.normalized();
    // Nothing left to flee: keep the course rather than stand still.
    if (flee.sqrMagnitude() == 0) return {false, {}};
    nearestAway = away;
    return {true, KeepOffWalls(ClearOfNearest(flee, away), away)};
}

// The sum over all bigger fish leads toward the nearest of them when more lie on its far side:
// then across from the nearest instead, on the sum's side, leaning away from it.
Vector2 BotController::ClearOfNearest(Vector2 flee, Vector2 away) {
    if (away.sqrMagnitude() == 0 || Vector2::Dot(flee, away) >= kNearestLean) return flee;
    Vector2 across = flee - away * Vector2::Dot(flee, away);
    if (across.sqrMagnitude() < 1e-6f) across = {-away.y, away.x};
    return (across.normalized() + away * kNearestLean).normalized();
}

Vector2 BotController::KeepOffWalls(Vector2 flee, Vector2 away) const {
    EnvironmentManager* env = EnvironmentManager::Instance();
    if (!env) return flee;
    Vector2 p = CurPosition();
    bool left = p.x <= env->MinXBound() + kWallMargin, right = p.x >= env->MaxXBound() - kWallMargin;
    bool bottom = p.y <= env->MinYBound() + kWallMargin, top = p.y >= env->MaxYBound() - kWallMargin;
    Vector2 v = flee;
    if ((left && v.x < 0) || (right && v.x > 0)) v.x = 0;
    if ((bottom && v.y < 0) || (top && v.y > 0)) v.y = 0;
    if (v.magnitude() >= kPinnedShare * flee.magnitude() && Vector2::Dot(v, away) >= 0) return v.normalized();
    // Pinned, or the wall leaves only a way toward the nearest bigger fish: along the wall and not
    // into a bound, the way nearest the flight of those not toward the nearest fish; cornered, the
    // way least toward it.
    const Vector2 along[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    Vector2 best;
    float bestScore = -10;
    for (Vector2 a : along) {
        if ((left && a.x < 0) || (right && a.x > 0) || (bottom && a.y < 0) || (top && a.y > 0)) continue;
        float score = Vector2::Dot(a, away) >= 0 ? 2 + Vector2::Dot(a, flee) : Vector2::Dot(a, away);
        if (score > bestScore) bestScore = score, best = a;
    }
    return best;
}

Vector2 BotController::RunAway(Vector2 point) const { return (CurPosition() - point).normalized(); }

bool BotController::IsTargetTimeout() {
    if (curTargetType == TargetEnum::None) return true;
    if (EnvironmentManager* env = EnvironmentManager::Instance();
        env && env->IsOutBound(CurPosition(), kOutBoundOffset))
        return true;
    Collider2D* c = CurTargetCollider.get();
    if (curTargetType == TargetEnum::Fish || curTargetType == TargetEnum::Player) {
        if (!c) return true;
        if (FishBehavior* fish = TargetOwner(c); fish && fish->isDead) return true;
    } else if (curTargetType == TargetEnum::Collectable) {
        if (!c) return true;
        if (auto* pickup = c->GetComponent<Collectable>(); pickup && !pickup->CanCatch()) return true;
    }
    return CoursePassed();
}

bool BotController::CoursePassed() {
    Vector2 toPoint = nextPosition - CurPosition();
    dist = toPoint.magnitude();
    // A point behind the heading is passed: at rush speed a bot steps over the 0.1 window.
    return dist <= kArrival || Vector2::Dot(CurDirection, toPoint) <= 0;
}

void BotController::CheckAndResetTarget(TargetEnum type) {
    if (curTargetType == type) DropTarget();
}

// ---- contacts and yields ----

void BotController::OnCollideFishBody(Collider2D* collider) {
    FishBehavior::OnCollideFishBody(collider);
    if (!collider || !isInited || isDead) return;
    Vector2 away = RunAway(Vector2(collider->transform()->position()));
    ++contactTurns;
    if (away.sqrMagnitude() > 0) Move(away, Utils::ToAngle(away));
}

void BotController::ShowEnergy() {
    if (!enegeryDebug || !enegeryDebug->gameObject()->activeSelf()) return;
    enegeryDebug->text = std::to_string(static_cast<int>(CurEnergy())) + "/" + std::to_string(Data.FishData.MaxEnergy) +
                         " : " + std::to_string(CurKill);
}

void BotController::Status(const std::string& text) {
    if (statusDebug && statusDebug->gameObject()->activeSelf()) statusDebug->text = text;
}

void BotController::UpdateEnergy(float value) {
    FishBehavior::UpdateEnergy(value);
    ShowEnergy();
    if (curTargetType == TargetEnum::Collectable) DropTarget();
}

void BotController::UpdateKill(FishBehavior* fishKilled) {
    FishBehavior::UpdateKill(fishKilled);
    ShowEnergy();
    Rush(false);
    if (curTargetType == TargetEnum::Fish) DropTarget();
}

void BotController::Killed() {
    if (isDead || !isInited) return;
    FishBehavior::Killed();
    if (BotManager* manager = BotManager::Instance()) manager->BotDead(BotID);
}

void BotController::UpdatePoint(int point) {
    FishBehavior::UpdatePoint(point);
    if (GamePlayManager* gp = GamePlayManager::Instance()) gp->NotifyPointChanged(Data.Id, Data.Point);
}

void BotController::TriggerScalePointChanged() {
    FishBehavior::TriggerScalePointChanged();
    RefreshScalePointSign();
}

void BotController::ReturnToPool() {
    DestroyHat();
    FishBehavior::ReturnToPool();
    if (legendaryBody) engine::Destroy(legendaryBody.get());
    legendaryBody.Reset();
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        transform()->SetParent(container, false);
    gameObject()->SetActive(false);
    UnsubscribePlayer();
    DropTarget();
    trackingAvoidFishes.clear();
}

// ---- label ----

std::string BotController::ScalePointMarkup(float mine, bool isBoss, const FishBehavior* player,
                                            bool playerCanEatBoss) {
    std::string text = FishLevel::FormatPoints(static_cast<int>(mine));
    if (!player) return text;
    auto green = [&] { return "<color=#34eb3a>" + text + "</color>"; };
    if (isBoss && playerCanEatBoss) return green();
    float theirs = player->ScalePoint();
    if (mine > theirs) return "<color=#eb4034>" + text + "</color>";
    if (mine < theirs) return green();
    return text;
}

void BotController::RefreshScalePointSign() {
    engine::TextMesh* label = scalePointText.get();
    if (!label) return;
    PlayerController* player = ThePlayer();
    if (player == static_cast<FishBehavior*>(this)) player = nullptr;
    label->text = ScalePointMarkup(ScalePoint(), isBoss(), player, player && player->canEatBoss);
}

// ---- looks ----

void BotController::DestroyHat() {
    if (FishBody* body = GetFishBody()) body->DestroyHat();
}

void BotController::RandomHat() {
    FishBody* body = GetFishBody();
    if (!body) return;
    body->DestroyHat();
    if (const HatAsset* hat = Assets().RandomHatAsset()) body->InitHat(hat);
}

void BotController::RandomTrail() {
    FishBody* body = GetFishBody();
    if (!body) return;
    if (const HatAsset* trail = Assets().RandomTrailAsset()) body->InitTrail(trail);
}

void BotController::CreateHat(const std::string& hatId) {
    FishBody* body = GetFishBody();
    if (!body) return;
    body->DestroyHat();
    if (hatId.empty()) return;
    if (const HatAsset* hat = Assets().FindHatAssetById(hatId)) body->InitHat(hat);
}

void BotController::RandomLegendaryForm() {
    FishRenderer* view = fishRenderer.get();
    if (!view || !view->GetFishBody() || !view->Renderer) return;
    const LegendaryFishData* legend = GameConfigManager::Instance()->FishDataConfig.RandomLegendaryFish();
    if (!legend || legend->Prefab.empty() || !engine::HasTemplate(legend->Prefab)) return;
    engine::GameObject* copy = engine::Instantiate(legend->Prefab, view->Renderer->transform());
    if (!copy) return;
    copy->SetActive(false);
    FishBody* body = copy->GetComponent<FishBody>();
    if (!body) {
        engine::Destroy(copy);
        return;
    }
    view->ReturnFishBodyToPool();
    view->ChangeBody(body);
    copy->SetActive(true);
    view->SetFishState(FishState::Move, false);
    if (!legend->HatId.empty()) CreateHat(legend->HatId);
    if (!legend->TrailId.empty())
        if (const HatAsset* trail = Assets().FindTrailAssetById(legend->TrailId)) body->InitTrail(trail);
    legendaryBody.Reset(copy);
}
