#include "engine/ui/Graphic.h"

#include <map>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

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
        if (!m || !m->enabled()) continue;
        auto* rt = dynamic_cast<const RectTransform*>(t);
        if (!rt) continue;
        Rect r = rt->WorldRect();
        if (!any) {
            clip = r;
            any = true;
        } else {
            clip = Rect::MinMaxRect(std::max(clip.xMin(), r.xMin()), std::max(clip.yMin(), r.yMin()),
                                    std::min(clip.xMax(), r.xMax()), std::min(clip.yMax(), r.yMax()));
            if (clip.width < 0) clip.width = 0;
            if (clip.height < 0) clip.height = 0;
        }
    }
    return any;
}

DrawCommand BaseCommand(const Graphic& g) {
    DrawCommand c;
    c.color = g.EffectiveColor();
    if (auto* rt = g.rectTransform()) c.rect = rt->WorldRect();
    c.hasClip = ClipOf(g.gameObject(), c.clip);
    return c;
}
} // namespace

void Graphic::Populate(DrawList& list) const {
    DrawCommand c = BaseCommand(*this);
    if (c.color.a <= 0) return;
    list.commands.push_back(std::move(c));
}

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

Rect Image::DrawRect() const {
    auto* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->WorldRect();
    if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && r.width > 0 && r.height > 0) {
        float spriteAspect = sprite->size.x / sprite->size.y;
        float rectAspect = r.width / r.height;
        Vector2 c = r.center();
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            r = {r.x, c.y - h / 2, r.width, h};
        } else {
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
    if (!GetComponent<Mask>() || GetComponent<Mask>()->showMaskGraphic) {
        DrawCommand c = BaseCommand(*this);
        if (c.color.a <= 0) return;
        c.rect = DrawRect();
        c.sprite = sprite;
        if (type == ImageType::Filled) {
            c.fillMethod = fillMethod == FillMethod::Horizontal ? 1 : fillMethod == FillMethod::Vertical ? 2 : 3;
            c.fillAmount = Mathf::Clamp01(fillAmount);
            c.fillOrigin = fillOrigin;
            c.fillClockwise = fillClockwise;
            if (c.fillAmount <= 0) return;
            // Linear fills are cut here so any renderer draws them right.
            if (c.fillMethod == 1) {
                float w = c.rect.width * c.fillAmount;
                c.rect = fillOrigin == 1 ? Rect{c.rect.xMax() - w, c.rect.y, w, c.rect.height} : Rect{c.rect.x, c.rect.y, w, c.rect.height};
            } else if (c.fillMethod == 2) {
                float h = c.rect.height * c.fillAmount;
                c.rect = fillOrigin == 1 ? Rect{c.rect.x, c.rect.yMax() - h, c.rect.width, h} : Rect{c.rect.x, c.rect.y, c.rect.width, h};
            }
        }
        list.commands.push_back(std::move(c));
    }
}

void RawImage::Populate(DrawList& list) const {
    DrawCommand c = BaseCommand(*this);
    if (c.color.a <= 0) return;
    c.sprite = std::make_shared<Sprite>(Sprite{"raw", {}, texture});
    list.commands.push_back(std::move(c));
}

// ---- rich text ----
std::vector<TextRun> ParseRichText(const std::string& text, Color base) {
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
                if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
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

std::string StripRichText(const std::string& text) {
    std::string out;
    for (auto& r : ParseRichText(text, Color::white())) out += r.text;
    return out;
}

size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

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
};
FontState& fonts() {
    static FontState s;
    return s;
}
} // namespace

void Fonts::SetLocaleFont(const std::string& locale, const std::string& font) { fonts().byLocale[locale] = font; }
std::string Fonts::FontForLocale(const std::string& locale) {
    auto it = fonts().byLocale.find(locale);
    return it == fonts().byLocale.end() ? std::string() : it->second;
}
void Fonts::SetCurrentLocale(const std::string& locale) { fonts().locale = locale; }
const std::string& Fonts::CurrentLocale() { return fonts().locale; }
void Fonts::SetMeasure(Measure m) { fonts().measure = std::move(m); }
float Fonts::MeasureWidth(const std::string& font, int size, const std::string& utf8) {
    if (fonts().measure) return fonts().measure(font, size, utf8);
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
    out.push_back(cur);
    return out;
}
} // namespace

float Text::WidthAt(int size) const {
    float w = 0;
    std::string plain = supportRichText ? StripRichText(text_) : text_;
    for (auto& line : Lines(plain)) w = std::max(w, Fonts::MeasureWidth(ResolvedFont(), size, line));
    return w;
}

float Text::preferredWidth() const { return WidthAt(fontSize); }
float Text::preferredHeight() const {
    return static_cast<float>(Lines(text_).size()) * static_cast<float>(fontSize) * lineSpacing;
}

int Text::EffectiveFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    auto* rt = rectTransform();
    if (!rt) return fontSize;
    Vector2 sz = rt->size();
    int lines = static_cast<int>(Lines(text_).size());
    int lo = std::max(1, resizeTextMinSize);
    for (int s = std::max(lo, resizeTextMaxSize); s > lo; --s)
        if (WidthAt(s) <= sz.x && s * lines * lineSpacing <= sz.y) return s;
    return lo;
}

void Text::Populate(DrawList& list) const {
    auto* rt = rectTransform();
    if (!rt || text_.empty()) return;
    Color base = color * tint;
    float groupAlpha = CanvasGroup::EffectiveAlpha(gameObject());
    if (base.a * groupAlpha <= 0) return;
    Rect area = rt->WorldRect();
    float scale = std::fabs(rt->lossyScale().y);
    int size = EffectiveFontSize();
    float px = static_cast<float>(size) * scale;
    std::string fontName = ResolvedFont();
    auto lines = Lines(text_);
    float lineH = px * lineSpacing;
    float total = lineH * static_cast<float>(lines.size());
    int a = static_cast<int>(alignment);
    int col = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    float top = row == 0 ? area.yMax() : row == 1 ? area.center().y + total / 2 : area.yMin() + total;
    Rect clip;
    bool hasClip = ClipOf(gameObject(), clip);
    for (size_t li = 0; li < lines.size(); ++li) {
        auto runs = supportRichText ? ParseRichText(lines[li], base) : std::vector<TextRun>{{lines[li], base}};
        float lineW = 0;
        for (auto& r : runs) lineW += Fonts::MeasureWidth(fontName, size, r.text) * scale;
        float x = col == 0 ? area.xMin() : col == 1 ? area.center().x - lineW / 2 : area.xMax() - lineW;
        float y = top - lineH * static_cast<float>(li + 1);
        for (auto& r : runs) {
            float w = Fonts::MeasureWidth(fontName, size, r.text) * scale;
            DrawCommand c;
            c.kind = DrawCommand::Kind::Text;
            c.rect = {x, y, w, lineH};
            c.color = r.color;
            c.color.a *= groupAlpha;
            c.text = r.text;
            c.font = fontName;
            c.fontSize = static_cast<int>(std::lround(px));
            c.alignment = a;
            c.hasClip = hasClip;
            c.clip = clip;
            list.commands.push_back(std::move(c));
            x += w;
        }
    }
}

} // namespace engine::ui
