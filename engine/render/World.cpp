#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void DrawWorldCameras(RenderSystem& rs) {
    Draw2D::Clear(Color::black());
}

} // namespace engine
