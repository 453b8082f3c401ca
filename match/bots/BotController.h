#pragma once
#include <array>
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "data/config/ShopItem.h"
#include "engine/core/Event.h"
#include "engine/physics/Physics2D.h"
#include "match/fish/FishBehavior.h"

namespace engine {
class TextMesh;
}
class EnvironmentManager;

/*
 * An opponent: the fish entity steered by a small rule engine. At intervals it scans for prey,
 * food or the player, chases what it chose (rushing when close), wanders otherwise, and flees
 * bigger fish during the cautious part of its cycle. Bots, boss clones and bosses are all this
 * class on pooled objects that the bot manager sets up with InitBot.
 *
 * Lifecycle: pooled -> InitBot -> None -> scan -> target (fixed course) or Moving -> reached or
 * lost -> None ... -> Killed (the manager is told once) -> remains -> ReturnToPool.
 */
class BotController : public FishBehavior {
public:
    static constexpr int kScanSlots = 30;
    // A bot this close to a bound, with its flee vector pointing into it, counts as standing on it.
    static constexpr float kWallMargin = 0.5f;

    BotLevelBase BotLevel;
    int BotID = 0;
    TargetEnum curTargetType = TargetEnum::None;
    engine::Ref<engine::TextMesh> enegeryDebug, statusDebug;
    engine::Ref<engine::Collider2D> CurTargetCollider;
    engine::Ref<engine::TextMesh> scalePointText;
    float timeIntervalScan = 0;
    float timeIntervalUpdate = 0;
    float timeDelayInput = 0;
    float timeIntervalAvoid = 0;
    float timeAvoidIntervalScan = 0;
    engine::Vector2 nextPosition;
    float dist = 0;
    std::vector<engine::Ref<FishBehavior>> trackingAvoidFishes;

    // Counters a measuring tool may read; they cost an increment each.
    int steerUpdates = 0; // steering updates and wander steps
    int contactTurns = 0; // turns away from a touched body
    float lastAboutTurn = -10; // game time of the bot's last about-turn
    engine::Vector2 lastDirection; // the heading at the last decision
    int aboutTurnFrame = -1;        // the frame of the last about-turn a steer granted
    engine::Vector2 aboutTurnFrom;  // the heading that turn was measured against
    // When set, the seconds spent in the bots' own decisions (scans, steering, avoidance) add up here.
    static inline double* decideSeconds = nullptr;

    BotController();

    // ---- overrides, in slot order ----
    void TriggerScalePointChanged() override;
    void Update() override;
    void OnCollideFishBody(engine::Collider2D* collider) override;
    void UpdateEnergy(float value) override;
    void UpdateKill(FishBehavior* fishKilled) override;
    bool CanCatchBoss() override { return false; }
    void Killed() override;
    void UpdatePoint(int point) override;
    void ReturnToPool() override;
    virtual void InitBot(const BotLevelBase& botLevel, const FishBase& fishData, engine::Vector2 position,
                         int scalePoint, int bossIndex);

    // ---- looks ----
    void RandomHat();
    void RandomTrail();
    void RandomLegendaryForm();
    void CreateHat(const std::string& hatId);
    void DestroyHat();

    void OnPlayerScalePointChanged(float) { RefreshScalePointSign(); }
    void RefreshScalePointSign();
    void RandomMove();
    void CheckAndResetTarget(TargetEnum type);

    // Hungry bots look for food.
    TargetEnum priorityTargetType() const;
    // The cautious part of the cycle: flee bigger fish, never hunt them.
    bool ShouldAvoid() const { return timeIntervalAvoid <= BotLevel.AvoidInterval; }

    void IntervalScan();
    void TrackingTarget();
    float nextTimeInterval() const;
    void AvoidFishesScan();
    bool IsTargetTimeout();
    // (true, flee direction) while cautious with bigger fish around.
    std::pair<bool, engine::Vector2> CheckAndAvoidOthers(const std::vector<engine::Ref<FishBehavior>>& others);
    engine::Vector2 RunAway(engine::Vector2 point) const;

    // The label markup of the scale-point rule, for `mine` against the player's fish.
    static std::string ScalePointMarkup(float mine, bool isBoss, const FishBehavior* player, bool playerCanEatBoss);

    // Heads along `direction`; a second about-turn within a second swims across instead, unless
    // the bot flees and its heading leads toward the fish it flees (`awayFrom`: the way away from it).
    void SteerTo(engine::Vector2 direction, engine::Vector2 awayFrom = {});

private:
    // The bot's own part of the frame, after the entity's step.
    void Decide();
    engine::Vector2 WanderGoal(EnvironmentManager& env) const;
    // A fleeing wanderer's new goal: kFleeCourse along `away`, inside the walls.
    void FleeGoal(engine::Vector2 away);
    const std::vector<engine::Ref<FishBehavior>>& FreshAvoidList();
    // The course point is within arrival distance or behind the heading.
    bool CoursePassed();
    void DropTarget() { CurTargetCollider.Reset(); }
    void ShowEnergy();
    void Status(const std::string& text);
    void SubscribePlayer();
    void UnsubscribePlayer();
    // The flee vector without its part into a bound the bot stands on; along the wall when too
    // little is left or what is left leads toward the nearest bigger fish (`away`: the way away from it).
    engine::Vector2 KeepOffWalls(engine::Vector2 flee, engine::Vector2 away) const;
    static engine::Vector2 ClearOfNearest(engine::Vector2 flee, engine::Vector2 away);
    static FishBehavior* OwnerOf(engine::Collider2D* collider);
    FishBehavior* TargetOwner(engine::Collider2D* collider);

    std::array<engine::Collider2D*, kScanSlots> listHit{};
    std::array<engine::Collider2D*, kScanSlots> listHitAvoid{};
    engine::Vector2 nearestAway; // the way away from the nearest bigger fish at the last avoidance
    engine::Ref<engine::Collider2D> ownerFor; // the target collider `owner` was looked up for
    engine::Ref<FishBehavior> owner;
    engine::Ref<FishBehavior> subscribedPlayer;
    int playerSizeHandler = 0;
    // A legendary look's body belongs to this bot alone; no pool knows it.
    engine::Ref<engine::GameObject> legendaryBody;
};
