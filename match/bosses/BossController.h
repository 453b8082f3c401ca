#pragma once
#include "engine/core/Event.h"
#include "match/bots/BotController.h"

/*
 * A boss: a huge fish that swims in from outside the view, roams for its swim time (a new goal
 * every 5 s or whenever it strays out of the area), then swims straight on until it is out of the
 * view and leaves. Its own step replaces the entity's, so it has no energy, rush, combo or booster
 * timers; its scale point never grows past its entry value, and golden fish mean nothing to it.
 *
 * Lifecycle: pooled -> InitBot -> Appear (isAppear) -> roaming -> time up: straight on ->
 * out of view: Disappear (reported, returned, OnBossDisappear) -> pooled. Eaten: Killed reports it
 * and no OnBossDisappear follows.
 */
class BossController : public BotController {
public:
    static constexpr float kDirectionInterval = 5;
    // The view test's margin when deciding that the boss has left.
    static constexpr float kCameraOffset = 5;

    engine::Event<BossController*> OnBossDisappear;
    float swimTimer = 0;
    float directionUpdateInterval = 0;
    int bossIndex = 0;
    int initialScalePoint = 0;
    bool isAppear = false;

    // ---- overrides, in slot order ----
    bool isBoss() const override { return true; }
    float ScalePoint() const override { return scalePoint; }
    // A different value is stored capped at the entry value; nothing else of the size rule runs.
    void SetScalePoint(float value) override;
    void Update() override;
    void OnCollideGoldenFish(GoldenFish*) override {}
    void InitBot(const BotLevelBase& botLevel, const FishBase& fishData, engine::Vector2 position, int scalePoint,
                 int bossIndex) override;

    void Appear();
    // Acts once per entry, and never on a dead boss.
    void Disappear();
    void UpdatePosition(bool clamp);
    void RandomDirection();
    // The bot's wander step without its flight from bigger fish: a boss never scans for them.
    void RandomMove();

    // The swim time of the boss entering `bossIndex`-th: the map's list entry (the last one past its
    // end), the map's single time when the list is empty, the tuning's without a map.
    static float SwimTimeFor(const MapData* map, int bossIndex);
    // The direction a boss leaves by when its heading is zero: away from the camera's centre.
    engine::Vector2 LeavingDirection() const;
};
