#pragma once
#include "framework/Utils/SingletonMono.h"

/*
 * World slow motion: the time scale drops to a factor and climbs back by 1 / duration per second
 * of real time. Destroyed mid-slow-down (a scene change), it puts the remembered scale and physics
 * step back, so the next scene never starts slowed.
 */
class TimeManager : public SingletonMono<TimeManager> {
public:
    float SlowdownFactor = 0.05f;
    float SlowdownDuration = 2;
    bool isSlowdown = false;
    float lastFixedDeltaTime = 0.02f;
    float lastTimeScale = 1;

    // A second call while one runs logs "Is on Slowdown" and keeps the first remembered values.
    void StartSlowdownWorld(float duration, float factor);
    void StopTime();
    void ResumeTime();

    void Update() override;
    void OnDestroy() override;

private:
    void Restore();
};
