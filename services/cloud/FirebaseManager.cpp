/*
 * Starts the cloud SDK once per run, forwards analytics events and keeps the remote settings as
 * one JSON text. Init asks for a dependency check; when that passes, the cached or shipped text is
 * loaded and a fetch is started, so settings can be read before the network answers. A successful
 * fetch is activated, and ShowAllConfigs then joins the values, replaces the text in memory and
 * stores it for the next run. The LogEvent overloads are static and do not consult the start-up
 * state kept here.
 */
#include "services/cloud/FirebaseManager.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/Contain.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/Utils/Development.h"
#include "platform/cloud/RemoteConfig.h"

using namespace platform::cloud;

namespace {
// The formatted text takes 19 characters plus the terminator, so it fits the buffer. localtime_r
// fills the caller's tm instead of a shared static one.
std::string LocalTimeText(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return buf;
}
} // namespace

void FirebaseManager::Init() {
    if (initStarted) return; // one start per run
    initStarted = true;
    // The answer may come after this component is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<FirebaseManager> self(this);
    App::CheckAndFixDependenciesAsync([self](platform::cloud::DependencyStatus status) {
        if (auto* fm = self.get()) fm->OnDependencies(status);
    });
}

void FirebaseManager::OnDependencies(platform::cloud::DependencyStatus status) {
    dependencyStatus = status;
    // With any other status no configuration text is loaded, so ParseConfig returns the
    // constructor defaults of the requested type.
    if (status != platform::cloud::DependencyStatus::Available) {
        engine::Debug::LogError(std::string("[FirebaseManager] Could not resolve all cloud dependencies: ") +
                                ToString(status));
        return;
    }
    isInitialized = true;
    if (enableFirebaseAnalytic) isFirebaseAnalyticInitSuccess = true;
    if (enableFirebaseRemoteConfig) {
        // The local text has to be in place before the fetch, because ShowAllConfigs keeps it when
        // the fetched values join to nothing.
        LoadRemoteConfig();
        FetchRemoteConfig();
    }
}

