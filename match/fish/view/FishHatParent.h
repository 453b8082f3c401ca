#pragma once
#include "engine/core/GameObject.h"

// On a controller's object: where that look wears its hat.
class FishHatParent : public engine::Component {
public:
    engine::Ref<engine::GameObject> parentHat;
    bool WantsUpdates() const override { return false; }
};
