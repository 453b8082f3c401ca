#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "framework/Utils/SingletonMono.h"
#include "platform/cloud/Analytics.h"
#include "platform/cloud/App.h"
#include "services/analytics/AnalyticTypes.h"

// Starts the cloud SDK, sends cloud-analytics events and keeps the remote configuration as one
// JSON text (fetched values, else the cache of an earlier run, else the shipped resource).
class FirebaseManager : public SingletonMono<FirebaseManager> {
public:
    static inline const std::string CONFIG_FIREBASE_LOCAL = "CONFIG_FIREBASE_LOCAL";
    static inline const std::string ResourceName = "configs/firebaseconfig";

    bool enableFirebaseAnalytic = true;
    bool enableFirebaseRemoteConfig = true;

    static inline bool isFirebaseAnalyticInitSuccess = false;
    static inline std::function<void(bool)> onRemoteConfigFetchComplete;

    void Init();
    bool IsInitialized() const { return isInitialized; }
    bool IsRemoteConfigFetchComplete() const { return isRemoteConfigFetchComplete; }
    platform::cloud::DependencyStatus DependencyStatus() const { return dependencyStatus; }

    const std::string& DefaultsRemoteConfig() const { return defaultsConfig; }
    const std::string& GetDefaultConfig() const { return defaultsConfig; }

    // A record read from the configuration text over its constructor defaults; nested records and
    // lists in the text replace the default ones. Bad text gives the defaults.
    template <class T>
    T ParseConfig() const {
        T out{};
        if (defaultsConfig.empty()) return out;
        bool parsed = engine::Contain("ParseConfig: error: ", [&] {
            std::string why;
            auto j = engine::json::Parse(defaultsConfig, "RemoteConfig", &why);
            if (!j) throw std::runtime_error(why);
            if (!j->is_object()) throw std::runtime_error("the configuration text is not a JSON object");
            engine::json::OverwriteFromJsonValue(*j, out);
        });
        return parsed ? out : T{};
    }

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<platform::cloud::Parameter>& parameters);
    static void LogEvent(const std::string& name, const EventParams& parameters);

    // Cloud analytics takes no blanks or dashes in names.
    static std::string ValidateName(const std::string& name);

    // Rebuilds the configuration text from the activated remote values and caches it.
    void ShowAllConfigs();
    // Joins the activated values into one JSON object; a value that is not JSON on its own is left out.
    static std::string GetRemoteConfigJson();

    void Awake() override;

private:
    void OnDependencies(platform::cloud::DependencyStatus status);
    void LoadRemoteConfig();
    void FetchRemoteConfig();
    static std::string ReadResource();

    platform::cloud::DependencyStatus dependencyStatus = platform::cloud::DependencyStatus::UnavailableOther;
    bool isInitialized = false;
    bool isRemoteConfigFetchComplete = false;
    bool initStarted = false;
    std::string defaultsConfig;
};
