#pragma once
#include <string>
#include <vector>

// The environment templates of the ocean maps ("env_default", "env_lostship", ...), built in code
// from procedural sprites. Registering twice is harmless.
namespace EnvironmentTemplates {
void Register();
// Template names in registration order.
const std::vector<std::string>& Names();
// The template used when a map asset has none.
inline const std::string DefaultName = "env_default";
} // namespace EnvironmentTemplates
