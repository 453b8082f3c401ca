/*
 * Declares a scene component that gathers play statistics and publishes them as user properties.
 * Game code reports events through the Add and Set methods, while the engine callbacks supply
 * elapsed time and save it on pause and quit. The counts and totals live in PlayerPrefs and so
 * outlast the run; the song timers and time points are members and start afresh with the
 * component.
 */
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "services/analytics/AnalyticTypes.h"

// Cloud-analytics user properties and the stored counters and time totals behind them.
class UserPropertiesTracker : public engine::Component {
public:
    using Clock = std::chrono::system_clock;

    // For counters and totals these texts serve as the PlayerPrefs key as well as the key given to
    // SetProperty. Changing one makes its stored value unreachable, and the count starts again
    // from 0.
    static inline const std::string AB = "ab";
    static inline const std::string UID = "uid";
    static inline const std::string BANNERADS_CLICK = "bannerads_click";
    static inline const std::string BANNERADS_SHOW = "bannerads_show";
    static inline const std::string FULLADS_CLICK = "fullads_click";
    static inline const std::string FULLADS_FINISH = "fullads_finish";
    static inline const std::string FULLADS_SHOW = "fullads_show";
    static inline const std::string VIDEOADS_CLICK = "videoads_click";
    static inline const std::string VIDEOADS_FINISH = "videoads_finish";
    static inline const std::string VIDEOADS_SHOW = "videoads_show";
    static inline const std::string LVL = "lvl";
    static inline const std::string SCREEN = "screen";
    static inline const std::string SESSION = "session";
    static inline const std::string SESSION_DURATION = "session_duration";
    static inline const std::string SONG_BUY = "song_buy";
    static inline const std::string SONG_END = "song_end";
    static inline const std::string SONG_START = "song_start";
    static inline const std::string TOTAL_TIME = "total_time";
    static inline const std::string PLAY_TIME = "play_time";
    static inline const std::string CCOL = "ccol";
    static inline const std::string COWN = "cown";
    static inline const std::string SCOL = "scol";
    static inline const std::string SOWN = "sown";
    static inline const std::string APPFLYER_ID = "appsflyer_id";

    // Where "now" comes from; tests replace it.
    static inline std::function<Clock::time_point()> Now = [] { return Clock::now(); };

    // The tracker that woke first and is still alive, or null.
    static UserPropertiesTracker* Instance();

    // Seconds gathered since the last AddSongStart; AddSongEnd adds them to the stored play time.
    // AddPlayTimePass can add more on top of the frame time.
    float playTimePassed = 0;
    // Advances with playTimePassed each frame, but is not stored by this class and can be set by
    // callers.
    float timePlay() const { return timePlay_; }
    void timePlay(float v) { timePlay_ = v; }

    // Sends the value as text under the name mapped to the key, and stores nothing.
    bool SetProperty(const std::string& key, const AnalyticValue& value);

    void AddInterstitialFinishCount();
    void AddRewardVideoShowCount();
    void AddSessionCount();
    void AddSongStart();
    void AddSongEnd();
    void AddSongBuy();
    // Both take the seconds to add, not a new total.
    void AddTotalPlayTime(float seconds);
    void AddTimeSP(float seconds);
    void UpdateTotalTimeSP();
    void UpdateTotalPlayTime();
    void SetLevel(int level);
    void SetUID(const std::string& uid);
    void SetAppsFlyerID(const std::string& id);
    void AddPlayTimePass(float seconds) { playTimePassed += seconds; }

    // A key that was never stored reads as 0. These helpers touch only PlayerPrefs and send
    // nothing to the cloud.
    static int GetCachedInt(const std::string& key);
    static float GetCachedFloat(const std::string& key);
    static void CacheInt(const std::string& key, int value);
    static void CacheFloat(const std::string& key, float value);
    static void CacheString(const std::string& key, const std::string& value);

    // Each has its own time point and moves it to now, so reading one shortens its next result but
    // leaves the other alone.
    double GetDiffTotalDateTime();
    double GetDiffPlayDateTime();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void AddCount(const std::string& key);
    void AddTotal(const std::string& key, float seconds);
    static double Diff(std::optional<Clock::time_point>& since);

    // Set in Awake and cleared in OnDestroy by the tracker it refers to.
    static inline engine::Ref<UserPropertiesTracker> instance;
    // Accepted key to the property name sent; empty until Awake has run.
    std::map<std::string, std::string> keyMap;
    std::optional<Clock::time_point> curTotalTime, curPlayTime; // empty: the zero date
    float timePlay_ = 0;
};
