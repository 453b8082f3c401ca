#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::atomic<bool> enabled{true};
    std::atomic<bool> echo{true};
    std::map<int, Debug::Listener> listeners;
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
    std::map<int, Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        s.history.push_back(message);
        if (s.history.size() > kHistoryMax) s.history.pop_front();
        listeners = s.listeners;
        if (s.echo.load()) {
            const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warn] " : "";
            std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
        }
    }
    for (auto& [id, l] : listeners) l(level, message);
}

void Debug::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Debug::IsEnabled() { return State().enabled.load(); }
void Debug::SetEcho(bool echo) { State().echo = echo; }

int Debug::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}
void Debug::RemoveListener(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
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
