/*
 * Turns analytics calls into JSON lines in the data folder. Each call first gives the scripted
 * failure a chance to throw, then builds an ordered object so that keys keep their insertion
 * order, stamps it with UTC time and appends it. One mutex guards both the scripted state and the
 * file, so lines from several threads do not mix.
 */
#include "platform/cloud/Analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"

namespace platform::cloud {
namespace {
std::mutex gMutex;
std::string gThrowMessage;
bool gThrow = false;

std::string NowText() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // Keeps only the part below a second: 1700000000123 gives 123 and the text ends in ".123Z".
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // gmtime_r fills the local tm instead of a shared static one, which matters because this runs
    // outside gMutex.
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
    return out;
}

void CheckScriptedThrow() {
    // Released on return, before Append locks the same mutex; holding it across both would
    // deadlock, as std::mutex is not recursive.
    std::lock_guard lock(gMutex);
    if (gThrow) throw std::runtime_error(gThrowMessage);
}

void Append(const nlohmann::ordered_json& line) {
    std::lock_guard lock(gMutex);
    auto file = engine::Paths::DataDir() / "analytics.jsonl";
    std::ofstream out(file, std::ios::app);
    out << line.dump() << "\n";
    if (!out) engine::Debug::LogWarning("[Cloud] cannot append to " + file.string());
}
} // namespace

void Analytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    CheckScriptedThrow();
    nlohmann::ordered_json line;
    line["name"] = name;
    auto params = nlohmann::ordered_json::object();
    for (const auto& p : parameters) {
        // The variant's type decides the JSON type: an int64_t 5 is written as 5, the text "5" in
        // quotes. When a name occurs twice, the later value wins.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    line["parameters"] = std::move(params);
    line["time"] = NowText();
    Append(line);
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    CheckScriptedThrow();
    nlohmann::ordered_json line;
    line["userProperty"] = name;
    line["value"] = value;
    line["time"] = NowText();
    Append(line);
}

void Analytics::SetScriptedThrow(const std::string& message) {
    std::lock_guard lock(gMutex);
    gThrow = true;
    gThrowMessage = message;
}

void Analytics::ClearScriptedThrow() {
    std::lock_guard lock(gMutex);
    gThrow = false;
    gThrowMessage.clear();
}

} // namespace platform::cloud
