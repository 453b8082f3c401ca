#pragma once
#include <any>
#include <vector>

namespace Korvalkit::GUI {
// A screen's parameters; item 0 is by convention the screen's parameter record.
using GUIParams = std::vector<std::any>;
} // namespace Korvalkit::GUI
