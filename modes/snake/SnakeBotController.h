/*
 * Declares a fish that is a bot by inheritance and a snake through ISnakePlayer. The overrides
 * route fish events to the shared snake rules, which in turn read and change this snake through
 * the interface: Owner gives them the fish, Snake the SnakeFields kept here.
 */
#pragma once
#include "match/bots/BotController.h"
#include "modes/snake/ISnakePlayer.h"

// A bot of the snake variant: the bot's rules on a snake.
class SnakeBotController : public BotController, public ISnakePlayer {
public:
    static constexpr const char* TEMPLATE = "botSnake";

    float CurEnergy() const override;
    // Energy is worked out from the points on each reading, so a written value is dropped.
    void SetCurEnergy(float) override {}
    void TriggerScalePointChanged() override;
    void Init(const FishBase& data, engine::Vector2 position, bool isPlayer, int scalePoint) override;
    void SetEatState() override;
    void ComsumeEnergy() override;
    void CheckIncreasePosition() override;
    void OnMouthCollider2D(engine::Collider2D* collider) override;
    void Killed() override;
    void UpdateRendererByLevel(bool force) override;
    void ReturnToPool() override;
    // The bot manager sets bots up here; the snake's steps go around the bot's own.
    void InitBot(const BotLevelBase& botLevel, const FishBase& fishData, engine::Vector2 position, int scalePoint,
                 int bossIndex) override;

    // ---- ISnakePlayer ----
    engine::CircleCollider2D* CheckCollider() override;
    FishBehavior* Owner() override { return this; }
    ::TrailMovement* TrailMovement() override { return snake.trailMovement.get(); }
    float RushingTime() override { return snake.RushingTime; }
    void SetRushingTime(float seconds) override { snake.RushingTime = seconds; }
    int TrailCount() override;
    // Names FishBehavior explicitly, so the call runs that class's step and not the override
    // above, which would lead back into SnakeBehaviour.
    void BaseIncreasePosition() override { FishBehavior::CheckIncreasePosition(); }
    Trail* AddTrail(bool force) override;
    SnakeFields& Snake() override { return snake; }

    void CheckTrailChanged();
    void RemoveTrail() {}

    SnakeFields snake;

    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};
