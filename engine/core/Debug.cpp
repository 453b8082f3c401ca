/*
 * Keeps one process-wide log that fans each line out to a bounded history, stderr and registered
 * listeners. The log calls end in Write, which records and echoes under the state mutex, then
 * calls listeners after releasing it. Two kinds of lock are in play: the state mutex guards the
 * history and listener table, and each listener has its own for its calls. The enabled and echo
 * switches are atomics, so they are read and set without the mutex.
 */
#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {
// A listener is called under its own lock, so removing it waits for a call running on another
// thread and no call starts afterwards (listeners often capture the object that removes them).
struct ListenerEntry {
    Debug::Listener fn;
    // Recursive because a listener may log, or remove itself, from inside its own call on the same
    // thread.
    std::recursive_mutex call;
    bool live = true;
};
struct LogState {
    std::mutex mutex;
    std::atomic<bool> enabled{true};
    std::atomic<bool> echo{true};
    std::map<int, std::shared_ptr<ListenerEntry>> listeners;
    int nextId = 1;
    std::deque<std::string> history;
};
LogState& State() {
    static LogState s;
    return s;
}
constexpr size_t kHistoryMax = 2000;
} // namespace

void Debug::Log(const std::string& m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(const std::string& m) { Write(LogLevel::Warning, m); }
void Debug::LogError(const std::string& m) { Write(LogLevel::Error, m); }

void Debug::Write(LogLevel level, const std::string& message) {
    auto& s = State();
    if (!s.enabled.load()) return;
    // Shared pointers keep entries alive after a removal, so callbacks can run without the state
    // mutex and may themselves call Debug.
    std::vector<std::shared_ptr<ListenerEntry>> listeners;
    {
        std::lock_guard lock(s.mutex);
        s.history.push_back(message);
        // One line is added per write, so dropping one is enough: the 2001st pushes out the
        // oldest.
        if (s.history.size() > kHistoryMax) s.history.pop_front();
        for (auto& [id, e] : s.listeners) listeners.push_back(e);
        if (s.echo.load()) {
            const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warn] " : "";
            std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
        }
    }
    for (auto& e : listeners) {
        std::lock_guard call(e->call);
        if (e->live && e->fn) e->fn(level, message);
    }
}

void Debug::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Debug::IsEnabled() { return State().enabled.load(); }
void Debug::SetEcho(bool echo) { State().echo = echo; }

int Debug::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    auto e = std::make_shared<ListenerEntry>();
    e->fn = std::move(listener);
    s.listeners[id] = std::move(e);
    return id;
}
void Debug::RemoveListener(int id) {
    auto& s = State();
    std::shared_ptr<ListenerEntry> e;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.listeners.find(id);
        if (it == s.listeners.end()) return;
        // The entry leaves the table under the state mutex, but the wait for its running call
        // comes after release. Waiting with the mutex held would deadlock with a listener that
        // logs.
        e = std::move(it->second);
        s.listeners.erase(it);
    }
    std::lock_guard call(e->call);
    // A Write on another thread may already hold this entry in its snapshot; the cleared flag
    // makes it skip the call.
    e->live = false;
}
std::vector<std::string> Debug::History() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return {s.history.begin(), s.history.end()};
}
void Debug::ClearHistory() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.history.clear();
}
bool Debug::HistoryContains(const std::string& fragment) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& line : s.history)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine
