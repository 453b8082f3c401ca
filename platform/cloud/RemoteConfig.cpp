/*
 * Fetches a set of text settings, holds it back until activation, and answers lookups from the
 * activated values first and the defaults second. FetchAsync takes a scripted outcome, the cached
 * values, a web answer or a local file, in that order of preference; the last two go through Parse
 * and end in Finish, which stores the result as fetched but not yet visible. ActivateAsync then
 * copies it to the active set that Keys and GetValue read. One non-recursive mutex guards all
 * state, so callbacks are posted to the main thread, outside that lock.
 */
#include "platform/cloud/RemoteConfig.h"

#include "engine/net/WebRequest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"

namespace platform::cloud {
namespace {
// The engine's web GET, used unless a test installs its own fetcher.
void EngineWebFetcher(const std::string& url, double timeoutSeconds,
                      std::function<void(bool, long, std::string, std::string)> done) {
    engine::WebRequest::Get(url, static_cast<float>(timeoutSeconds), [done](const engine::WebResult& r) {
        if (done) done(r.success, r.statusCode, r.text, r.error);
    });
}
} // namespace

RemoteConfig& RemoteConfig::DefaultInstance() {
    // Built on first use and kept until the program exits, which lets the delayed answers capture
    // a plain this pointer.
    static RemoteConfig instance;
    return instance;
}

// Replaces the whole default set; keys from an earlier call that are not in the new one are gone.
// Active and fetched values stay as they are.
void RemoteConfig::SetDefaultsAsync(const Entries& defaults, std::function<void(TaskStatus)> done) {
    {
        std::lock_guard lock(mutex_);
        defaults_.clear();
        for (const auto& [k, v] : defaults) {
            bool replaced = false;
            // A repeated key keeps its first position but takes the last value: a=1, b=2, a=3 is
            // stored as a=3, b=2.
            for (auto& e : defaults_)
                if (e.first == k) {
                    e.second = v;
                    replaced = true;
                }
            if (!replaced) defaults_.emplace_back(k, v);
        }
    }
    engine::MainThread::Post([done = std::move(done)] {
        if (done) done(TaskStatus::Completed);
    });
}

// Fails on malformed text and also on valid JSON whose top level is not an object, such as an
// array. On failure only error is written and out keeps its contents.
bool RemoteConfig::Parse(const std::string& text, Entries& out, std::string& error) {
    std::string why;
    auto j = engine::json::Parse(text, "RemoteConfig", &why);
    if (!j || !j->is_object()) {
        error = "remote configuration is not a JSON object" + (why.empty() ? std::string() : ": " + why);
        return false;
    }
    out.clear();
    // Strings are stored without their quotes and anything else as its JSON text, so "5" and 5
    // both become 5, and a nested object stays readable as JSON.
    for (auto it = j->begin(); it != j->end(); ++it)
        out.emplace_back(it.key(), it.value().is_string() ? it.value().get<std::string>() : it.value().dump());
    return true;
}

// Each path copies what it needs under the lock, releases the lock, and then answers after the
// configured latency. An empty done is accepted and just skipped.
void RemoteConfig::FetchAsync(std::chrono::seconds cacheAge, std::function<void(TaskStatus, const std::string&)> done) {
    std::unique_lock lock(mutex_);
    auto latency = latency_;
    if (script_) {
        FetchScript s = *script_;
        // A script serves one fetch only. It changes the status info but never fetched_, so a
        // scripted success gives ActivateAsync nothing new to activate.
        script_.reset();
        auto now = std::chrono::system_clock::now();
        info_.lastFetchStatus = s.lastFetchStatus;
        info_.lastFetchFailureReason = s.reason;
        // The info is updated right away, before the latency has passed; a throttle of 60 seconds
        // puts the end time 60 seconds after this call.
        if (s.reason == FetchFailureReason::Throttled) info_.throttledEndTime = now + s.throttle;
        if (s.lastFetchStatus == LastFetchStatus::Success) info_.fetchTime = now;
        lock.unlock();
        detail::After(latency, [s, done = std::move(done)] {
            engine::MainThread::Post([s, done] {
                if (done) done(s.status, s.error);
            });
        });
        return;
    }
    auto now = std::chrono::system_clock::now();
    // Reuse needs stored values, a last fetch that succeeded, and an age strictly below cacheAge:
    // with 60 seconds, values 45 seconds old are reused and values exactly 60 seconds old are
    // fetched again. After a failed fetch the stored values remain, but this test no longer
    // accepts them.
    if (fetched_ && cacheAge.count() > 0 && info_.lastFetchStatus == LastFetchStatus::Success &&
        now - info_.fetchTime < cacheAge) {
        lock.unlock();
        detail::After(latency, [done = std::move(done)] {
            engine::MainThread::Post([done] {
                if (done) done(TaskStatus::Completed, "");
            });
        });
        return;
    }
    // Copied out so that the fetcher runs without the lock and may call back into this object.
    auto fetcher = fetcher_;
    double timeout = timeout_;
    lock.unlock();
    if (!fetcher) fetcher = EngineWebFetcher;

    // Read on every fetch, so a change in the environment takes effect at the next one. An empty
    // variable counts as unset and leads to the file.
    const char* url = std::getenv("REEFBITE_REMOTE_CONFIG_URL");
    if (url && *url) {
        fetcher(url, timeout,
                [this, latency, done = std::move(done)](bool ok, long status, std::string text, std::string error) {
                    // The fetcher may answer on any thread; this moves parsing and Finish to the
                    // timer thread and adds the latency on top of the real request time.
                    detail::After(latency, [this, ok, status, text = std::move(text), error = std::move(error), done] {
                        if (!ok || status < 200 || status >= 300) {
                            // The fetcher's own error text wins; without one, a 404 is reported as
                            // "HTTP status 404".
                            Finish(nullptr, error.empty() ? "HTTP status " + std::to_string(status) : error, done);
                            return;
                        }
                        Entries data;
                        std::string parseError;
                        if (!Parse(text, data, parseError)) Finish(nullptr, parseError, done);
                        else Finish(&data, "", done);
                    });
                });
        return;
    }
    // The file is opened on the timer thread, after the delay, so the caller does not wait for the
    // disk and an edited file is picked up by the next fetch.
    detail::After(latency, [this, done = std::move(done)] {
        auto file = engine::Paths::DataDir() / "remote_config.json";
        std::ifstream in(file);
        if (!in) {
            Finish(nullptr, "offline", done);
            return;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        Entries data;
        std::string parseError;
        if (!Parse(ss.str(), data, parseError)) Finish(nullptr, parseError, done);
        else Finish(&data, "", done);
    });
}

// Common end of web and file fetches. A null data means failure: the status info changes, but
// earlier fetched values and a pending activation survive. The pointer is used only during the
// call.
void RemoteConfig::Finish(Entries* data, const std::string& error,
                          std::function<void(TaskStatus, const std::string&)> done) {
    {
        std::lock_guard lock(mutex_);
        if (data) {
            fetched_ = *data;
            pendingActivation_ = true;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.lastFetchFailureReason = FetchFailureReason::Invalid;
            info_.fetchTime = std::chrono::system_clock::now();
        } else {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
        }
    }
    TaskStatus status = data ? TaskStatus::Completed : TaskStatus::Faulted;
    // Posted after the state is stored, so done already sees the new status through Info and can
    // activate the new values.
    engine::MainThread::Post([status, error, done = std::move(done)] {
        if (done) done(status, error);
    });
}

// Swaps in the fetched set as a whole, so a key the new set lacks falls back to its default. A
// second call with no fetch between them reports false, and fetched_ is kept because the cache
// test in FetchAsync needs it.
void RemoteConfig::ActivateAsync(std::function<void(TaskStatus, bool)> done) {
    bool activated = false;
    {
        std::lock_guard lock(mutex_);
        if (fetched_ && pendingActivation_) {
            active_ = *fetched_;
            pendingActivation_ = false;
            activated = true;
        }
    }
    engine::MainThread::Post([activated, done = std::move(done)] {
        if (done) done(TaskStatus::Completed, activated);
    });
}

ConfigInfo RemoteConfig::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

std::vector<std::string> RemoteConfig::Keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    for (const auto& e : active_) keys.push_back(e.first);
    for (const auto& e : defaults_) {
        bool seen = false;
        for (const auto& a : active_) seen = seen || a.first == e.first;
        if (!seen) keys.push_back(e.first);
    }
    return keys;
}

// An active value wins even when its text is empty. A key found in neither set gives empty text
// with the source StaticValue, which tells it apart from an empty default.
ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : active_)
        if (e.first == key) return {e.second, ValueSource::RemoteValue};
    for (const auto& e : defaults_)
        if (e.first == key) return {e.second, ValueSource::DefaultValue};
    return {};
}

void RemoteConfig::SetWebFetcher(WebFetcher fetcher) {
    std::lock_guard lock(mutex_);
    fetcher_ = std::move(fetcher);
}

void RemoteConfig::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(mutex_);
    latency_ = latency;
}

void RemoteConfig::SetFetchTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    timeout_ = seconds;
}

// A second script set before the next fetch replaces the first; scripts do not queue.
void RemoteConfig::ScriptNextFetch(FetchScript script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void RemoteConfig::ResetForTests() {
    std::lock_guard lock(mutex_);
    defaults_.clear();
    active_.clear();
    fetched_.reset();
    pendingActivation_ = false;
    info_ = ConfigInfo{};
    script_.reset();
    fetcher_ = nullptr;
    latency_ = std::chrono::milliseconds(0);
    // These values repeat the member initialisers in the header, so a changed initial value must
    // be changed in both places.
    timeout_ = 30.0;
}

} // namespace platform::cloud
