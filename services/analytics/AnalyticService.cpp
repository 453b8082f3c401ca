/*
 * Turns ad, progress and gameplay happenings into named events and passes them to up to three
 * senders: engine analytics, the cloud service and attribution. Both LogEvent overloads end in
 * Route, which looks up the senders for the given module. Attribution events are queued while that
 * SDK is not ready. Ad revenue takes a longer path: SendEvent reports the single impression, then
 * SendEventThreshold adds its amount to a sum kept in PlayerPrefs and reports the sum when an
 * amount or a day limit is reached. The video events read CurrentPlacement, so VideoAds_Click_At
 * has to run before them.
 */
#include "services/analytics/AnalyticService.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <set>
#include <sstream>

#include "data/config/FirebaseConfig.h"
#include "data/config/RemoteConfig.h"
#include "data/user/AnalyticsHook.h"
#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Utils/Development.h"
#include "platform/attribution/Attribution.h"
#include "services/analytics/EngineAnalytics.h"
#include "services/cloud/FirebaseManager.h"

namespace {
// Used both to write the stored time and to read it back. After a change here, times already saved
// on a device may fail to parse or be misread.
constexpr const char* kTimeFormat = "%m/%d/%Y %H:%M:%S";
// Prefixes of saved keys: the ad type is appended, so each type has its own sum and time. Renaming
// them would orphan the values already stored.
const std::string kRevenueKey = "revenueAd";
const std::string kTimeKey = "time_login_check_rev";

// Engine, cloud, attribution for each destination set 0..13. The social sender does not exist.
constexpr std::array<AnalyticService::Destinations, 14> kRoutes{{
    {true, true, true},    // ALL
    {true, false, false},  // ENGINE
    {false, true, false},  // CLOUD
    {false, false, true},  // ATTRIBUTION
    {true, true, true},    // SOCIAL
    {true, true, false},   // ENGINE_CLOUD
    {true, false, true},   // ENGINE_ATTRIBUTION
    {false, false, false}, // ENGINE_SOCIAL
    {true, true, true},    // ENGINE_CLOUD_ATTRIBUTION
    {true, false, true},   // ENGINE_ATTRIBUTION_SOCIAL
    {true, true, false},   // ENGINE_SOCIAL_CLOUD
    {true, true, false},   // ALL_EXCLUDE_ATTRIBUTION
    {false, true, true},   // CLOUD_ATTRIBUTION
    {false, true, true},   // CLOUD_ATTRIBUTION_SOCIAL
}};

// Whole days, rounded down: 2.9 gives 2. Without an installed hook the answer is 0, which callers
// cannot tell from the first day.
int DayPlayed() {
    return AnalyticsHooks::DayUserPlayed ? static_cast<int>(std::floor(AnalyticsHooks::DayUserPlayed())) : 0;
}
} // namespace

void AnalyticService::Awake() {
    if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
    InstallHooks();
}

// Fills the hook functions, replacing what they held before, so other code can report events
// without depending on this class. Each one looks the instance up at call time, so a call made
// while no service exists is ignored.
void AnalyticService::InstallHooks() {
    // The module crosses the hook as a plain int; a number outside the table is caught later by
    // DestinationsOf.
    AnalyticsHook::LogEvent = [](const std::string& name, int module) {
        if (auto* s = AnalyticService::Instance()) s->LogEvent(name, static_cast<ANALYTIC_MODULE>(module));
    };
    AnalyticsHook::EndlessEndEvent = [](int round, bool isPlaying) {
        if (auto* s = AnalyticService::Instance()) s->EndlessEndEvent(round, isPlaying);
    };
    AnalyticsHook::UnlockMapEvent = [](const std::string& mapId) {
        if (auto* s = AnalyticService::Instance()) s->UnlockMapEvent(mapId);
    };
    AnalyticsHook::ProgressionLevelEvent = [](int level, const std::string& reward) {
        if (auto* s = AnalyticService::Instance()) s->LogProgressionLevel(level, reward);
    };
}

