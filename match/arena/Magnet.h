#pragma once
#include <functional>

#include "engine/anim/Animation.h"
#include "engine/physics/Physics2D.h"
#include "match/pickups/Collectable.h"

/*
 * The magnet: while it lies in the arena, pick-ups that touch its small circle are finished at once
 * (they do not pile on it); once a fish takes it, it flies to the fish and its circle grows to
 * `radius` over 0.5 s, handing every collider that enters to `OnAbsorb`, then it finishes.
 */
class Magnet : public Collectable {
public:
    static inline const char* TEMPLATE = "Magnet";
    static constexpr float AbsorbGrowTime = 0.5f;

    std::function<void(engine::Collider2D*)> OnAbsorb;
    float radius = 5;
    engine::Ref<engine::CircleCollider2D> radiusCollider;
    engine::Ref<engine::GameObject> itemRenderer;
    engine::Ref<engine::Animator> itemAnimator;

    bool CanCatch() const override { return !IsDestroy && !isAbsorbing; }
    void Init(int energyValue, int pointValue, TypeCollect myType) override;
    // Flies to `target` and absorbs; the eater has checked CanCatch.
    void DoCatch(engine::Vector3 target, float duration) override;
    bool IsAbsorbing() const { return isAbsorbing; }
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static engine::GameObject* BuildTemplate(engine::Transform* parent);

private:
    void Absorb();
    bool isAbsorbing = false;
};
