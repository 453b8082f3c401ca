/*
 * Turns canvases into draw commands and paints them through Draw2D. Graphics append their commands
 * through Populate, for the active canvases in BuildDrawList or a single one in DrawCanvas, and
 * Draw paints a list in its own order, so later commands land on top. Commands hold y-up screen
 * coordinates, and each drawing path flips y on its way to the device.
 */
#include "engine/ui/UIRenderer.h"

#include <cmath>

#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void UIRenderer::BuildDrawList(DrawList& out) {
    out.Clear();
    Canvas::ForceUpdateCanvases();
    for (Canvas* c : Canvas::SortedCanvases()) {
        if (!c->isActiveAndEnabled()) continue;
        for (Graphic* g : c->GraphicsInDrawOrder()) {
            // The list length before Populate marks where this graphic's commands begin; those
            // from there on get the canvas's sorting order.
            size_t before = out.commands.size();
            g->Populate(out);
            for (size_t i = before; i < out.commands.size(); ++i) out.commands[i].sortingOrder = c->sortingOrder();
        }
    }
}

void UIRenderer::DrawCanvas(const Canvas* canvas) {
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    DrawList list;
    for (Graphic* g : canvas->GraphicsInDrawOrder()) g->Populate(list);
    Draw(list);
}

namespace {
// Screen rects are y-up; the drawing API is y-down.
Rect ToDevice(const Rect& r) { return {r.x, Draw2D::height() - r.yMax(), r.width, r.height}; }

// The four device corners of a turned quad.
std::vector<Vector2> TurnedCorners(const DrawCommand& c) {
    // The turn is done in y-up space and flipped afterwards, so positive degrees go
    // counterclockwise on screen: at 90, a corner 10 right of the pivot lands 10 above it.
    float a = c.rotation * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    std::vector<Vector2> out;
    for (Vector2 p : {Vector2(c.rect.xMin(), c.rect.yMin()), Vector2(c.rect.xMax(), c.rect.yMin()),
                      Vector2(c.rect.xMax(), c.rect.yMax()), Vector2(c.rect.xMin(), c.rect.yMax())}) {
        float dx = p.x - c.pivot.x, dy = p.y - c.pivot.y;
        out.push_back({c.pivot.x + dx * cs - dy * sn, Draw2D::height() - (c.pivot.y + dx * sn + dy * cs)});
    }
    return out;
}

void RadialFill(const DrawCommand& c) {
    Rect d = ToDevice(c.rect);
    Vector2 centre = d.center();
    float rx = d.width / 2, ry = d.height / 2;
    // Start angle by origin (bottom, right, top, left), in device space (y down).
    static const float starts[4] = {90.f, 0.f, -90.f, 180.f};
    float start = starts[std::clamp(c.fillOrigin, 0, 3)] * Mathf::Deg2Rad;
    // With y down, growing angles run clockwise on screen. The sweep is subtracted below, so
    // clockwise needs a negative one.
    float sweep = c.fillAmount * 2 * Mathf::PI * (c.fillClockwise ? -1.f : 1.f);
    // A quarter fill gives 12 slices of 7.5 degrees; tiny fills still get 3.
    int steps = std::max(3, static_cast<int>(48 * c.fillAmount));
    std::vector<Vector2> tris;
    for (int i = 0; i < steps; ++i) {
        float a0 = start - sweep * static_cast<float>(i) / steps;
        float a1 = start - sweep * static_cast<float>(i + 1) / steps;
        // Square shape: push the points out to the rectangle's edge.
        auto edge = [&](float a) {
            float cx = std::cos(a), cy = std::sin(a);
            // Dividing by the larger component puts the point on a unit square: at 45 degrees both
            // parts become 1, the corner.
            float m = std::max(std::fabs(cx), std::fabs(cy));
            return Vector2{centre.x + cx / m * rx, centre.y + cy / m * ry};
        };
        tris.push_back(centre);
        tris.push_back(edge(a0));
        tris.push_back(edge(a1));
    }
    Draw2D::FillTriangles(tris, c.color);
}
} // namespace

void UIRenderer::Draw(const DrawList& list) {
    for (const DrawCommand& c : list.commands) {
        if (c.hasClip) Draw2D::PushClip(ToDevice(c.clip));
        if (c.kind == DrawCommand::Kind::Text) {
            TextStyle st;
            st.fontSize = static_cast<float>(c.fontSize);
            st.color = c.color;
            // Centred on its line: faces differ in how high they sit in their own line (CJK faces sit
            // lower), and the middle keeps every face's letters in the middle of the line.
            st.alignment = engine::TextAnchor::MiddleLeft;
            // Size, locale and plain text must match the style in UseRendererFonts, or measured
            // widths would not fit the drawn text.
            st.richText = false;
            st.locale = Fonts::CurrentLocale();
            Draw2D::DrawText(c.text, {c.rect.x, Draw2D::height() - c.rect.center().y}, st);
        } else if (c.fillMethod == 3 && c.fillAmount < 1.f) {
            RadialFill(c);
        } else if (c.sprite && c.sprite->texture) {
            Rect uv{0, 0, 1, 1};
            if (c.fillMethod == 1 || c.fillMethod == 2) {
                float f = c.fillAmount;
                // Only the texture part is cut here; it still covers all of c.rect. With f = 0.25,
                // method 1 samples u from 0.75 to 1 for origin 1, otherwise from 0 to 0.25.
                if (c.fillMethod == 1) uv = c.fillOrigin == 1 ? Rect{1 - f, 0, f, 1} : Rect{0, 0, f, 1};
                else uv = c.fillOrigin == 1 ? Rect{0, 0, 1, f} : Rect{0, 1 - f, 1, f};
            }
            Rect d = ToDevice(c.rect);
            // The pivot becomes a fraction from the top left: a rect from y 100 to 150 with pivot
            // y 140 gives 0.2. An empty side takes 0.5 instead of dividing by zero. The angle is
            // negated because the y flip reverses the turn.
            Vector2 pivot(d.width > 0 ? (c.pivot.x - c.rect.x) / d.width : 0.5f,
                          d.height > 0 ? (c.rect.yMax() - c.pivot.y) / d.height : 0.5f);
            Draw2D::DrawTexture(c.sprite->texture, d, c.color, uv, -c.rotation, pivot);
        } else if (c.rotation != 0) {
            Draw2D::FillPolygon(TurnedCorners(c), c.color);
        } else {
            Draw2D::FillRect(ToDevice(c.rect), c.color);
        }
        if (c.hasClip) Draw2D::PopClip();
    }
}

void UIRenderer::UseRendererFonts() {
    Fonts::SetMeasure([](const std::string&, int size, const std::string& utf8) {
        TextStyle st;
        st.fontSize = static_cast<float>(size);
        st.richText = false;
        st.locale = Fonts::CurrentLocale();
        float w = Draw2D::MeasureText(utf8, st).x;
        // Non-empty text that measures as zero gets an estimate: 4 code points at size 20 give 44.
        if (w <= 0 && !utf8.empty()) w = 0.55f * static_cast<float>(size) * static_cast<float>(Utf8Length(utf8));
        return w;
    });
}

} // namespace engine::ui
