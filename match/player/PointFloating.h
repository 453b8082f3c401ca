#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"

namespace engine {
class TextMesh;
}

// The "+N" over the player's latest kill: rises 3 units and fades out over 2 s.
class PointFloating : public engine::Component {
public:
    static constexpr float RiseDistance = 3, Duration = 2;

    engine::Ref<engine::TextMesh> mPoint;
    engine::Tween mSequence; // the running rise; empty before the first kill

    // A new kill replaces the running rise, so only the newest "+N" shows.
    void Init(int numberPoint, engine::Vector3 localPosition, engine::Color color);

    // A text object under `parent` carrying the floater, drawn above the fish.
    static PointFloating* Create(engine::Transform* parent);
};
