#pragma once
#include <functional>
#include <string>

// How the save service and the progression track reach analytics, which lives above them: the
// analytics service installs these when it wakes. Unset hooks send nothing.
struct AnalyticsHook {
    // Destination sets used here, with the analytics service's numbering.
    static constexpr int CLOUD = 2;
    static constexpr int CLOUD_ATTRIBUTION = 12;
    static constexpr int CLOUD_ATTRIBUTION_SOCIAL = 13;

    // (event name, destination set); events from here carry no parameters.
    static inline std::function<void(const std::string&, int)> LogEvent;
    // (round, reached the last round)
    static inline std::function<void(int, bool)> EndlessEndEvent;
    // An ocean opened by the progression track (its id).
    static inline std::function<void(const std::string&)> UnlockMapEvent;
    // A progression level reached, once per reward of the new level (level, reward id).
    static inline std::function<void(int, const std::string&)> ProgressionLevelEvent;

    static void Log(const std::string& name, int module) {
        if (LogEvent) LogEvent(name, module);
    }
    static void EndlessEnd(int round, bool isPlaying) {
        if (EndlessEndEvent) EndlessEndEvent(round, isPlaying);
    }
    static void UnlockMap(const std::string& mapId) {
        if (UnlockMapEvent) UnlockMapEvent(mapId);
    }
    static void ProgressionLevel(int level, const std::string& reward) {
        if (ProgressionLevelEvent) ProgressionLevelEvent(level, reward);
    }
    static void Reset() {
        LogEvent = nullptr;
        EndlessEndEvent = nullptr;
        UnlockMapEvent = nullptr;
        ProgressionLevelEvent = nullptr;
    }
};
