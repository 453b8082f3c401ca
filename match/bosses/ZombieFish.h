#pragma once
#include <string>

#include "engine/core/GameObject.h"

class FishBehavior;

/*
 * On a swarm fish: the first living, non-boss fish that touches it after its first second gets a
 * slow-down or a stun, and the zombie bursts into three meat pieces and a bone.
 */
class ZombieFish : public engine::Component {
public:
    std::string effectName; // "decrease_speed" or "stun"
    float effectDuration = 3;
    float cooldown = 1;

    void OnEnable() override { cooldown = 1; }
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    void AddDecreaseSpeed(FishBehavior* fish);
    void AddStun(FishBehavior* fish);

private:
    void Burst();
    // Destruction waits for the frame's end; a second contact in the same step must not burst again.
    bool burst = false;
};
