#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

// The environment templates of the ocean maps ("env_default", "env_lostship", ...), built in code
// from procedural sprites. Registering twice is harmless.
namespace EnvironmentTemplates {
void Register();
// Template names in registration order.
const std::vector<std::string>& Names();
// The template used when a map asset has none.
inline const std::string DefaultName = "env_default";
// An ocean's colours, for pictures of it on screens.
struct OceanColors {
    engine::Color surface, deep, floor, plant, drift;
};
// False (and `out` unchanged) for an unknown template name.
bool ColorsOf(const std::string& templateName, OceanColors& out);
} // namespace EnvironmentTemplates