// The enum value is the index into kRoutes, so a new module needs its row at the same position.
AnalyticService::Destinations AnalyticService::DestinationsOf(ANALYTIC_MODULE type) {
    int v = static_cast<int>(type);
    // An unknown value is treated as 0, which sends the event everywhere instead of losing it:
    // both -1 and 14 end up on the first row.
    if (v < 0 || v >= static_cast<int>(kRoutes.size())) v = 0;
    return kRoutes[static_cast<size_t>(v)];
}

void AnalyticService::LogEvent(const std::string& customEventName, ANALYTIC_MODULE type) {
    Development::Log("EventName: " + customEventName + " | ");
    // A null pointer means the event has no parameters, which the senders treat differently from
    // an empty list.
    Route(customEventName, nullptr, type);
}

void AnalyticService::LogEvent(const std::string& customEventName, const EventParams& eventData, ANALYTIC_MODULE type) {
    std::string line = "EventName: " + customEventName + " | ";
    for (const auto& [key, value] : eventData) line += "PARA NAME: " + key + " - PARA VALUE: " + value.ToText() + " ||";
    Development::Log(line);
    Route(customEventName, &eventData, type);
}

// The senders are independent: each flag of the row is tested by itself, so one event can go to
// several of them or to none.
void AnalyticService::Route(const std::string& eventName, const EventParams* eventData, ANALYTIC_MODULE type) {
    Destinations d = DestinationsOf(type);
    if (d.engine) EngineLogEvent(eventName, eventData);
    if (d.cloud) FirebaseLogEvent(eventName, eventData);
    if (d.attribution) AppsFlyerLogEvent(eventName, eventData);
}

void AnalyticService::EngineLogEvent(const std::string& eventName, const EventParams* eventData) {
    EngineAnalytics::CustomEvent(eventName, eventData);
}

void AnalyticService::FirebaseLogEvent(const std::string& eventName, const EventParams* eventData) {
    // The name is passed through the cloud manager's validation here, so the cloud may receive a
    // different spelling from the other two senders.
    std::string valid = FirebaseManager::ValidateName(eventName);
    if (eventData) FirebaseManager::LogEvent(valid, *eventData);
    else FirebaseManager::LogEvent(valid);
}

// Sends at once when the SDK is ready and otherwise queues the event. Values go out as text,
// because this SDK call is given a map of strings.
void AnalyticService::AppsFlyerLogEvent(const std::string& eventName, const EventParams* eventData) {
    if (!isInitAppFlyerSuccess) {
        // The parameters are copied, since the pointer belongs to the caller and may not outlive
        // this call. The type is set to ATTRIBUTION whatever module the caller used, so the event
        // lands in the attribution queue.
        StoreFailedEvent({eventName, eventData ? std::optional<EventParams>(*eventData) : std::nullopt,
                          ANALYTIC_MODULE::ATTRIBUTION});
        return;
    }
    engine::Contain("", [&] {
        auto& sdk = platform::attribution::Attribution::Get();
        // The map is a member that is reused between calls; without clearing it, the keys of the
        // previous event would be sent along with this one.
        paraConvert.clear();
        if (eventData) {
            for (const auto& [key, value] : *eventData) paraConvert[key] = value.ToText();
        } else {
            // An event without parameters still sends one pair, so the map is not empty in this
            // case.
            paraConvert["test"] = "test";
        }
        sdk.SendEvent(eventName, paraConvert);
    });
}

// Picks the queue by the exact type. A combined module such as CLOUD_ATTRIBUTION matches no case
// and the event is dropped, so callers must name a single destination.
void AnalyticService::StoreFailedEvent(AnalycticEventData data) {
    switch (data.type) {
    case ANALYTIC_MODULE::CLOUD: firebaseEventQueue_.push_back(std::move(data)); break;
    case ANALYTIC_MODULE::ATTRIBUTION: appFlyerEventQueue_.push_back(std::move(data)); break;
    case ANALYTIC_MODULE::SOCIAL: facebookEventQueue_.push_back(std::move(data)); break;
    default: break;
    }
}

// Sends the stored cloud events oldest first until the queue is empty.
void AnalyticService::ReSendEventFailedFirebaseEventQueue() {
    while (!firebaseEventQueue_.empty()) {
        // Taken out of the queue before it is sent, so the local copy owns the parameters that the
        // pointer below refers to.
        AnalycticEventData e = std::move(firebaseEventQueue_.front());
        firebaseEventQueue_.pop_front();
        FirebaseLogEvent(e.eventName, e.eventData ? &*e.eventData : nullptr);
    }
}

