/*
 * Draws the newest log lines as an overlay on a dark panel along the bottom of the screen.
 * Enabling registers the draw callback, disabling removes it, and a nonzero overlay_ marks it as
 * registered.
 */
#include "engine/render/LogViewer.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/render/Draw2D.h"

namespace engine {

void LogViewer::OnEnable() {
    if (overlay_) return;
    Ref<LogViewer> self(this);
    // Above the game's canvases and the SDK overlays' backdrop.
    overlay_ = Draw2D::AddOverlay((1 << 24) + 1, [self] {
        LogViewer* v = self.get();
        if (!v) return;
        auto lines = Debug::History();
        // Capped at the history size so the loop's unsigned start index, size minus n, can't wrap
        // below zero. With 40 lines at font size 14, the panel is 40 * 17.5 + 8 = 708 pixels high.
        size_t n = std::min(lines.size(), static_cast<size_t>(std::max(1, v->maxLines)));
        float lineH = v->fontSize * 1.25f;
        float h = Draw2D::height();
        Draw2D::FillRect({0, h - lineH * n - 8, Draw2D::width(), lineH * n + 8}, {0, 0, 0, 0.7f});
        TextStyle style;
        style.fontSize = v->fontSize;
        style.richText = false; // log lines carry outside text
        style.color = {0.85f, 1.f, 0.85f, 1};
        float y = h - lineH * n - 4;
        for (size_t i = lines.size() - n; i < lines.size(); ++i, y += lineH) {
            std::string line = lines[i];
            if (line.size() > 160) {
                // 157 bytes plus the three dots make 160.
                size_t cut = 157;
                while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut; // keep UTF-8 whole
                line = line.substr(0, cut) + "...";
            }
            Draw2D::DrawText(line, {4, y}, style);
        }
    });
}

void LogViewer::OnDisable() {
    if (overlay_) Draw2D::RemoveOverlay(overlay_);
    overlay_ = 0;
}

} // namespace engine
