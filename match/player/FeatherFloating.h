#pragma once
#include "engine/core/GameObject.h"

class FishBehavior;

// A feather the Angel form drops while it rushes during its skill: it floats for `timeout` seconds
// and hurts any other fish that bites it; it goes back to its pool at once when its owner dies.
class FeatherFloating : public engine::Component {
public:
    static inline const char* POOL = "FeatherFloating";
    static constexpr float Damage = 0.2f; // share of the biter's points

    float currentTime = 0;
    float timeout = 4;
    bool isInit = false;

    FishBehavior* Owner() const { return owner.get(); }
    void Init(FishBehavior* ownerFish);
    void ReturnToPool();
    void Update() override;

    static engine::GameObject* BuildTemplate(engine::Transform* parent);

private:
    engine::Ref<FishBehavior> owner;
};
