#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;

// A picture an Image shows: a name the renderer resolves (or procedural when unknown) and its pixel size.
struct Sprite {
    std::string name;
    Vector2 size{0, 0};
    // The loaded image or render texture; none draws the image's colour as a flat shape.
    TextureHandle texture;
};
using SpritePtr = std::shared_ptr<Sprite>;

// One thing to draw, in screen pixels (origin bottom-left), already faded by canvas groups.
struct DrawCommand {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    Rect rect;          // destination, before its turn
    float rotation = 0; // quads: degrees counter-clockwise about `pivot` (screen pixels)
    Vector2 pivot;
    Color color;
    SpritePtr sprite; // quads: null means a flat colour
    // Filled quads: the visible part; radial fills are approximated by the renderer (or drawn flat).
    int fillMethod = 0; // 0 none, 1 horizontal, 2 vertical, 3 radial 360
    float fillAmount = 1.f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Text.
    std::string text;
    std::string font;
    int fontSize = 0;
    int alignment = 0; // TextAnchor
    bool hasClip = false;
    Rect clip;
    int sortingOrder = 0;
};

// The screen rectangle of a rect transform before its turn, with the turn (degrees counter-clockwise)
// and the screen point it turns about (the pivot). Unturned rectangles come back with rotation 0.
Rect UnturnedScreenRect(const RectTransform* rt, float& rotation, Vector2& pivot);

// Where graphics put their commands; the canvas renderer fills one per frame.
struct DrawList {
    std::vector<DrawCommand> commands;
    void Clear() { commands.clear(); }
};

// Base of everything drawn on a canvas; raycast targets take pointer events.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return RectOf(this); }
    Canvas* canvas() const;
    bool WantsUpdates() const override { return false; }
    // Colour multiplied by the canvas groups above.
    Color EffectiveColor() const;
    // Adds this graphic's commands to the list (screen space).
    virtual void Populate(DrawList& list) const;
    // The hit test of a raycast (inside the rectangle by default).
    virtual bool IsRaycastLocationValid(Vector2 screen) const;
    // Tint used by selectables on top of `color`.
    Color tint = Color::white();

protected:
    // Copies: colour, tint and the raycast flag onto a graphic of the copied object.
    void CopyGraphic(Graphic* to) const {
        to->color = color;
        to->tint = tint;
        to->raycastTarget = raycastTarget;
    }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;
    int fillOrigin = 0; // horizontal: 0 left 1 right; vertical: 0 bottom 1 top; radial: 0 bottom,1 right,2 top,3 left
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetFillAmount(float v) { fillAmount = Mathf::Clamp01(v); }
    void Populate(DrawList& list) const override;
    // The rectangle actually covered (preserve aspect shrinks it to the sprite's shape).
    Rect DrawRect() const;
    void SetNativeSize();
    Component* CloneTo(GameObject* target) const override;
};

// Shows a texture (a render texture from a camera, for example) by key.
class RawImage : public Graphic {
public:
    TextureHandle texture;
    Rect uvRect{0, 0, 1, 1};
    void Populate(DrawList& list) const override;
    Component* CloneTo(GameObject* target) const override;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A run of text with one colour, from "<color=#RRGGBB>..</color>" markup.
struct TextRun {
    std::string text;
    Color color;
};
std::vector<TextRun> ParseRichText(const std::string& text, Color base);
std::string StripRichText(const std::string& text);

// Fonts: one per locale unless a text names its own; the renderer supplies the measuring function.
struct Fonts {
    static void SetLocaleFont(const std::string& locale, const std::string& font);
    static std::string FontForLocale(const std::string& locale);
    static void SetCurrentLocale(const std::string& locale);
    static const std::string& CurrentLocale();
    using Measure = std::function<float(const std::string& font, int size, const std::string& utf8)>;
    static void SetMeasure(Measure m);
    // Width of one line of text in pixels (an estimate until a renderer sets a measure).
    static float MeasureWidth(const std::string& font, int size, const std::string& utf8);
    // Bumps whenever the measuring function changes (laid-out texts then lay out again).
    static int MeasureGeneration();
};

enum class HorizontalWrapMode { Wrap, Overflow };

// Lines of a text as laid out for one font size and width; runs keep their markup colour.
struct TextLayout {
    struct Line {
        std::vector<TextRun> runs;
        std::vector<float> runWidths; // reference units at `size`
        float width = 0;
    };
    std::vector<Line> lines;
    int size = 0;
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    void SetText(const std::string& t) { text_ = t; }
    const std::string& text() const { return text_; }
    std::string font; // empty: the current locale's font
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1.f;
    // Wrap breaks lines at spaces (and between CJK characters) inside the rectangle's width.
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

    std::string ResolvedFont() const;
    // The lines drawn (after wrapping and best fit); kept until the text, font, size or width changes.
    const TextLayout& layout() const;
    // Width of the widest line at fontSize (markup removed), in reference units.
    float preferredWidth() const;
    float preferredHeight() const;
    // Font size used when drawing (best fit shrinks it to fit the rectangle).
    int EffectiveFontSize() const;
    // Wrapped text whose lines run past its rectangle (a word wider than it, or more lines than
    // its height holds) at the size drawn.
    bool Overflows() const;
    // Draws the lines; wrapped text that overflows is logged once per layout as
    // "[UI] text does not fit: <path>".
    void Populate(DrawList& list) const override;
    Component* CloneTo(GameObject* target) const override;

private:
    float WidthAt(int size) const;
    TextLayout LayOut(int size, float width) const;
    std::string text_;
    struct LayoutKey {
        std::string text, font;
        int fontSize = 0, minSize = 0, maxSize = 0, measure = 0;
        bool bestFit = false, rich = false, wrap = false;
        float width = 0, height = 0, lineSpacing = 0;
        bool operator==(const LayoutKey& o) const;
    };
    mutable LayoutKey layoutKey_;
    mutable TextLayout layout_;
    mutable bool hasLayout_ = false;
    mutable bool fitReported_ = false;
};

size_t Utf8Length(const std::string& s);
// Keeps the first `count` code points.
std::string Utf8Prefix(const std::string& s, size_t count);

} // namespace engine::ui
