#pragma once
#include "engine/core/Routine.h"
#include "match/fish/FishBehavior.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
} // namespace engine
class ISnakePlayer;
class Trail;
class TrailMovement;

/*
 * The rules both snake controllers share, as static operations on a snake: growth to the length
 * its points give, the rush that drains points and sheds the tail, the blocked move, the mouth rule
 * that cuts chains into sushi, death into sushi and the eat wave down the chain.
 */
class SnakeBehaviour : public FishBehavior {
public:
    static constexpr const char* TRAIL_LAYER = "Trail";
    static constexpr const char* TRAIL_HEAD_LAYER = "TrailHead";
    static inline int layer = 0; // the "Trail" mask, filled on first use
    static inline bool initLayer = false;
    // Cut segments left as sushi, for a measuring tool.
    static inline int cuts = 0;
    static inline int sushiSpawned = 0;

    // The mouth on "TrailHead", the head segment owned by this snake.
    static void SnakeInit(ISnakePlayer& fishBehavior, TrailMovement* trailMovement, bool force);
    // One body segment behind the head; null (nothing added) at the length cap or without pools.
    static Trail* AddTrail(ISnakePlayer& fishBehavior, TrailMovement* trailMovement, bool force);
    static void CheckHitStone(ISnakePlayer& snake);
    // Every body segment becomes sushi and leaves the list at once.
    static void BKilled(FishBehavior* fishBehavior, TrailMovement* trailMovement);
    static void BComsumeEnergy(ISnakePlayer& snake);
    static void EatAnimation(ISnakePlayer& snake);
    // A sushi where `trail` is, drifting into its sector of `count`; then the segment is returned.
    static void SpawnSushi(Trail* trail, int index, int count);
    static void _UpdateRendererByLevel(ISnakePlayer& snake, bool force);
    static void SnakeReturnToPool(ISnakePlayer& snake);
    static void OnMouthCollider2D(ISnakePlayer& snake, engine::Collider2D* collider);

    // ---- growth, shared by both controllers ----
    static void CheckTrailChanged(ISnakePlayer& snake);
    static engine::Routine UpdateTrails(ISnakePlayer& snake, int count);
    // The energy bar's reading: points over 200.
    static void UpdateEnergyUI(ISnakePlayer& snake);
    static float Energy(const FishBehavior& fish);
    // What both controllers answer for the interface.
    static engine::CircleCollider2D* FindCheckCollider(ISnakePlayer& snake);
    static int TrailCountOf(ISnakePlayer& snake);

private:
    static int TrailMask();
    static void Cut(ISnakePlayer& victim, int at);
};
