/*
 * Slows, nearly stops and restores the engine's global time scale, with Update doing the climb
 * back while `isSlowdown` is set.
 */
#include "match/controller/TimeManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

using engine::Time;

void TimeManager::StartSlowdownWorld(float duration, float factor) {
    SlowdownDuration = duration;
    SlowdownFactor = factor;
    if (isSlowdown) {
        engine::Debug::LogError("Is on Slowdown");
    } else {
        lastFixedDeltaTime = Time::fixedDeltaTime();
        lastTimeScale = Time::timeScale();
    }
    isSlowdown = true;
    Time::SetTimeScale(SlowdownFactor);
    // Physics steps shrink with the scale: factor 0.05 gives 0.001.
    Time::SetFixedDeltaTime(Time::timeScale() * 0.02f);
}

void TimeManager::StopTime() {
    // Keeps Update from climbing while time is held.
    isSlowdown = false;
    lastFixedDeltaTime = Time::fixedDeltaTime();
    lastTimeScale = Time::timeScale();
    Time::SetTimeScale(0.01f);
}

void TimeManager::ResumeTime() {
    Time::SetTimeScale(0.01f);
    // Lets Update climb from 0.01 at 2 per real second, about half a second up to 1.
    isSlowdown = true;
    SlowdownDuration = 0.5f;
}

void TimeManager::Update() {
    if (!isSlowdown) return;
    // Unscaled time, or the slowdown would slow its own end. From 0.05 to 1 with duration 2 takes
    // 1.9 s.
    float step = SlowdownDuration > 0 ? Time::unscaledDeltaTime() / SlowdownDuration : lastTimeScale;
    float scale = Time::timeScale() + step;
    if (scale > lastTimeScale) {
        Restore();
        return;
    }
    Time::SetTimeScale(scale);
}

void TimeManager::Restore() {
    Time::SetTimeScale(lastTimeScale);
    Time::SetFixedDeltaTime(lastFixedDeltaTime);
    isSlowdown = false;
}

void TimeManager::OnDestroy() {
    if (isSlowdown) Restore();
}
