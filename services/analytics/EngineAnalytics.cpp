/*
 * Builds a JSON object from an event's name, parameters and current time, turns it into text, and
 * appends that text as a line to a file. Text that cannot be serialized is dropped before the file
 * is touched, and one mutex covers the write.
 */
#include "services/analytics/EngineAnalytics.h"

#include <chrono>
#include <fstream>
#include <mutex>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"

namespace {
std::mutex gFileMutex;

// The visitor needs an overload for each alternative of the value's storage; adding a type there
// without one here stops the build. An absent value becomes JSON null, so its key still appears in
// the line.
engine::json::Json TypedJson(const AnalyticValue& v) {
    struct Visitor {
        engine::json::Json operator()(std::monostate) const { return nullptr; }
        engine::json::Json operator()(int32_t x) const { return x; }
        engine::json::Json operator()(int64_t x) const { return x; }
        engine::json::Json operator()(float x) const { return engine::json::FloatToJsonNumber(x); }
        engine::json::Json operator()(double x) const { return x; }
        engine::json::Json operator()(bool x) const { return x; }
        engine::json::Json operator()(const std::string& x) const { return x; }
    };
    return std::visit(Visitor{}, v.storage());
}
} // namespace

void EngineAnalytics::CustomEvent(const std::string& name, const EventParams* params) {
    engine::json::Json line;
    line["name"] = name;
    line["parameters"] = engine::json::Json::object();
    // A null parameter list leaves the empty object in place. When a key occurs twice, the later
    // value replaces the earlier one.
    if (params)
        for (const auto& [key, value] : *params) line["parameters"][key] = TypedJson(value);
    // Milliseconds since the system clock's epoch, written as an integer.
    line["time"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Serializing comes before the lock and the open, so a failure here leaves no partial line
    // behind.
    std::string text;
    // invalid UTF-8 in a caller's text
    if (!engine::Contain("[EngineAnalytics] event " + name + " not written: ", [&] { text = line.dump(); })) return;
    // Declared before the stream, so the stream is closed and its buffer written out before the
    // mutex is released; swapping the two would let lines of different threads mix.
    std::lock_guard lock(gFileMutex);
    std::ofstream out(engine::Paths::DataDir() / FileName(), std::ios::app);
    out << text << '\n';
    if (!out) engine::Debug::LogError("[EngineAnalytics] could not write " + FileName());
}
