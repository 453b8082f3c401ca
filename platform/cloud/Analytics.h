#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform::cloud {

// One typed analytics parameter: integer, floating or text.
struct Parameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;

    Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
};

// Cloud analytics. Every event and user property becomes one JSON line in `analytics.jsonl`
// in the data folder: {"name", "parameters", "time"} for events, {"userProperty", "value", "time"} for properties.
class Analytics {
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void SetUserProperty(const std::string& name, const std::string& value);

    // Test hook: while set, every call above throws std::runtime_error with this message.
    static void SetScriptedThrow(const std::string& message);
    static void ClearScriptedThrow();
};

} // namespace platform::cloud
