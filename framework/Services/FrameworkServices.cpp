/*
 * Turns event parameters into an aligned text table and writes it to the engine log. LogEvent
 * needs both switches on; it passes the map to Dictionary_ToLog, which formats each value through
 * ValueText.
 */
#include "framework/Services/FrameworkServices.h"

#include <sstream>

#include "engine/core/Debug.h"

namespace Korvalkit::Services {

namespace {
std::string PadRight(std::string s, size_t width) {
    // Pads only; a longer text is kept whole and pushes its column out.
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}
} // namespace

// any_cast matches the exact stored type, so each supported type needs its own line, and others,
// such as unsigned, fall through to the type's name.
std::string AnalyticService::ValueText(const std::any& v) {
    if (!v.has_value()) return "null";
    if (auto* p = std::any_cast<std::string>(&v)) return *p;
    if (auto* p = std::any_cast<const char*>(&v)) return *p ? *p : "null";
    if (auto* p = std::any_cast<int>(&v)) return std::to_string(*p);
    if (auto* p = std::any_cast<long long>(&v)) return std::to_string(*p);
    if (auto* p = std::any_cast<long>(&v)) return std::to_string(*p);
    if (auto* p = std::any_cast<bool>(&v)) return *p ? "True" : "False";
    std::ostringstream os;
    // Default stream formatting keeps six significant digits: 3.0 prints as "3", 1234567.0 as
    // "1.23457e+06".
    if (auto* p = std::any_cast<float>(&v)) os << *p;
    else if (auto* d = std::any_cast<double>(&v)) os << *d;
    else return v.type().name();
    return os.str();
}

std::string AnalyticService::Dictionary_ToLog(const std::map<std::string, std::any>* parameters) {
    if (!parameters) return "empty";
    std::string out = "{\n";
    for (auto& [k, v] : *parameters) out += "    { " + PadRight(k, 40) + ",  " + PadRight(ValueText(v), 60) + " },\n";
    return out + "}";
}

void AnalyticService::LogEvent(const std::string& eventName, const std::map<std::string, std::any>& parameters) {
    if (!isEnableAnalytics || !isShowDebugLog) return;
    engine::Debug::Log("==========  Event name:    " + eventName + "  ==========\n" + Dictionary_ToLog(&parameters));
}

} // namespace Korvalkit::Services
