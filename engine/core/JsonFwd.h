#pragma once
// The JSON value type by name only, for headers that pass it along; Json.h has the rest.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine::json {
using Json = nlohmann::ordered_json;

// Paths of stored members whose value had the wrong JSON type for their field ("Coin",
// "leaderboardData.point", "listFishUnlocked[2]"); such a member keeps the field's prior value.
using Mistyped = std::vector<std::string>;

// Record text helpers, declared here for templates that only name them; the file that turns a
// record into text or back includes Json.h, which defines them.
template <class T>
std::string ToJsonString(const T& value, bool pretty = false);
template <class T>
T FromJsonString(const std::string& text, bool* ok = nullptr, const std::string& tag = "Json",
                 Mistyped* mistyped = nullptr);
} // namespace engine::json
