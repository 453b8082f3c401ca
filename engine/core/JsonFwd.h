#pragma once
// The JSON value type by name only, for headers that pass it along; Json.h has the rest.
#include <nlohmann/json_fwd.hpp>

namespace engine::json {
using Json = nlohmann::ordered_json;
}
