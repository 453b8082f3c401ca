#pragma once
#include "engine/physics/Physics2D.h"
#include "match/pickups/Collectable.h"

// A coin: it falls in from the top of the arena; a reused one starts at rest.
class CoinCollect : public Collectable {
public:
    static inline const char* TEMPLATE = "coin_collect";
    engine::Ref<engine::Rigidbody2D> rigidbody2;

    void Init(int energyValue, int pointValue, TypeCollect myType) override;
    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};
