#pragma once
#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f, maximumDeltaTime = 0.3333333f;
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    int frameCount = 0;
    bool inFixed = false;
};

// Frame clock. Values are set by the frame loop; in tests and headless runs the delta is injected.
class Time {
public:
    static float deltaTime() { return s_.deltaTime; }
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float s) { s_.timeScale = s < 0 ? 0 : s; }
    static float time() { return static_cast<float>(s_.time); }
    static double timeAsDouble() { return s_.time; }
    static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
    static float realtimeSinceStartup() { return static_cast<float>(s_.realtime); }
    static double realtimeSinceStartupAsDouble() { return s_.realtime; }
    static int frameCount() { return s_.frameCount; }
    static float fixedDeltaTime() { return s_.fixedDeltaTime; }
    static void SetFixedDeltaTime(float f) { s_.fixedDeltaTime = f > 0.0001f ? f : 0.0001f; }
    static float fixedTime() { return static_cast<float>(s_.fixedTime); }
    static float maximumDeltaTime() { return s_.maximumDeltaTime; }
    static void SetMaximumDeltaTime(float m) { s_.maximumDeltaTime = m; }
    // True while fixed steps run (deltaTime then reads as the fixed step).
    static bool inFixedTimeStep() { return s_.inFixed; }

    static TimeState& Mutable() { return s_; }
    static void Reset() { s_ = TimeState{}; }

private:
    static inline TimeState s_{};
};

} // namespace engine
