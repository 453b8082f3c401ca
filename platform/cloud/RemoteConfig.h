#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud/Task.h"

namespace platform::cloud {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::StaticValue;
    const std::string& StringValue() const { return text; }
};

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::chrono::system_clock::time_point throttledEndTime{};
    std::chrono::system_clock::time_point fetchTime{};
};

// A scripted outcome for the next fetch, for tests of the callers' branches.
struct FetchScript {
    TaskStatus status = TaskStatus::Completed;
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason reason = FetchFailureReason::Invalid;
    std::chrono::seconds throttle{0};
    std::string error;
};

// Web GET used for a server given by URL: (url, timeout seconds, done(ok, http status, body, error)).
// `done` may be called on any thread.
using WebFetcher = std::function<void(const std::string& url, double timeoutSeconds,
                                      std::function<void(bool ok, long status, std::string text, std::string error)>)>;

// Remote configuration. The server is a JSON object of key to raw text value, read from the URL in
// $REEFBITE_REMOTE_CONFIG_URL through the web fetcher, else from `remote_config.json` in the data folder;
// with neither, a fetch fails as offline. Answers arrive on the main thread.
class RemoteConfig {
public:
    static RemoteConfig& DefaultInstance();

    void SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults,
                          std::function<void(TaskStatus)> done = {});
    // Reuses the last fetched values when they are younger than cacheAge; zero always asks the server.
    void FetchAsync(std::chrono::seconds cacheAge, std::function<void(TaskStatus, const std::string& error)> done);
    // `activated` is false when there was nothing new to activate.
    void ActivateAsync(std::function<void(TaskStatus, bool activated)> done);

    ConfigInfo Info() const;
    // Activated keys in the server's order, then defaults not among them in the order they were set.
    std::vector<std::string> Keys() const;
    ConfigValue GetValue(const std::string& key) const;

    void SetWebFetcher(WebFetcher fetcher);
    void SetLatency(std::chrono::milliseconds latency);
    void SetFetchTimeout(double seconds);
    void ScriptNextFetch(FetchScript script);
    void ResetForTests();

private:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    void Finish(Entries* data, const std::string& error, std::function<void(TaskStatus, const std::string&)> done);
    static bool Parse(const std::string& text, Entries& out, std::string& error);

    mutable std::mutex mutex_;
    Entries defaults_;
    Entries active_;
    std::optional<Entries> fetched_;
    bool pendingActivation_ = false;
    ConfigInfo info_;
    std::optional<FetchScript> script_;
    WebFetcher fetcher_;
    std::chrono::milliseconds latency_{0};
    double timeout_ = 30.0;
};

} // namespace platform::cloud
