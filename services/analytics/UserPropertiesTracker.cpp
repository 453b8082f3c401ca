/*
 * Keeps running counts and time totals in PlayerPrefs and sends the new value to cloud analytics
 * as a user property after each change. Counters and totals share one path: read the stored value,
 * add, store, then send through SetProperty. Two time sources feed the totals: frame time gathered
 * in Update for the current song, and wall-clock spans measured between calls for the whole run.
 * Awake has to run first, because it fills the key map that SetProperty checks.
 */
#include "services/analytics/UserPropertiesTracker.h"

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Utils/Development.h"
#include "platform/cloud/Analytics.h"
#include "services/cloud/FirebaseManager.h"

// Returns null after logging when no tracker is alive, so callers must check the result.
UserPropertiesTracker* UserPropertiesTracker::Instance() {
    if (!instance) engine::Debug::LogError("[UserPropertiesTracker] no tracker in the scene");
    return instance.get();
}

void UserPropertiesTracker::Awake() {
    // The first tracker to wake stays the shared one; a later one destroys itself before it fills
    // its map.
    if (instance && instance.get() != this) {
        engine::Destroy(this);
        return;
    }
    instance.Reset(this);
    // Doubles as the list of accepted keys: the left side is what callers pass, the right side is
    // the property name sent. A new key constant has to be added here too, or SetProperty rejects
    // it.
    keyMap = {{AB, AB},
              {UID, UID},
              {BANNERADS_CLICK, BANNERADS_CLICK},
              {BANNERADS_SHOW, BANNERADS_SHOW},
              {FULLADS_CLICK, FULLADS_CLICK},
              {FULLADS_FINISH, FULLADS_FINISH},
              {FULLADS_SHOW, FULLADS_SHOW},
              {VIDEOADS_CLICK, VIDEOADS_CLICK},
              {VIDEOADS_FINISH, VIDEOADS_FINISH},
              {VIDEOADS_SHOW, VIDEOADS_SHOW},
              {LVL, LVL},
              {SCREEN, SCREEN},
              {SESSION, SESSION},
              {SESSION_DURATION, SESSION_DURATION},
              {SONG_BUY, SONG_BUY},
              {SONG_END, SONG_END},
              {SONG_START, SONG_START},
              {TOTAL_TIME, TOTAL_TIME},
              {PLAY_TIME, PLAY_TIME},
              {CCOL, SONG_END},
              {COWN, SONG_START},
              {SCOL, TOTAL_TIME},
              {SOWN, PLAY_TIME},
              {APPFLYER_ID, APPFLYER_ID}};
}

void UserPropertiesTracker::OnDestroy() {
    // A duplicate destroyed in Awake also comes through here and must not clear the reference to
    // the surviving tracker.
    if (instance.get() == this) instance.Reset();
}

// False means an unknown key or a cloud SDK that is not ready. True means only that the send was
// attempted, since its outcome is not looked at.
bool UserPropertiesTracker::SetProperty(const std::string& key, const AnalyticValue& value) {
    auto it = keyMap.find(key);
    if (it == keyMap.end()) {
        engine::Debug::LogError(gameObject()->name + " you are not init for this key, and it not be tracked!");
        return false;
    }
    if (!FirebaseManager::isFirebaseAnalyticInitSuccess) return false;
    std::string text = value.ToText();
    Development::Log("UserPropertiesTracker [" + key + "] : " + text);
    engine::Contain("[UserPropertiesTracker] ", [&] { platform::cloud::Analytics::SetUserProperty(it->second, text); });
    return true;
}

// Stores before sending, so a count made while the cloud is not ready is kept. With 4 stored, the
// call stores 5 and sends 5; the next successful send carries the full count, not a step.
void UserPropertiesTracker::AddCount(const std::string& key) {
    int count = GetCachedInt(key) + 1;
    CacheInt(key, count);
    SetProperty(key, count);
}