std::string FirebaseManager::ReadResource() {
    // The first name that opens wins, in the order .json, .txt, no extension. Binary mode hands
    // the bytes on unchanged, and an empty string is returned when none opens.
    for (const char* ext : {".json", ".txt", ""}) {
        auto path = engine::Paths::AssetsDir() / (ResourceName + ext);
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    return "";
}

void FirebaseManager::LoadRemoteConfig() {
    engine::Debug::Log("Load EnableRemoteConfigModule");
    // The presence of the key decides, not its content: once a text has been cached, the shipped
    // resource is no longer read.
    if (engine::PlayerPrefs::HasKey(CONFIG_FIREBASE_LOCAL))
        defaultsConfig = engine::PlayerPrefs::GetString(CONFIG_FIREBASE_LOCAL);
    else defaultsConfig = ReadResource();
}

void FirebaseManager::FetchRemoteConfig() {
    auto& rc = RemoteConfig::DefaultInstance();
    // The SDK gets no defaults of its own; defaultsConfig plays that role here.
    rc.SetDefaultsAsync({});
    engine::Ref<FirebaseManager> self(this);
    // The zero is the accepted cache age, so values from a recent fetch are not reused in place of
    // a new request.
    rc.FetchAsync(std::chrono::seconds(0), [self](TaskStatus status, const std::string& error) {
        if (status == TaskStatus::Canceled) {
            engine::Debug::LogWarning("[RemoteConfig] Fetch canceled.");
            if (onRemoteConfigFetchComplete) onRemoteConfigFetchComplete(false);
            return;
        }
        if (status == TaskStatus::Faulted) {
            engine::Debug::LogError("[RemoteConfig] Fetch encountered an error." + (error.empty() ? "" : " " + error));
            if (onRemoteConfigFetchComplete) onRemoteConfigFetchComplete(false);
            return;
        }
        engine::Debug::Log("[RemoteConfig] Fetch completed successfully!");
        auto& config = RemoteConfig::DefaultInstance();
        // A completed task says that the call ended; whether data arrived is read from
        // lastFetchStatus.
        ConfigInfo info = config.Info();
        switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            engine::Debug::Log("[RemoteConfig] Remote data loaded and ready (last fetch time " +
                               LocalTimeText(info.fetchTime) + ").");
            // Fetched values become readable through activation, so the text is rebuilt inside
            // this callback. The flag and the listener come last, so a listener that reads the
            // configuration finds the new text.
            config.ActivateAsync([self](TaskStatus, bool) {
                auto* fm = self.get();
                if (!fm) return;
                fm->ShowAllConfigs();
                fm->isRemoteConfigFetchComplete = true;
                if (onRemoteConfigFetchComplete) onRemoteConfigFetchComplete(true);
            });
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                engine::Debug::LogError("[RemoteConfig] Fetch throttled until " + LocalTimeText(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                engine::Debug::LogError("[RemoteConfig] Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending:
            engine::Debug::LogError("[RemoteConfig] Latest Fetch call still pending.");
            break;
        }
    });
}

std::string FirebaseManager::GetRemoteConfigJson() {
    auto& rc = RemoteConfig::DefaultInstance();
    // Each remote value is itself a JSON text and is nested as parsed JSON, not as a string. With
    // key a holding 5 and key b holding the bare word hello, the result is {"a":5}.
    engine::json::Json joined = engine::json::Json::object();
    for (const auto& key : rc.Keys()) {
        std::string text = rc.GetValue(key).StringValue();
        auto value = engine::json::Parse(text, "RemoteConfig");
        if (!value) {
            // One bad value must not spoil the other settings nor the cache.
            engine::Debug::LogWarning("[RemoteConfig] value of key \"" + key + "\" is not JSON; left out");
            continue;
        }
        joined[key] = std::move(*value);
    }
    // An empty string instead of an empty object lets ShowAllConfigs tell that there is nothing to
    // replace the current text with.
    if (joined.empty()) return "";
    return joined.dump();
}

void FirebaseManager::ShowAllConfigs() {
    engine::Contain("GetRemoteConfigJson: ", [this] {
        std::string text = GetRemoteConfigJson();
        engine::Debug::Log("ShowAllConfigs::: " + text);
        // When nothing was joined, the text loaded at start-up stays and is written back to the
        // cache unchanged.
        if (!text.empty()) defaultsConfig = text;
        engine::PlayerPrefs::SetString(CONFIG_FIREBASE_LOCAL, defaultsConfig);
        engine::PlayerPrefs::Save();
    });
}

// Replaces character by character, so the length stays the same: "level up-1" becomes
// "level_up_1".
std::string FirebaseManager::ValidateName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == ' ' || c == '-') c = '_';
    return out;
}

void FirebaseManager::LogEvent(const std::string& name) {
    engine::Contain("", [&] { Analytics::LogEvent(ValidateName(name)); });
}

void FirebaseManager::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    engine::Contain("", [&] { Analytics::LogEvent(ValidateName(name), parameters); });
}

void FirebaseManager::LogEvent(const std::string& name, const EventParams& parameters) {
    engine::Contain("", [&] {
        if (parameters.empty()) {
            Analytics::LogEvent(ValidateName(name));
            return;
        }
        // The SDK parameters are typed: integers and floating-point numbers stay numbers, and the
        // remaining types go as text. An absent value is skipped with a warning, and the event is
        // still sent with the other parameters.
        std::vector<Parameter> typed;
        typed.reserve(parameters.size());
        for (const auto& [key, value] : parameters) {
            if (value.IsAbsent()) {
                engine::Debug::LogWarning("LogEvent:: Parameter " + key + " is null");
                continue;
            }
            std::string k = ValidateName(key);
            if (value.Is<int64_t>()) typed.emplace_back(k, value.Get<int64_t>());
            else if (value.Is<float>()) typed.emplace_back(k, static_cast<double>(value.Get<float>()));
            else if (value.Is<double>()) typed.emplace_back(k, value.Get<double>());
            else typed.emplace_back(k, value.ToText());
        }
        Analytics::LogEvent(ValidateName(name), typed);
    });
}

// An object with a parent is left alone, since its lifetime follows that parent.
void FirebaseManager::Awake() {
    // Lives for the run, like the other services.
    if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
}
