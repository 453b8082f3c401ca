#pragma once
#include "engine/core/GameObject.h"

class FishBody;

// Brings a fish body on a screen to life: it idles, then rushes for a moment, in a fixed cycle,
// and fits the body's particle effects to the screen.
class UIFishAnimation : public engine::Component {
public:
    float rushDuration = 2.f;
    float interval = 5.f;
    engine::Ref<FishBody> target;
    float timer = 0.f;

    void Init(FishBody* fishBody);
    // Particle effects scale with the body and draw above it, unless marked to keep their order.
    void UpdateSorting();
    void Update() override;

    // The animation on `body` (added when missing), started.
    static UIFishAnimation* StartOn(FishBody* body);
};
