#pragma once
#include "engine/core/GameObject.h"

// Sits on particle parts of body and item templates and adjusts them when shown on a screen.
class ShopPrefabCustomItemView : public engine::Component {
public:
    bool disableParticleRenderer = false;
    bool setScaleModeLocal = false;

    void Init();
    bool WantsUpdates() const override { return false; }

    // Runs Init on every such part under `root`; `activeOnly` skips parts not shown.
    static void InitAllUnder(engine::GameObject* root, bool activeOnly = false);
};
