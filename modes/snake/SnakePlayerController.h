#pragma once
#include "match/player/PlayerController.h"
#include "modes/snake/ISnakePlayer.h"

// The player's fish in the snake variant: energy follows points, rushing drains points, the
// chain grows with them and the mouth cuts other chains.
class SnakePlayerController : public PlayerController, public ISnakePlayer {
public:
    static constexpr const char* TEMPLATE = "PlayerSnake";

    float CurEnergy() const override;
    void SetCurEnergy(float) override {}
    void TriggerScalePointChanged() override;
    void Init(const FishBase& data, engine::Vector2 position, bool isPlayer, int scalePoint) override;
    void SetEatState() override;
    void ComsumeEnergy() override;
    void CheckIncreasePosition() override;
    void OnMouthCollider2D(engine::Collider2D* collider) override;
    void UpdateEnergy(float) override {}
    void Killed() override;
    void UpdateRendererByLevel(bool force) override;
    void ReturnToPool() override;

    // ---- ISnakePlayer ----
    engine::CircleCollider2D* CheckCollider() override;
    FishBehavior* Owner() override { return this; }
    ::TrailMovement* TrailMovement() override { return snake.trailMovement.get(); }
    float RushingTime() override { return snake.RushingTime; }
    void SetRushingTime(float seconds) override { snake.RushingTime = seconds; }
    int TrailCount() override;
    void BaseIncreasePosition() override { FishBehavior::CheckIncreasePosition(); }
    Trail* AddTrail(bool force) override;
    SnakeFields& Snake() override { return snake; }

    void CheckTrailChanged();
    void RemoveTrail() {}
    void UpdateEnergyUI();
    void OnEnable() override;

    SnakeFields snake;

    // The template: the player's object with the snake controller, its segment list and head.
    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};
