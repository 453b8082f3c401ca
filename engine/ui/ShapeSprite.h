#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

// A procedural white shape for UI images: "disc" (an ellipse filling the size) or "round" (a rounded
// rectangle). One texture per shape and render device; none without a device (the image draws flat).
SpritePtr ShapeSprite(const std::string& kind, Vector2 size, float radius = 0);

} // namespace engine::ui
