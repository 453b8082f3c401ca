#pragma once
#include <functional>

#include "engine/ui/Graphic.h"

namespace engine::ui {

// Collects what every canvas draws this frame, lowest sorting order first.
struct UIRenderer {
    static void BuildDrawList(DrawList& out);
};

} // namespace engine::ui
