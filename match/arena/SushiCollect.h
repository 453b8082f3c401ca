#pragma once
#include "match/pickups/Collectable.h"

// Sushi: drifts out from where it was dropped and can be eaten once it has arrived.
class SushiCollect : public Collectable {
public:
    static inline const char* TEMPLATE = "SushiCollect";

    // Only while the play area exists; uncatchable until the drift ends.
    void InitWithDriftDelay(int energyValue, engine::Vector2 centerPos, float timeFloat, float angleMin,
                            float angleMax);
    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};
