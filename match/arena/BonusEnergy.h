#pragma once
#include <functional>

#include "engine/ui/UIVisualState.h"
#include "match/pickups/Collectable.h"

namespace engine {
class Collider2D;
}

// An energy pellet of the bonus-energy maps: it shies away from fish bodies; only a mouth eats it.
class BonusEnergy : public Collectable {
public:
    static inline const char* TEMPLATE = "BonusEnergy";
    // The developer switch "use green algae" (the developer panel installs it; unset reads false).
    static inline std::function<bool()> UseGreenAlgae;

    engine::Ref<engine::ui::UIVisualState> rendererVS; // look 0 green algae, look 1 golden grains

    void Init(int energyValue, int pointValue, TypeCollect myType) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};