void AnalyticService::ReSendEventFailedAppflyerEventQueue() { appFlyerEventQueue_.clear(); }

std::string AnalyticService::GetAppsFlyerId() { return platform::attribution::Attribution::Get().GetDeviceId(); }

// ---- ad revenue

void AnalyticService::SendEvent(const ImpressionData& data, const std::string& type) {
    // The direct revenue report is contained, so a failure in the SDK does not keep the events
    // below from being logged.
    engine::Contain("", [&] {
        platform::attribution::AdRevenueData revenue;
        revenue.monetizationNetwork = data.NetworkName;
        // Only a platform name equal to SecondAdPlatformName is reported as Network2; any other
        // text counts as Network3.
        revenue.mediationNetwork = data.AdPlatform == SecondAdPlatformName
                                       ? platform::attribution::MediationNetwork::Network2
                                       : platform::attribution::MediationNetwork::Network3;
        revenue.currencyIso4217Code = "USD";
        revenue.eventRevenue = data.Revenue;
        platform::attribution::Attribution::Get().LogAdRevenue(revenue, {{"country", data.CountryCode},
                                                                         {"ad_unit", data.AdUnitIdentifier},
                                                                         {"ad_type", data.AdFormat},
                                                                         {"placement", data.Placement}});
    });

    // One parameter list serves three events. SendEventThreshold finds the amount by the key
    // "value", so renaming that key here would leave the single impression's revenue in the summed
    // event.
    EventParams realtime{{"ad_platform", AdPlatformName},
                         {"ad_source", data.NetworkName},
                         {"ad_unit_name", data.AdUnitIdentifier},
                         {"currency", "USD"},
                         {"value", data.Revenue},
                         {"placement", data.Placement},
                         {"country_code", data.CountryCode},
                         {"ad_format", data.AdFormat}};
    LogEvent("ad_impression", realtime, ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    LogEvent("ad_impression_revenue", realtime, ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    SendEventThreshold(realtime, data.Revenue, type);
}

// Local time as text. The format gives 19 characters, well within the buffer, and localtime_r
// writes into the local tm instead of a shared one.
std::string AnalyticService::NowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, kTimeFormat, &tm);
    return buf;
}

// Tells whether at least maxDays have passed since midnight of the stored day, not since the
// stored moment. With a time saved at 22:00 and a check at 01:00 the next night, 25 hours count,
// about 1.04 days, so a limit of 1 is already met. An empty text is not due.
bool AnalyticService::CheckConditionDay(const std::string& last, int maxDays) {
    if (last.empty()) return false;
    std::tm tm{};
    std::istringstream in(last);
    in >> std::get_time(&tm, kTimeFormat);
    if (in.fail()) return true; // unreadable: report now and store a fresh time
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    // Lets mktime work out whether daylight saving applied on that day, as the parsed text does
    // not say.
    tm.tm_isdst = -1;
    std::time_t midnight = std::mktime(&tm);
    if (midnight == static_cast<std::time_t>(-1)) return true;
    double days = std::difftime(std::time(nullptr), midnight) / 86400.0;
    return days >= maxDays;
}

