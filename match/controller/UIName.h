#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

// Canvas holder under which fishes put their name and level tags; `UICamera` is the camera the
// tags are placed against.
class UIName : public engine::Component {
public:
    engine::Ref<engine::Camera> UICamera;
    bool WantsUpdates() const override { return false; }
};
