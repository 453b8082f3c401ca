#pragma once
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/Utils/SingletonMono.h"
#include "services/analytics/AnalyticTypes.h"

// What the analytics service reads from the game's flow and save record. The services that own
// those values install these; unset ones read as a normal match, day 0 and a zero count.
struct AnalyticsHooks {
    static inline std::function<int()> GameplayMode;               // GameMode of the current match
    static inline std::function<double()> DayUserPlayed;           // days since the first day of play
    static inline std::function<int()> GameCountLastLevelUp;       // save record counter
    static inline std::function<void()> ResetGameCountLastLevelUp; // set it to 0, save unforced

    static void Reset() {
        GameplayMode = nullptr;
        DayUserPlayed = nullptr;
        GameCountLastLevelUp = nullptr;
        ResetGameCountLastLevelUp = nullptr;
    }
};

// The one entry point of the game's analytics: a log line, then the engine, cloud and
// attribution destinations of the event's destination set.
class AnalyticService : public SingletonMono<AnalyticService> {
public:
    struct AnalycticEventData {
        std::string eventName;
        std::optional<EventParams> eventData;
        ANALYTIC_MODULE type = ANALYTIC_MODULE::ALL;
    };
    struct Destinations {
        bool engine = false, cloud = false, attribution = false;
    };

    // The ad-mediation platform named in revenue events, and the second one whose reports the
    // attribution SDK files under its own network code.
    static inline std::string AdPlatformName = "applovin";
    static inline std::string SecondAdPlatformName = "admob";

    std::string CurrentPlacement;
    std::string CurrentSong;

    void Awake() override;
    // Connects the lower layers' analytics hooks to this service (also done on wake).
    static void InstallHooks();

    // Destination sets outside 0..13 route like ALL.
    static Destinations DestinationsOf(ANALYTIC_MODULE type);

    void LogEvent(const std::string& customEventName, ANALYTIC_MODULE type);
    void LogEvent(const std::string& customEventName, const EventParams& eventData, ANALYTIC_MODULE type);

    // Ad-revenue report of one paid impression; `type` is the ad format.
    void SendEvent(const ImpressionData& data, const std::string& type);
    std::string GetAppsFlyerId();

    bool IsInitAppFlyerSuccess() const { return isInitAppFlyerSuccess; }
    void IsInitAppFlyerSuccess(bool value) { isInitAppFlyerSuccess = value; }

    void OnVideoAds_Ready();
    void OnVideoAds_NotReady();
    void OnVideoAds_Failed();
    void OnVideoAds_Show();
    void OnVideoAds_Finish();
    void OnVideoAds_Click();
    void OnFullAds_Ready();
    void OnFullAds_NotReady();
    void OnFullAds_Failed();
    void OnFullAds_Show();
    void OnFullAds_Finish();
    void OnFullAds_Click();
    void OnReviveClick();
    void EndlessEndEvent(int round, bool isplaying);
    void UnlockMapEvent(const std::string& currentIDProgression);
    void LogProgressionLevel(int level, const std::string& reward);

    // Pairs (key, value) read from a flat list; sent to cloud analytics.
    void LogNormalAnalyticMultipleKeyValue(const std::string& name, const std::vector<AnalyticValue>& list);
    static int GetEventCount(const std::string& prefName);
    static void SetEventCount(const std::string& prefName, int count);
    void SetShowDebugLog() {}
    void VideoAds_Click_At(const std::string& ads_placement, const std::string& song_name);

    void EngineLogEvent(const std::string& name, const EventParams* eventData);
    void FirebaseLogEvent(const std::string& name, const EventParams* eventData);
    void AppsFlyerLogEvent(const std::string& name, const EventParams* eventData);
    void FacebookLogEvent(const std::string&, const EventParams*) {}
    void StoreFailedEvent(AnalycticEventData data);
    void ReSendEventFailedFirebaseEventQueue();
    void ReSendEventFailedAppflyerEventQueue();

    const std::deque<AnalycticEventData>& appFlyerEventQueue() const { return appFlyerEventQueue_; }

    // Whether `maxDays` days have begun since the date of `last` (a stored local time text).
    static bool CheckConditionDay(const std::string& last, int maxDays);
    static std::string NowText();

private:
    void Route(const std::string& name, const EventParams* eventData, ANALYTIC_MODULE type);
    void SendEventThreshold(const EventParams& realtime, double revenue, const std::string& type);

    bool isInitAppFlyerSuccess = false;
    std::map<std::string, std::string> paraConvert;
    std::deque<AnalycticEventData> firebaseEventQueue_;
    std::deque<AnalycticEventData> facebookEventQueue_;
    std::deque<AnalycticEventData> appFlyerEventQueue_;
};