// Adds the revenue to the saved sum of this ad type and reports once the sum reaches the minimum
// or the day limit is met. With a minimum of 1.0 and 0.5 saved, a revenue of 0.25 is only stored
// as 0.75; a further 0.5 makes 1.25, which is sent, and the sum returns to 0.
void AnalyticService::SendEventThreshold(const EventParams& realtime, double revenue, const std::string& type) {
    const std::string revenueKey = kRevenueKey + type;
    const std::string timeKey = kTimeKey + type;
    float cache = engine::PlayerPrefs::GetFloat(revenueKey, 0.f);
    // Added in double, but PlayerPrefs keeps a float, so the stored sum is rounded on each save.
    double sum = static_cast<double>(cache) + revenue;
    std::string last = engine::PlayerPrefs::HasKey(timeKey) ? engine::PlayerPrefs::GetString(timeKey) : NowText();
    const FirebaseConfig& cfg = RemoteConfig::Current();
    bool dayCondition = CheckConditionDay(last, cfg.config_max_day_send_revenue);
    // Both conditions must fail for the amount to be held back; a sum exactly equal to the minimum
    // is sent.
    if (sum < cfg.min_value_revenue && !dayCondition) {
        engine::PlayerPrefs::SetFloat(revenueKey, static_cast<float>(sum));
        engine::PlayerPrefs::Save();
        return;
    }
    // A copy of the impression's parameters in which only the amount is replaced by the sum. The
    // network, placement and country are therefore those of the last impression, not of all that
    // were added up.
    EventParams threshold = realtime;
    for (auto& [key, value] : threshold)
        if (key == "value") value = AnalyticValue(sum);
    LogEvent("ad_impression_threshold", threshold, ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    // The sum restarts from 0 and the time below from now, so the next report covers only later
    // revenue.
    engine::PlayerPrefs::SetFloat(revenueKey, 0.f);
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::SetString(timeKey, NowText());
    engine::PlayerPrefs::Save();
}

// ---- dedicated events

void AnalyticService::OnVideoAds_Ready() { LogEvent("videoads_show_ready", ANALYTIC_MODULE::CLOUD); }
void AnalyticService::OnVideoAds_NotReady() { LogEvent("videoads_show_not_ready", ANALYTIC_MODULE::CLOUD); }
void AnalyticService::OnVideoAds_Failed() { LogEvent("videoads_show_failed", ANALYTIC_MODULE::CLOUD); }
// The placement is whatever VideoAds_Click_At stored last; the finish and click events below read
// the same field.
void AnalyticService::OnVideoAds_Show() {
    LogEvent("videoads_show", {{"reward_source", CurrentPlacement}}, ANALYTIC_MODULE::CLOUD);
}
void AnalyticService::OnVideoAds_Finish() {
    LogEvent("videoads_finish", {{"reward_source", CurrentPlacement}}, ANALYTIC_MODULE::CLOUD);
}
// Logs two events: one for the cloud alone with the placement, and one with a fixed pair that also
// goes to attribution.
void AnalyticService::OnVideoAds_Click() {
    LogEvent("videoads_click", {{"reward_source", CurrentPlacement}}, ANALYTIC_MODULE::CLOUD);
    LogEvent("event_video_reward_clicked", {{"clicked_video", "clicked_video"}},
             ANALYTIC_MODULE::CLOUD_ATTRIBUTION_SOCIAL);
}
void AnalyticService::OnFullAds_Ready() { LogEvent("fullads_show_ready", ANALYTIC_MODULE::CLOUD); }
void AnalyticService::OnFullAds_NotReady() { LogEvent("fullads_show_notready", ANALYTIC_MODULE::CLOUD); }
void AnalyticService::OnFullAds_Failed() { LogEvent("fullads_show_failed", ANALYTIC_MODULE::CLOUD); }
void AnalyticService::OnFullAds_Show() {
    LogEvent("fullads_show", ANALYTIC_MODULE::CLOUD);
    LogEvent("event_interstitial_ad_impression",
             {{"event_interstitial_ad_impression", "event_interstitial_ad_impression"}},
             ANALYTIC_MODULE::CLOUD_ATTRIBUTION_SOCIAL);
}
void AnalyticService::OnFullAds_Finish() { LogEvent("fullads_finish", ANALYTIC_MODULE::CLOUD); }
void AnalyticService::OnFullAds_Click() {
    LogEvent("fullads_click", ANALYTIC_MODULE::CLOUD);
    LogEvent("event_interstitial_ad_clicked", {{"interstitial_ad_clicked", "interstitial_ad_clicked"}},
             ANALYTIC_MODULE::CLOUD_ATTRIBUTION_SOCIAL);
}

void AnalyticService::OnReviveClick() {
    int mode = AnalyticsHooks::GameplayMode ? AnalyticsHooks::GameplayMode() : 0;
    // Modes 2 and 3 count as endless. A missing hook gives mode 0 and so the base event.
    bool endless = mode == 2 || mode == 3;
    LogEvent(endless ? "revive_videoads_endless" : "revive_videoads_base", ANALYTIC_MODULE::CLOUD);
}

// The round is part of the event name, so round 3 is logged as endless_end_round3 and each round
// is a separate event.
void AnalyticService::EndlessEndEvent(int round, bool isplaying) {
    LogEvent("endless_end_round" + std::to_string(round), {{"isPlayed", isplaying}},
             ANALYTIC_MODULE::CLOUD_ATTRIBUTION_SOCIAL);
}

// Knows three map ids and ignores others. For "xmas" on day 2 it logs Unlock_map2 with day 2 as a
// parameter, then unlock_map2_d2.
void AnalyticService::UnlockMapEvent(const std::string& currentIDProgression) {
    std::string event, prefix;
    if (currentIDProgression == "atlantic") event = "Unlock_map1", prefix = "unlock_map1_d";
    else if (currentIDProgression == "xmas") event = "Unlock_map2", prefix = "unlock_map2_d";
    else if (currentIDProgression == "endless") event = "Unlock_map3", prefix = "unlock_map3_d";
    else return;
    int day = DayPlayed();
    LogEvent(event, {{"day", static_cast<double>(day)}}, ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    // Separate names exist only for days 0 to 3, which bounds the number of event names; from day
    // 4 on, just the parameter above tells the day.
    if (day < 4) LogEvent(prefix + std::to_string(day), ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
}

// Logs up to three cloud events. Level 5 on day 0 gives d0_level_5, pass_level_5 and
// progress_level_up; on later days the first is left out.
void AnalyticService::LogProgressionLevel(int level, const std::string& reward) {
    std::string lv = std::to_string(level);
    if (DayPlayed() == 0) LogEvent("d0_level_" + lv, ANALYTIC_MODULE::CLOUD);
    LogEvent("pass_level_" + lv, ANALYTIC_MODULE::CLOUD);
    // Read before the reset at the end, which would otherwise wipe the number of games this event
    // reports.
    int count = AnalyticsHooks::GameCountLastLevelUp ? AnalyticsHooks::GameCountLastLevelUp() : 0;
    LogEvent("progress_level_up", {{"level_id", level}, {"reward_source", reward}, {"game_count_last_level_up", count}},
             ANALYTIC_MODULE::CLOUD);
    if (AnalyticsHooks::ResetGameCountLastLevelUp) AnalyticsHooks::ResetGameCountLastLevelUp();
}

// ---- further operations

void AnalyticService::LogNormalAnalyticMultipleKeyValue(const std::string& eventName,
                                                        const std::vector<AnalyticValue>& list) {
    EventParams params;
    std::set<std::string> seen;
    // The list alternates keys and values. The bound stops before an unpaired last entry, so "a",
    // 1, "b" yields only a = 1.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        const AnalyticValue& key = list[i];
        const AnalyticValue& value = list[i + 1];
        // A key that is not text abandons the whole event, not just the pair, and so does a
        // repeated key below.
        if (!key.Is<std::string>()) {
            engine::Debug::LogError("Something wrong while parsing parameter: a key is not a text");
            return;
        }
        const std::string& k = key.Get<std::string>();
        // An empty key or an absent value skips only this pair. The key is not yet noted as seen,
        // so it may still appear later with a value.
        if (k.empty() || value.IsAbsent()) continue;
        if (!seen.insert(k).second) {
            engine::Debug::LogError("Something wrong while parsing parameter: the key " + k + " is repeated");
            return;
        }
        params.emplace_back(k, value);
    }
    LogEvent(eventName, params, ANALYTIC_MODULE::CLOUD);
}

// A counter that was never saved starts at 1, while a stored 0 is returned as 0.
int AnalyticService::GetEventCount(const std::string& prefName) {
    if (!engine::PlayerPrefs::HasKey(prefName)) return 1;
    return engine::PlayerPrefs::GetInt(prefName, 1);
}

void AnalyticService::SetEventCount(const std::string& prefName, int count) {
    engine::PlayerPrefs::SetInt(prefName, count);
    engine::PlayerPrefs::Save();
}

// Sends nothing itself, despite being about a click. It records the placement that later video
// events report as reward_source, and the value stays until the next call.
void AnalyticService::VideoAds_Click_At(const std::string& ads_placement, const std::string& song_name) {
    CurrentPlacement = ads_placement;
    CurrentSong = song_name;
}
