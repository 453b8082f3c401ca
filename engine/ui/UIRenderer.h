#pragma once
#include <functional>

#include "engine/ui/Graphic.h"

namespace engine::ui {

// Collects what every canvas draws this frame, lowest sorting order first.
struct UIRenderer {
    static void BuildDrawList(DrawList& out);
    // Draws one canvas now through the 2D drawing API.
    static void DrawCanvas(const class Canvas* canvas);
    static void Draw(const DrawList& list);
    // Text measuring through the renderer's fonts (the estimate stays when no font can be opened).
    static void UseRendererFonts();
};

} // namespace engine::ui
