/*
 * Turns images, raw images and text into draw commands, and holds the rich text, UTF-8, font and
 * line-breaking helpers that text needs. Populate() resolves colour, group alpha and the clip of
 * the masks above, then appends to the DrawList; an invisible graphic appends nothing. Text first
 * goes through layout(), which parses colour tags into runs, breaks them into lines in local units
 * and caches the result under a key of its inputs; Populate() then scales those lines to the
 * screen. Font choice and the measuring function are shared by all texts through one FontState.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

// Groups scale the alpha channel alone, so fading a subtree leaves its hues as they are.
Color Graphic::EffectiveColor() const {
    Color c = color * tint;
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

namespace {
// Intersection of every Mask rectangle above (and on) the object.
bool ClipOf(const GameObject* go, Rect& clip) {
    bool any = false;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        auto* m = t->gameObject()->GetComponent<Mask>();
        // A disabled mask does not clip, and the walk goes on to the ones above it.
        if (!m || !m->enabled()) continue;
        auto* rt = dynamic_cast<const RectTransform*>(t);
        if (!rt) continue;
        Rect r = rt->WorldRect();
        if (!any) {
            clip = r;
            any = true;
        } else {
            // Overlap of the two rectangles: x ranges 0..100 and 60..200 leave 60..100.
            clip = Rect::MinMaxRect(std::max(clip.xMin(), r.xMin()), std::max(clip.yMin(), r.yMin()),
                                    std::min(clip.xMax(), r.xMax()), std::min(clip.yMax(), r.yMax()));
            // Masks that do not overlap give a negative size (0..50 with 80..120 is -30 wide).
            // Zero keeps the clip an empty rectangle instead of an inverted one.
            if (clip.width < 0) clip.width = 0;
            if (clip.height < 0) clip.height = 0;
        }
    }
    // On false the clip is left untouched, so callers must look at the result before using it.
    return any;
}

DrawCommand BaseCommand(const Graphic& g) {
    DrawCommand c;
    c.color = g.EffectiveColor();
    if (auto* rt = g.rectTransform()) c.rect = UnturnedScreenRect(rt, c.rotation, c.pivot);
    c.hasClip = ClipOf(g.gameObject(), c.clip);
    return c;
}
} // namespace

// Splits a turned rectangle into an upright one plus an angle in degrees and the pivot to turn it
// about. A 100x50 rectangle centred on its pivot at (0, 0) and turned by 90 has its bottom-left
// corner at (25, -50); turning that back gives (-50, -25), so the result is {-50, -25, 100, 50}
// with rotation 90.
Rect UnturnedScreenRect(const RectTransform* rt, float& rotation, Vector2& pivot) {
    auto c = rt->GetWorldCorners(); // bottom-left, top-left, top-right, bottom-right
    Vector2 ex(c[3].x - c[0].x, c[3].y - c[0].y), ey(c[1].x - c[0].x, c[1].y - c[0].y);
    float angle = std::atan2(ex.y, ex.x) * Mathf::Rad2Deg;
    Vector3 p = rt->TransformPoint({0, 0, 0});
    pivot = {p.x, p.y};
    // The cross product of the bottom and left edges is positive for a plain turned rectangle.
    // Zero or less means it is mirrored or has no area, which an angle alone cannot express, so
    // the world rectangle is used unturned.
    if (std::fabs(angle) < 0.01f || ex.x * ey.y - ex.y * ey.x <= 0) {
        rotation = 0;
        return rt->WorldRect();
    }
    rotation = angle;
    // The bottom-left corner turned back about the pivot.
    float a = -angle * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    float dx = c[0].x - p.x, dy = c[0].y - p.y;
    return {p.x + dx * cs - dy * sn, p.y + dx * sn + dy * cs, ex.magnitude(), ey.magnitude()};
}

void Graphic::Populate(DrawList& list) const {
    DrawCommand c = BaseCommand(*this);
    if (c.color.a <= 0) return;
    list.commands.push_back(std::move(c));
}

// The point must lie in the graphic's own rectangle and inside the combined mask clip, edges
// included. Content cut away by a mask therefore takes no pointers.
bool Graphic::IsRaycastLocationValid(Vector2 screen) const {
    auto* rt = rectTransform();
    if (!rt || !rt->ContainsScreenPoint(screen)) return false;
    Rect clip;
    if (ClipOf(gameObject(), clip)) {
        // A mask on this very object does not hide the object itself.
        if (!(screen.x >= clip.xMin() && screen.x <= clip.xMax() && screen.y >= clip.yMin() && screen.y <= clip.yMax()))
            return false;
    }
    return true;
}

// Shrinks the rectangle about its centre to the sprite's proportions when preserveAspect is set.
// The result stays in the unturned space of UnturnedScreenRect, so the rotation and pivot from
// BaseCommand still apply to it. The size checks keep the divisions below away from zero.
Rect Image::DrawRect() const {
    auto* rt = rectTransform();
    if (!rt) return {};
    float rotation;
    Vector2 pivot;
    Rect r = UnturnedScreenRect(rt, rotation, pivot);
    if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && r.width > 0 && r.height > 0) {
        float spriteAspect = sprite->size.x / sprite->size.y;
        float rectAspect = r.width / r.height;
        Vector2 c = r.center();
        if (spriteAspect > rectAspect) {
            // The sprite is wider in shape, so the width is kept: a 200x100 sprite in a 100x100
            // rectangle becomes 100x50, moved up by 25.
            float h = r.width / spriteAspect;
            r = {r.x, c.y - h / 2, r.width, h};
        } else {
            // The sprite is taller in shape, so the height is kept: a 100x200 sprite in a 100x100
            // rectangle becomes 50x100, moved right by 25.
            float w = r.height * spriteAspect;
            r = {c.x - w / 2, r.y, w, r.height};
        }
    }
    return r;
}

void Image::SetNativeSize() {
    if (sprite && rectTransform()) rectTransform()->SetSizeDelta(sprite->size);
}

void Image::Populate(DrawList& list) const {
    // A hidden mask graphic draws nothing itself, yet ClipOf does not look at showMaskGraphic, so
    // the mask goes on clipping.
    if (!GetComponent<Mask>() || GetComponent<Mask>()->showMaskGraphic) {
        DrawCommand c = BaseCommand(*this);
        if (c.color.a <= 0) return;
        c.rect = DrawRect();
        c.sprite = sprite;
        if (type == ImageType::Filled) {
            // Methods other than horizontal and vertical share code 3. They are not cut here; the
            // renderer gets the amount, origin and direction.
            c.fillMethod = fillMethod == FillMethod::Horizontal ? 1 : fillMethod == FillMethod::Vertical ? 2 : 3;
            c.fillAmount = Mathf::Clamp01(fillAmount);
            c.fillOrigin = fillOrigin;
            c.fillClockwise = fillClockwise;
            if (c.fillAmount <= 0) return;
            // Linear fills are cut here so any renderer draws them right.
            if (c.fillMethod == 1) {
                // A 200 wide rectangle at 0.25 keeps 50: the right end when fillOrigin is 1,
                // otherwise the left end.
                float w = c.rect.width * c.fillAmount;
                c.rect = fillOrigin == 1 ? Rect{c.rect.xMax() - w, c.rect.y, w, c.rect.height}
                                         : Rect{c.rect.x, c.rect.y, w, c.rect.height};
            } else if (c.fillMethod == 2) {
                float h = c.rect.height * c.fillAmount;
                c.rect = fillOrigin == 1 ? Rect{c.rect.x, c.rect.yMax() - h, c.rect.width, h}
                                         : Rect{c.rect.x, c.rect.y, c.rect.width, h};
            }
        }
        list.commands.push_back(std::move(c));
    }
}

void RawImage::Populate(DrawList& list) const {
    DrawCommand c = BaseCommand(*this);
    if (c.color.a <= 0) return;
    // Commands carry sprites, so the bare texture is wrapped in one made for this command.
    c.sprite = std::make_shared<Sprite>(Sprite{"raw", {}, texture});
    list.commands.push_back(std::move(c));
}

// ---- rich text ----
std::vector<TextRun> ParseRichText(const std::string& text, Color base) {
    // Splits the text into runs of one colour each. The stack holds the open colours with base at
    // the bottom: "a<color=X>b</color>c" gives "a" in base, "b" in X and "c" in base again. Tags
    // nest, an unclosed tag lasts to the end, and empty runs are not emitted.
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, stack.back()});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 7, "<color=") == 0) {
            size_t end = text.find('>', i);
            Color c;
            if (end != std::string::npos) {
                std::string v = text.substr(i + 7, end - i - 7);
                // Takes off quotes around the value by dropping the first and last character; a
                // lone quote leaves an empty value.
                if (!v.empty() && (v.front() == '"' || v.front() == '\''))
                    v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
                // If the colour does not parse or the '>' is missing, control falls through and
                // the tag shows up as ordinary text.
                if (Color::TryParseHtml(v, c)) {
                    flush();
                    stack.push_back(c);
                    i = end + 1;
                    continue;
                }
            }
        } else if (text.compare(i, 8, "</color>") == 0 && stack.size() > 1) {
            flush();
            stack.pop_back();
            i += 8;
            continue;
        }
        cur += text[i++];
    }
    flush();
    return runs;
}

// Goes through the same parser as drawing, so a malformed tag that would be shown is also
// measured.
std::string StripRichText(const std::string& text) {
    std::string out;
    for (auto& r : ParseRichText(text, Color::white())) out += r.text;
    return out;
}

// Counts code points by skipping continuation bytes (10xxxxxx): a two-byte "é" counts once.
size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Cuts just before the lead byte of the character after the last one wanted, so a multi-byte
// character is never split. For "aéb" and 2 it stops at byte 3 and returns "aé". A count at or
// beyond the length returns the whole string.
std::string Utf8Prefix(const std::string& s, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

// ---- fonts ----
namespace {
struct FontState {
    std::map<std::string, std::string> byLocale;
    std::string locale = "en";
    Fonts::Measure measure;
    int generation = 0;
};
// A function-local static is built on first use, so fonts can be set up from other static
// initialisers.
FontState& fonts() {
    static FontState s;
    return s;
}
} // namespace

void Fonts::SetLocaleFont(const std::string& locale, const std::string& font) { fonts().byLocale[locale] = font; }
std::string Fonts::FontForLocale(const std::string& locale) {
    auto it = fonts().byLocale.find(locale);
    // An unregistered locale yields an empty font name, which goes on to the measuring function
    // and the draw commands.
    return it == fonts().byLocale.end() ? std::string() : it->second;
}
void Fonts::SetCurrentLocale(const std::string& locale) { fonts().locale = locale; }
const std::string& Fonts::CurrentLocale() { return fonts().locale; }
void Fonts::SetMeasure(Measure m) {
    fonts().measure = std::move(m);
    // The generation is part of Text::LayoutKey. Without this step, texts would keep layouts made
    // with the old measuring function.
    ++fonts().generation;
}
int Fonts::MeasureGeneration() { return fonts().generation; }
float Fonts::MeasureWidth(const std::string& font, int size, const std::string& utf8) {
    if (fonts().measure) return fonts().measure(font, size, utf8);
    // Estimate used while no measuring function is set: 0.55 of the size per code point, so 5
    // characters at size 20 are 55 wide.
    return 0.55f * static_cast<float>(size) * static_cast<float>(Utf8Length(utf8));
}

// ---- text ----
std::string Text::ResolvedFont() const { return font.empty() ? Fonts::FontForLocale(Fonts::CurrentLocale()) : font; }

namespace {
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last line is added even when empty, so there is at least one line and a trailing newline
    // counts as another.
    out.push_back(cur);
    return out;
}
} // namespace

// Width of the widest line, broken at newlines only; wrapping plays no part here.
float Text::WidthAt(int size) const {
    float w = 0;
    std::string plain = supportRichText ? StripRichText(text_) : text_;
    for (auto& line : Lines(plain)) w = std::max(w, Fonts::MeasureWidth(ResolvedFont(), size, line));
    return w;
}

float Text::preferredWidth() const { return WidthAt(fontSize); }
// Uses the size and line count of the finished layout, after wrapping and best fit: 3 lines at
// size 20 with spacing 1 give 60.
float Text::preferredHeight() const {
    return static_cast<float>(layout().lines.size()) * static_cast<float>(layout().size) * lineSpacing;
}

namespace {
const Color kUntagged(-1, -1, -1, -1); // no markup colour can be negative
// Breakable pieces of a line: a word, a run of spaces, one CJK character, or a line break.
struct Piece {
    std::string text;
    Color color;
    enum Kind { Word, Space, Cjk, Break } kind;
};
bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}
// Decodes the code point at s[i] and its byte length (bad bytes count as one Latin-1 character).
uint32_t CodePoint(const std::string& s, size_t i, size_t& len) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte's high bits give the length: 0xE3 >> 4 is 14, so three bytes.
    len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the string is read as a single byte, which keeps the loop
    // below within bounds.
    if (i + len > s.size()) len = 1;
    if (len == 1) return c;
    // The mask keeps the payload bits of the lead byte, 0x0F for three bytes. E3 83 91 becomes
    // 0x3, then 0xC3, then 0x30D1.
    uint32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
    return cp;
}
// Cuts the runs into units that line breaking may not split. "go now" gives "go", " " and "now",
// while each CJK character stands alone so a line can end after it. Neighbours join only within
// one colour, so a colour change inside a word makes two pieces and a possible break between them.
std::vector<Piece> Pieces(const std::vector<TextRun>& runs) {
    std::vector<Piece> out;
    for (auto& r : runs) {
        for (size_t i = 0; i < r.text.size();) {
            size_t len;
            uint32_t cp = CodePoint(r.text, i, len);
            Piece::Kind k = cp == '\n' ? Piece::Break : cp == ' ' ? Piece::Space : IsCjk(cp) ? Piece::Cjk : Piece::Word;
            bool joins = !out.empty() && out.back().kind == k && (k == Piece::Word || k == Piece::Space) &&
                         out.back().color == r.color;
            if (joins) out.back().text.append(r.text, i, len);
            else out.push_back({r.text.substr(i, len), r.color, k});
            i += len;
        }
    }
    return out;
}
} // namespace

// Greedy line breaking at a given size, in unscaled local units. Pieces are added to the last line
// until one would pass the width; a width of 0 or less turns wrapping off, leaving only the breaks
// in the text.
TextLayout Text::LayOut(int size, float width) const {
    TextLayout out;
    out.size = size;
    std::string fontName = ResolvedFont();
    // Markup colours are kept; untagged runs carry kUntagged and take the text's colour when drawn.
    auto runs = supportRichText ? ParseRichText(text_, kUntagged) : std::vector<TextRun>{{text_, kUntagged}};
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && width > 0;
    out.lines.emplace_back();
    // Appends a piece to the last line, merging it into the previous run if the colour matches.
    // runs and runWidths must stay parallel, and the run widths must add up to line.width, because
    // drawing places the runs by them.
    auto add = [&](const Piece& p, float w) {
        auto& line = out.lines.back();
        if (!line.runs.empty() && line.runs.back().color == p.color) {
            line.runs.back().text += p.text;
            line.runWidths.back() += w;
        } else {
            line.runs.push_back({p.text, p.color});
            line.runWidths.push_back(w);
        }
        line.width += w;
    };
    for (auto& p : Pieces(runs)) {
        if (p.kind == Piece::Break) {
            out.lines.emplace_back();
            continue;
        }
        float w = Fonts::MeasureWidth(fontName, size, p.text);
        auto& line = out.lines.back();
        // The test for runs lets the first piece of a line in however wide it is, so an overlong
        // word sticks out instead of opening empty lines before it. In a width of 100, a line at
        // 80 breaks before a piece of 30. The 0.01 absorbs float rounding.
        if (wrap && !line.runs.empty() && line.width + w > width + 0.01f) {
            if (p.kind == Piece::Space) continue; // a break eats the spaces it falls on
            // Trailing spaces of the broken line do not count.
            auto& last = line.runs.back().text;
            // npos means the run is all spaces and is emptied; an index at the last character
            // means there is nothing to trim.
            size_t keep = last.find_last_not_of(' ');
            if (keep != last.size() - 1) {
                std::string cut = last.substr(keep == std::string::npos ? 0 : keep + 1);
                float cw = Fonts::MeasureWidth(fontName, size, cut);
                line.width -= cw;
                line.runWidths.back() -= cw;
                last.erase(keep == std::string::npos ? 0 : keep + 1);
            }
            // Growing the vector may move the lines, so the references line and last must not be
            // used past this point.
            out.lines.emplace_back();
        }
        // Spaces cannot open a wrapped line, which keeps left edges even. Those at the start of
        // the very first line stay as an indent.
        if (p.kind == Piece::Space && out.lines.back().runs.empty() && out.lines.size() > 1 && wrap) continue;
        add(p, w);
    }
    return out;
}

// Whatever LayOut() or the best-fit search reads must appear here, or a change to it would leave a
// stale layout in use. The text's own colour is absent on purpose: it is applied when drawing.
bool Text::LayoutKey::operator==(const LayoutKey& o) const {
    return text == o.text && font == o.font && fontSize == o.fontSize && minSize == o.minSize && maxSize == o.maxSize &&
           measure == o.measure && bestFit == o.bestFit && rich == o.rich && wrap == o.wrap && width == o.width &&
           height == o.height && lineSpacing == o.lineSpacing;
}

namespace {
// Best fit keeps a text on its own lines when that costs it at most this much of its size.
constexpr float kKeepOneLineShare = 0.7f;
} // namespace

// Returns the cached layout, rebuilding it when an input has changed. Setters need not invalidate
// anything, since the key is compared on each call.
const TextLayout& Text::layout() const {
    auto* rt = rectTransform();
    Vector2 sz = rt ? rt->size() : Vector2{};
    LayoutKey key{text_,
                  ResolvedFont(),
                  fontSize,
                  resizeTextMinSize,
                  resizeTextMaxSize,
                  Fonts::MeasureGeneration(),
                  resizeTextForBestFit,
                  supportRichText,
                  horizontalOverflow == HorizontalWrapMode::Wrap,
                  sz.x,
                  sz.y,
                  lineSpacing};
    if (hasLayout_ && key == layoutKey_) return layout_;
    float width = key.wrap ? sz.x : 0;
    if (!resizeTextForBestFit || !rt) {
        layout_ = LayOut(fontSize, width);
    } else {
        // The largest size whose lines, wrapped at that size, fit both ways.
        int lo = std::max(1, resizeTextMinSize);
        // Height needed is size times lines times spacing: 3 lines at size 20 and spacing 1 take
        // 60.
        auto fits = [&](const TextLayout& l, int s) {
            float widest = 0;
            for (auto& ln : l.lines) widest = std::max(widest, ln.width);
            return widest <= sz.x + 0.01f && s * l.lines.size() * lineSpacing <= sz.y + 0.01f;
        };
        layout_ = {};
        int chosen = lo;
        // Tries sizes downwards and stops at the first that fits. The minimum is taken even if it
        // does not fit, so there is always a layout; a maximum below the minimum tries just the
        // minimum.
        for (int s = std::max(lo, resizeTextMaxSize); s >= lo; --s) {
            TextLayout l = LayOut(s, width);
            if (fits(l, s) || s == lo) {
                layout_ = std::move(l);
                chosen = s;
                break;
            }
        }
        // A short text is shrunk a little rather than broken: a word split over two lines ("パ" over
        // "ス") reads worse than the same word a size or two smaller on its own line.
        size_t ownLines = static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1;
        // More lines than the text's own newlines call for means that wrapping has split
        // something.
        if (width > 0 && layout_.lines.size() > ownLines) {
            // From a chosen size of 25 the floor is ceil(17.5) = 18, so 24 down to 18 are tried
            // unwrapped. If none fits, the wrapped layout stays.
            int floor = std::max(lo, static_cast<int>(std::ceil(chosen * kKeepOneLineShare)));
            for (int s = chosen - 1; s >= floor; --s) {
                TextLayout l = LayOut(s, 0);
                if (fits(l, s)) {
                    layout_ = std::move(l);
                    break;
                }
            }
        }
    }
    layoutKey_ = std::move(key);
    hasLayout_ = true;
    // A new layout may warn about overflow again; Populate() sets the flag so that each layout is
    // checked once.
    fitReported_ = false;
    return layout_;
}

int Text::EffectiveFontSize() const { return layout().size; }

bool Text::Overflows() const {
    auto* rt = rectTransform();
    if (!rt || text_.empty() || horizontalOverflow != HorizontalWrapMode::Wrap) return false;
    Vector2 sz = rt->size();
    // A rectangle without a size has not been laid out in any useful way, so it is not reported.
    if (sz.x <= 0 || sz.y <= 0) return false;
    const TextLayout& lay = layout();
    float widest = 0;
    for (auto& ln : lay.lines) widest = std::max(widest, ln.width);
    float tall = static_cast<float>(lay.size) * static_cast<float>(lay.lines.size()) * lineSpacing;
    // Half a pixel of slack at the reference scale: rounding in the font's metrics is not an overflow.
    return widest > sz.x + 1.f || tall > sz.y + 1.f;
}

namespace {
std::string PathOf(const GameObject* go) {
    std::string path;
    for (const Transform* t = go->transform(); t; t = t->parent())
        path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    return path;
}
} // namespace

void Text::Populate(DrawList& list) const {
    auto* rt = rectTransform();
    if (!rt || text_.empty()) return;
    Color base = color * tint;
    float groupAlpha = CanvasGroup::EffectiveAlpha(gameObject());
    if (base.a * groupAlpha <= 0) return;
    Rect area = rt->WorldRect();
    // The layout is in local units while area is in screen units, so sizes and widths are
    // multiplied by the scale. The absolute value keeps a flipped text's sizes positive.
    float scale = std::fabs(rt->lossyScale().y);
    const TextLayout& lay = layout();
    if (!fitReported_) {
        fitReported_ = true;
        if (Overflows()) Debug::LogWarning("[UI] text does not fit: " + PathOf(gameObject()));
    }
    int size = lay.size;
    float px = static_cast<float>(size) * scale;
    std::string fontName = ResolvedFont();
    float lineH = px * lineSpacing;
    float total = lineH * static_cast<float>(lay.lines.size());
    int a = static_cast<int>(alignment);
    // The nine alignments run row by row, three to a row: 5 gives column 2 and row 1, middle
    // right.
    int col = a % 3, row = a / 3; // row 0 upper, 1 middle, 2 lower
    // Top edge of the whole block. With the centre at 100 and two lines of 20, top is 120 and the
    // lines start at 100 and 80.
    float top = row == 0 ? area.yMax() : row == 1 ? area.center().y + total / 2 : area.yMin() + total;
    Rect clip;
    bool hasClip = ClipOf(gameObject(), clip);
    for (size_t li = 0; li < lay.lines.size(); ++li) {
        const auto& line = lay.lines[li];
        float lineW = line.width * scale;
        float x = col == 0 ? area.xMin() : col == 1 ? area.center().x - lineW / 2 : area.xMax() - lineW;
        // Rectangles start at their bottom edge, hence li + 1: the first line lies one line height
        // below top.
        float y = top - lineH * static_cast<float>(li + 1);
        for (size_t ri = 0; ri < line.runs.size(); ++ri) {
            const TextRun& r = line.runs[ri];
            float w = line.runWidths[ri] * scale;
            DrawCommand c;
            c.kind = DrawCommand::Kind::Text;
            c.rect = {x, y, w, lineH};
            // A negative red marks an untagged run, which takes the tinted text colour. Markup
            // colours ignore the tint but still fade with the groups.
            c.color = r.color.r < 0 ? base : r.color;
            c.color.a *= groupAlpha;
            c.text = r.text;
            c.font = fontName;
            c.fontSize = static_cast<int>(std::lround(px));
            c.alignment = a;
            c.hasClip = hasClip;
            c.clip = clip;
            list.commands.push_back(std::move(c));
            // Runs of a line follow one another by their measured widths, each as its own command.
            x += w;
        }
    }
}

} // namespace engine::ui

namespace engine::ui {

// CopyGraphic covers what graphics share; a field added to Image has to be added here as well, or
// clones will lack it.
Component* Image::CloneTo(GameObject* target) const {
    auto* to = target->AddComponent<Image>();
    CopyGraphic(to);
    to->sprite = sprite;
    to->type = type;
    to->fillMethod = fillMethod;
    to->fillAmount = fillAmount;
    to->fillOrigin = fillOrigin;
    to->fillClockwise = fillClockwise;
    to->preserveAspect = preserveAspect;
    return to;
}

Component* RawImage::CloneTo(GameObject* target) const {
    auto* to = target->AddComponent<RawImage>();
    CopyGraphic(to);
    to->texture = texture;
    to->uvRect = uvRect;
    return to;
}

// The cached layout is not copied: the clone may have another rectangle and builds its own when
// first asked.
Component* Text::CloneTo(GameObject* target) const {
    auto* to = target->AddComponent<Text>();
    CopyGraphic(to);
    to->SetText(text_);
    to->font = font;
    to->fontSize = fontSize;
    to->alignment = alignment;
    to->supportRichText = supportRichText;
    to->resizeTextForBestFit = resizeTextForBestFit;
    to->resizeTextMinSize = resizeTextMinSize;
    to->resizeTextMaxSize = resizeTextMaxSize;
    to->lineSpacing = lineSpacing;
    to->horizontalOverflow = horizontalOverflow;
    return to;
}

} // namespace engine::ui