void UserPropertiesTracker::AddTotal(const std::string& key, float seconds) {
    float total = GetCachedFloat(key) + seconds;
    CacheFloat(key, total);
    SetProperty(key, total);
}

void UserPropertiesTracker::AddInterstitialFinishCount() { AddCount(FULLADS_FINISH); }
void UserPropertiesTracker::AddRewardVideoShowCount() { AddCount(VIDEOADS_SHOW); }
void UserPropertiesTracker::AddSessionCount() { AddCount(SESSION); }
// Both song timers restart here, so the time added at the song's end covers only what passed since
// this call.
void UserPropertiesTracker::AddSongStart() {
    AddCount(SONG_START);
    playTimePassed = 0;
    timePlay_ = 0;
}
// Adds the gathered song time to the stored total without clearing it; the clearing is done by
// AddSongStart, so the calls belong in start, end order.
void UserPropertiesTracker::AddSongEnd() {
    AddCount(SONG_END);
    UpdateTotalTimeSP();
}
void UserPropertiesTracker::AddSongBuy() { AddCount(SONG_BUY); }
void UserPropertiesTracker::AddTotalPlayTime(float seconds) { AddTotal(TOTAL_TIME, seconds); }
void UserPropertiesTracker::AddTimeSP(float seconds) { AddTotal(PLAY_TIME, seconds); }
void UserPropertiesTracker::UpdateTotalTimeSP() { AddTimeSP(playTimePassed); }
// Each call adds only the span since the previous measurement, so repeated calls do not count the
// same time twice.
void UserPropertiesTracker::UpdateTotalPlayTime() { AddTotalPlayTime(static_cast<float>(GetDiffTotalDateTime())); }

void UserPropertiesTracker::SetLevel(int level) { SetProperty(LVL, level); }
void UserPropertiesTracker::SetUID(const std::string& uid) { SetProperty(UID, uid); }
void UserPropertiesTracker::SetAppsFlyerID(const std::string& id) {
    SetProperty(APPFLYER_ID, id);
    engine::Debug::LogError("Check ID = " + id);
}

int UserPropertiesTracker::GetCachedInt(const std::string& key) { return engine::PlayerPrefs::GetInt(key, 0); }
float UserPropertiesTracker::GetCachedFloat(const std::string& key) { return engine::PlayerPrefs::GetFloat(key, 0.f); }
void UserPropertiesTracker::CacheInt(const std::string& key, int value) { engine::PlayerPrefs::SetInt(key, value); }
void UserPropertiesTracker::CacheFloat(const std::string& key, float value) {
    engine::PlayerPrefs::SetFloat(key, value);
}
void UserPropertiesTracker::CacheString(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
}

// Returns the seconds since the last call for this time point and moves the point to now. The
// first call has nothing to measure from and returns 0; a call 90 seconds later returns 90, and
// one 30 seconds after that returns 30.
double UserPropertiesTracker::Diff(std::optional<Clock::time_point>& since) {
    auto now = Now();
    if (!since) {
        since = now;
        return 0;
    }
    double seconds = std::chrono::duration<double>(now - *since).count();
    since = now;
    return seconds;
}

double UserPropertiesTracker::GetDiffTotalDateTime() { return Diff(curTotalTime); }
double UserPropertiesTracker::GetDiffPlayDateTime() { return Diff(curPlayTime); }

void UserPropertiesTracker::Update() {
    playTimePassed += engine::Time::deltaTime();
    timePlay_ += engine::Time::deltaTime();
}

// Pausing banks the time in the foreground up to now. Resuming only moves the starting point, so
// the time spent in the background stays out of the total.
void UserPropertiesTracker::OnApplicationPause(bool paused) {
    if (paused) AddTotalPlayTime(static_cast<float>(GetDiffTotalDateTime()));
    else curTotalTime = Now();
}

void UserPropertiesTracker::OnApplicationQuit() { AddTotalPlayTime(static_cast<float>(GetDiffTotalDateTime())); }
