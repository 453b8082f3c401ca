#pragma once
#include <functional>
#include <string>

#include "services/analytics/AnalyticTypes.h"

// One paid ad impression, as handed to analytics.
using AdImpression = ImpressionData;

// How the ads reach the services around them (analytics, music, the screen manager, the app flow)
// without depending on them; each of those installs its part when it starts. Unset ones do nothing.
struct AdsHooks {
    static constexpr int CLOUD = 2;
    static constexpr int CLOUD_ATTRIBUTION = 12;
    static constexpr int GUI_LoadingAdsHandler = 10;

    // Analytics: a plain event (name, destination set), a paid impression (record, format),
    // the placement of the next rewarded video, and the ad funnel counters by operation name
    // ("OnFullAds_Ready", "OnVideoAds_NotReady", ...).
    static inline std::function<void(const std::string&, int)> LogEvent;
    static inline std::function<void(const AdImpression&, const std::string&)> SendEvent;
    static inline std::function<void(const std::string&)> SetCurrentPlacement;
    static inline std::function<void(const std::string&)> Funnel;
    static inline std::function<std::string()> GetAppsFlyerId;
    // Music.
    static inline std::function<void()> ForceStopBgMusic;
    static inline std::function<void()> ResumeBgMusic;
    // Screen manager: show / hide a screen by id with no parameters.
    static inline std::function<void(int)> ShowGUI;
    static inline std::function<void(int)> HideGUI;
    // Tutorial matches still due.
    static inline std::function<int()> TutorialSession;

    static void Log(const std::string& name, int module) {
        if (LogEvent) LogEvent(name, module);
    }
    static void Count(const std::string& op) {
        if (Funnel) Funnel(op);
    }
    static void Reset() {
        LogEvent = nullptr;
        SendEvent = nullptr;
        SetCurrentPlacement = nullptr;
        Funnel = nullptr;
        GetAppsFlyerId = nullptr;
        ForceStopBgMusic = nullptr;
        ResumeBgMusic = nullptr;
        ShowGUI = nullptr;
        HideGUI = nullptr;
        TutorialSession = nullptr;
    }
};

// Developer switch kept in preferences: ads on unless "GameConfig_EnableAds" is 0 or below.
struct AdsSwitches {
    // The developer switches install their reader here; unset, the preference is read directly.
    static inline std::function<bool()> EnableAdsSource;
    static bool EnableAds();
};

// Seconds before the next load after `failures` consecutive load failures: 2, 4, 8, 16, 32, then 64.
float AdRetryDelay(int failures);
