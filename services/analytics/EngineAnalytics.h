#pragma once
#include <string>

#include "services/analytics/AnalyticTypes.h"

// The engine's own analytics destination: one JSON line per custom event in
// `engine_analytics.jsonl` in the data folder, values kept with their types.
class EngineAnalytics {
public:
    static void CustomEvent(const std::string& name, const EventParams* params);
    static std::string FileName() { return "engine_analytics.jsonl"; }
};
