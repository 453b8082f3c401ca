#include "engine/ui/UIRenderer.h"

#include "engine/ui/Canvas.h"

namespace engine::ui {

void UIRenderer::BuildDrawList(DrawList& out) {
    out.Clear();
    Canvas::ForceUpdateCanvases();
    for (Canvas* c : Canvas::SortedCanvases()) {
        if (!c->isActiveAndEnabled()) continue;
        for (Graphic* g : c->GraphicsInDrawOrder()) {
            size_t before = out.commands.size();
            g->Populate(out);
            for (size_t i = before; i < out.commands.size(); ++i) out.commands[i].sortingOrder = c->sortingOrder();
        }
    }
}

} // namespace engine::ui
