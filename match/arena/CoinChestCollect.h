#pragma once
#include "engine/anim/Animation.h"
#include "match/pickups/Collectable.h"

// A coin chest: only the player opens it; it stays where it lies while it opens.
class CoinChestCollect : public Collectable {
public:
    static inline const char* TEMPLATE = "coin_chest";
    static constexpr float OpenTime = 1.f;
    engine::Ref<engine::Animator> animator;

    void OnEnable() override;
    void Catch() override;
    void DoCatch(engine::Vector3 target, float duration) override;
    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};
