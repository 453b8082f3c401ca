#pragma once
#include <functional>
#include <string>

// How the save service reaches analytics without depending on it: the analytics service installs
// these when it starts. Unset hooks send nothing.
struct AnalyticsHook {
    // Destination sets used here, with the analytics service's numbering.
    static constexpr int CLOUD = 2;
    static constexpr int CLOUD_ATTRIBUTION = 12;
    static constexpr int CLOUD_ATTRIBUTION_SOCIAL = 13;

    // (event name, destination set); events from here carry no parameters.
    static inline std::function<void(const std::string&, int)> LogEvent;
    // (round, reached the last round)
    static inline std::function<void(int, bool)> EndlessEndEvent;

    static void Log(const std::string& name, int module) {
        if (LogEvent) LogEvent(name, module);
    }
    static void EndlessEnd(int round, bool isPlaying) {
        if (EndlessEndEvent) EndlessEndEvent(round, isPlaying);
    }
    static void Reset() {
        LogEvent = nullptr;
        EndlessEndEvent = nullptr;
    }
};
