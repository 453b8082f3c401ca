#pragma once
#include "engine/core/GameObject.h"

// On a controller's object: the anchor the trail copy hangs under (its child "Effect_wave_fast").
class FishTrailParent : public engine::Component {
public:
    engine::Ref<engine::GameObject> trailParent;

    // Finds the anchor once ("Cannot find rush trail" when the child is missing) and strips it down
    // to a bare transform, so only trail copies under it stay visible.
    void InitTrail(bool destroyChild);
    // Destroys the anchor's children, last first.
    void DestroyAllChild();
    bool WantsUpdates() const override { return false; }
};
