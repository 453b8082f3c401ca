#pragma once
#include "engine/core/GameObject.h"

class FishBehavior;

// Spawns a floating dart at its fish every interval while the match runs, until its time is out.
class SurikenBooster : public engine::Component {
public:
    float timeOut = 0;
    engine::Ref<FishBehavior> targetFish;
    float spawnSurikenInterval = 1;
    float spawnSurikenTimer = 0;

    void Init(FishBehavior* target, float duration, float interval);
    void UpdateTimeout(float time) { timeOut = time; }
    void SpawnDartFloating(FishBehavior* fish);
    void Update() override;
};
