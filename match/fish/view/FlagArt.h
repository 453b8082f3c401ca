#pragma once

#include <string>

#include "engine/ui/Graphic.h"

// Draws a country's flag on a UI image from plain bands and discs, so a name tag reads as a
// nation at a glance. Unknown codes get a steady two-tone flag of their own.
namespace FlagArt {
void Paint(engine::ui::Image* flag, const std::string& code);
// Shows or hides the flag with its parts, leaving its object active.
void SetEnabled(engine::ui::Image* flag, bool enabled);
} // namespace FlagArt
