#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The engine's log. Thread-safe; `SetEnabled(false)` silences everything.
class Debug {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Echo to stderr (on by default; tests keep it on, output is only shown on failure).
    static void SetEcho(bool echo);

    // Listeners see every line that is written while logging is enabled. Returns an id for removal.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // The last lines written (bounded), for the log viewer and for tests.
    static std::vector<std::string> History();
    static void ClearHistory();
    static bool HistoryContains(const std::string& fragment);
};

} // namespace engine
