/*
 * Owns the one SDL renderer of the process and draws shapes, textures and text through it.
 * RenderDevice::Init opens a window or falls back to a software surface, and drawing calls do
 * nothing while there is no renderer. Each start and shutdown raises a generation number, which
 * tells older texture handles that their SDL texture is gone. Text passes from font choice through
 * a cached layout to cached textures, one per coloured run. The current render target and the clip
 * stack are shared state, so each PushClip needs its PopClip.
 */
#include "engine/render/Draw2D.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

struct Device {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // software target when there is no window
    bool headless = false;
    bool ownsVideo = false;
    int width = 0, height = 0;
    // Raised whenever a renderer is created or shut down; a Texture made under another number
    // counts as invalid.
    int generation = 1;
    // Null means drawing goes to the window or the software surface. The handle keeps the target
    // texture alive while it is in use.
    TextureHandle target;
    // Each entry is already intersected with the ones below it, so the last one alone is the clip
    // in force.
    std::vector<SDL_Rect> clips;
};
// never destroyed: textures held in static caches may outlive everything else
Device& Dev() {
    static Device* d = new Device;
    return *d;
}

SDL_Color ToSdl(Color c) {
    // Clamps before scaling, so values outside 0..1 cannot wrap around in a byte; 0.5 gives 127.5,
    // which rounds to 128.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

// ---- text -----------------------------------------------------------------------------------

const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kLatinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// Holds open fonts and rendered runs. The lru list has the most recent key in front, and each
// entry keeps an iterator to its own key, so a hit moves it forward without a search. Every key in
// runs must be in lru exactly once.
struct TextCache {
    bool ttfReady = false;
    bool ttfFailed = false;
    // A null value is kept too, so a font that failed to open is not tried again until Reset.
    std::map<std::tuple<int, int, bool>, TTF_Font*> fonts; // (family, px, bold)
    struct Entry {
        TextureHandle tex;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, Entry> runs;
    std::list<std::string> lru;
    size_t capacity = 768;
    // Reset leaves this alone, so a missing font is reported once per path even after the renderer
    // restarts.
    std::map<std::string, bool> warned;

    void Reset() {
        // Drops the cache's texture handles. Shutdown calls this before it destroys the renderer,
        // so textures held only here are freed through a live one.
        runs.clear();
        lru.clear();
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        fonts.clear();
    }
};
TextCache& Text() {
    static TextCache* t = new TextCache;
    return *t;
}

bool EnsureTtf() {
    auto& t = Text();
    if (t.ttfReady) return true;
    // A failed start is remembered for the life of the process, which keeps the error from being
    // logged on each text call.
    if (t.ttfFailed) return false;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Debug::LogError(std::string("[Render] text unavailable: ") + TTF_GetError());
        t.ttfFailed = true;
        return false;
    }
    t.ttfReady = true;
    return true;
}

// Decodes one UTF-8 code point; advances i. Invalid bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte promises, or -1 when it cannot start a
    // character.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string skips one byte, so callers that loop on i always
    // move on.
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) {
        ++i;
        return n == 0 ? c : 0xFFFD;
    }
    // The mask strips the length bits from the lead byte. For E4 B8 AD, n is 2 and the mask 0x0F,
    // leaving 4; the two next bytes add 0x38 and 0x2D, giving 0x4E2D.
    uint32_t cp = n == 0 ? c : (c & (0x3F >> n));
    for (int k = 1; k <= n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is read afresh as a
            // possible start.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += n + 1;
    return cp;
}

bool NeedsCjk(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodepoint(s, i);
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) ||
            (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3130 && cp <= 0x318F))
            return true;
    }
    return false;
}

// Symbols and dingbats (a gear, a pencil, a tick) that only the Latin face carries.
bool OnlyLatinSymbols(const std::string& s) {
    bool any = false;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodepoint(s, i);
        if (cp >= 0x2190 && cp <= 0x2BFF) any = true;
    }
    // Text that mixes symbols with CJK characters returns false and goes to a CJK face, since a
    // whole string is drawn with one font.
    return any && !NeedsCjk(s);
}

bool HasHangul(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodepoint(s, i);
        if ((cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F))
            return true;
    }
    return false;
}

// Families: 0 the Latin face; 1, 2, 3 the CJK collection's Japanese, Korean and Simplified Chinese
// faces (the same characters drawn the way each language writes them).
constexpr int kJapaneseFace = 1, kKoreanFace = 2, kChineseFace = 3;

// CJK text takes a CJK face in any locale (a language's own name in a picker, a player name),
// and symbol glyphs the Latin face in every locale, so neither is drawn as missing glyphs.
int PickFamily(const std::string& text, const TextStyle& st) {
    // Must come before the locale tests, otherwise a lone symbol under "ja", "ko" or "zh" would
    // get a CJK face.
    if (OnlyLatinSymbols(text)) return 0;
    if (st.locale == "ja") return kJapaneseFace;
    if (st.locale == "ko") return kKoreanFace;
    if (st.locale == "zh") return kChineseFace;
    if (!NeedsCjk(text)) return 0;
    // Reached only for other locales. Han characters without Hangul do not reveal their language,
    // so they take the Japanese face.
    return HasHangul(text) ? kKoreanFace : kJapaneseFace;
}

// Opens each family, pixel size and weight once and keeps the result. The cache owns the font, so
// callers must not close it or hold it past Shutdown. Returns null when no face could be opened.
TTF_Font* GetFont(int family, float sizePx, bool bold) {
    if (!EnsureTtf()) return nullptr;
    // Sizes are rounded to whole pixels, with 1 as the least, so 15.6 and 16.2 share the 16 px
    // font.
    int px = std::max(1, static_cast<int>(std::lround(sizePx)));
    auto key = std::make_tuple(family, px, bold);
    auto& t = Text();
    auto it = t.fonts.find(key);
    if (it != t.fonts.end()) return it->second;
    bool cjk = family != 0;
    // Turns the family into an index within the collection: Korean is family 2, so its face is 1.
    int face = cjk ? family - kJapaneseFace : 0; // the collection holds JP, KR, SC, TC, HK in that order
    const char* path = cjk ? (bold ? kCjkBold : kCjkFont) : (bold ? kLatinBold : kLatinFont);
    TTF_Font* f = TTF_OpenFontIndex(path, px, face);
    // Fallbacks run from close to distant: the regular weight of the same family, then the regular
    // Latin face for CJK. The error is logged only if these fail as well.
    if (!f && bold) f = TTF_OpenFontIndex(cjk ? kCjkFont : kLatinFont, px, face);
    if (!f && cjk) f = TTF_OpenFont(kLatinFont, px);
    if (!f && !t.warned[path]) {
        t.warned[path] = true;
        Debug::LogError(std::string("[Render] font missing: ") + path);
    }
    t.fonts[key] = f;
    return f;
}

struct Run {
    std::string text;
    Color color;
    float width = 0;
};
struct Line {
    std::vector<Run> runs;
    float width = 0;
};

// Splits rich text into coloured runs; tags that do not parse stay as literal text.
std::vector<Run> ParseRuns(const std::string& text, Color base, bool rich) {
    std::vector<Run> out;
    // The bottom entry is the base colour and is never popped, so back() is valid even after a
    // stray closing tag.
    std::vector<Color> stack{base};
    std::string cur;
    // Text gathered so far takes the colour on top of the stack, so flush has to run before each
    // push or pop. With a colour value that parses, "a<color=X>b</color>c" gives a in the base
    // colour, b in X and c in the base colour again.
    auto flush = [&] {
        if (!cur.empty()) out.push_back({cur, stack.back()});
        cur.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (rich && text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                if (tag.rfind("color=", 0) == 0) {
                    std::string v = tag.substr(6);
                    // Takes off one character at each end when the value opens with a quote.
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
                    Color c;
                    if (Color::TryParseHtml(v, c)) {
                        flush();
                        // The base alpha scales the tag's own, so fading the whole text fades its
                        // coloured parts too: tag alpha 0.5 under base alpha 0.5 gives 0.25.
                        c.a *= base.a;
                        stack.push_back(c);
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "/color") {
                    flush();
                    // A closing tag with nothing open is still removed from the text but changes
                    // no colour.
                    if (stack.size() > 1) stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        cur += text[i++];
    }
    flush();
    return out;
}

float RunWidth(TTF_Font* f, const std::string& s) {
    if (!f || s.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return static_cast<float>(w);
}

// Breaks text into lines at newlines and, when maxWidth is positive, between words. Starts with
// one line, so empty text still has the height of one. A newline at the end adds an empty last
// line. Alignment and line spacing play no part here; they are applied on drawing.
std::vector<Line> Layout(const std::string& text, const TextStyle& st, TTF_Font* f) {
    std::vector<Line> lines(1);
    auto runs = ParseRuns(text, st.color, st.richText);
    auto push = [&](const std::string& piece, Color c) {
        Line& ln = lines.back();
        // Neighbouring pieces of one colour are joined, so a wrapped line of plain text is one run
        // and needs a single texture.
        if (!ln.runs.empty() && ln.runs.back().color == c) ln.runs.back().text += piece;
        else ln.runs.push_back({piece, c});
    };
    for (auto& r : runs) {
        size_t start = 0;
        while (start <= r.text.size()) {
            size_t nl = r.text.find('\n', start);
            std::string seg = r.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (st.maxWidth > 0) {
                // word wrap: split on spaces, keep pieces that fit on the current line
                size_t p = 0;
                while (p < seg.size()) {
                    size_t sp = seg.find(' ', p);
                    // The word keeps its trailing space, so the pieces join up again without
                    // separators.
                    std::string word = seg.substr(p, sp == std::string::npos ? std::string::npos : sp - p + 1);
                    p = sp == std::string::npos ? seg.size() : sp + 1;
                    std::string lineText;
                    for (auto& lr : lines.back().runs) lineText += lr.text;
                    // Measures the whole line so far, across colour changes, with the new word
                    // added. With words 40 wide and maxWidth 100, two fit at 80 and the third
                    // would make 120, so it starts a new line.
                    float w = RunWidth(f, lineText + word);
                    // A word wider than maxWidth stays whole: on an empty line it is placed
                    // anyway, which also means no blank line is made before it.
                    if (w > st.maxWidth && !lineText.empty()) {
                        // drop the trailing space of the broken line
                        auto& lr = lines.back().runs.back().text;
                        if (!lr.empty() && lr.back() == ' ') lr.pop_back();
                        lines.emplace_back();
                    }
                    push(word, r.color);
                }
            } else if (!seg.empty()) {
                push(seg, r.color);
            }
            if (nl == std::string::npos) break;
            lines.emplace_back();
            start = nl + 1;
        }
    }
    // Widths are taken once the runs are final, because joining pieces and dropping spaces change
    // them. The line width is the sum of its runs, which matches how DrawText advances.
    for (auto& ln : lines) {
        ln.width = 0;
        for (auto& r : ln.runs) {
            r.width = RunWidth(f, r.text);
            ln.width += r.width;
        }
    }
    return lines;
}

// A run is rendered in its own colour (opaque), so drawing it needs no colour modulation.
// Layouts are kept per (text, font, size, width, colour), so a steady frame shapes nothing again.
struct LayoutCache {
    struct Entry {
        // Shared ownership lets a caller go on using its lines even if the entry is evicted
        // meanwhile.
        std::shared_ptr<const std::vector<Line>> lines;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, Entry> map;
    std::list<std::string> lru;
    size_t capacity = 512;
};
LayoutCache& Layouts() {
    static LayoutCache* c = new LayoutCache;
    return *c;
}
std::shared_ptr<const std::vector<Line>> CachedLayout(const std::string& text, const TextStyle& st, TTF_Font* f,
                                                      int family) {
    SDL_Color c = ToSdl(st.color);
    char tag[96];
    // The key must hold everything Layout depends on; a new style field that affects wrapping or
    // colour has to be added here, or stale layouts come back. Line spacing and alignment are left
    // out because Layout does not read them.
    std::snprintf(tag, sizeof tag, "%d|%ld|%c|%c|%.2f|%02x%02x%02x%02x|", family, std::lround(st.fontSize),
                  st.bold ? 'b' : 'r', st.richText ? 'r' : 'p', st.maxWidth, c.r, c.g, c.b, c.a);
    // The text goes last, so any '|' inside it cannot be mistaken for a field separator.
    std::string key = tag + text;
    auto& lc = Layouts();
    auto it = lc.map.find(key);
    if (it != lc.map.end()) {
        // Moves the node itself, which leaves the iterator stored in the entry valid.
        lc.lru.splice(lc.lru.begin(), lc.lru, it->second.lru);
        return it->second.lines;
    }
    auto lines = std::make_shared<const std::vector<Line>>(Layout(text, st, f));
    lc.lru.push_front(key);
    lc.map[key] = {lines, lc.lru.begin()};
    while (lc.map.size() > lc.capacity) {
        // The list node holds the key, so the map entry has to be erased before the node is
        // popped.
        lc.map.erase(lc.lru.back());
        lc.lru.pop_back();
    }
    return lines;
}

// Returns the texture for one run, rendering it on the first request. Alpha is not in the key: the
// glyphs are rendered opaque and DrawText applies alpha when drawing, so a fade reuses one texture
// instead of making one per step. A failed render returns null and is not cached.
TextureHandle RunTexture(TTF_Font* f, int family, float size, bool bold, const std::string& s, SDL_Color color) {
    auto& t = Text();
    char tag[40];
    std::snprintf(tag, sizeof tag, "%d|%ld|%c|%02x%02x%02x|", family, std::lround(size), bold ? 'b' : 'r', color.r,
                  color.g, color.b);
    std::string key = tag + s;
    auto it = t.runs.find(key);
    if (it != t.runs.end()) {
        t.lru.splice(t.lru.begin(), t.lru, it->second.lru);
        return it->second.tex;
    }
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (!surf) return nullptr;
    auto tex = RenderDevice::CreateTexture(surf);
    // CreateTexture leaves the surface with its caller, so it is freed here whether or not a
    // texture was made.
    SDL_FreeSurface(surf);
    if (!tex) return nullptr;
    t.lru.push_front(key);
    t.runs[key] = {tex, t.lru.begin()};
    while (t.runs.size() > t.capacity) {
        t.runs.erase(t.lru.back());
        t.lru.pop_back();
    }
    return tex;
}

void ApplyClip() {
    auto& d = Dev();
    if (!d.renderer) return;
    if (d.clips.empty()) SDL_RenderSetClipRect(d.renderer, nullptr);
    else SDL_RenderSetClipRect(d.renderer, &d.clips.back());
}

void Geometry(const std::vector<SDL_Vertex>& v) {
    auto& d = Dev();
    if (!d.renderer || v.empty()) return;
    SDL_RenderGeometry(d.renderer, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

SDL_Vertex Vert(Vector2 p, SDL_Color c, float u = 0, float v = 0) {
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{u, v}};
}

// More segments for larger circles, between 12 and 96: radius 10 gives 20, and from radius 105 on
// the count stays at 96.
int Segments(float radius) { return std::clamp(static_cast<int>(radius * 0.8f) + 12, 12, 96); }

// Draws one triangle from c to each ring edge, the last edge closing back to the first point. The
// outline must be wholly visible from c, as with a convex shape, or triangles would spill outside
// it.
void Fan(Vector2 c, const std::vector<Vector2>& ring, Color col) {
    SDL_Color sc = ToSdl(col);
    std::vector<SDL_Vertex> v;
    v.reserve(ring.size() * 3);
    for (size_t i = 0; i < ring.size(); ++i) {
        v.push_back(Vert(c, sc));
        v.push_back(Vert(ring[i], sc));
        v.push_back(Vert(ring[(i + 1) % ring.size()], sc));
    }
    Geometry(v);
}

// Twice the signed area of triangle o, a, b; the sign tells on which side of the line from o to a
// the point b lies.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

} // namespace

// ---- Texture --------------------------------------------------------------------------------

Texture::Texture(SDL_Texture* tex, int w, int h, bool target)
    : tex_(tex), width_(w), height_(h), target_(target), generation_(Dev().generation) {}
Texture::~Texture() {
    // SDL frees a renderer's textures together with the renderer, so a handle from an earlier
    // generation must not destroy its pointer again.
    if (tex_ && valid()) SDL_DestroyTexture(tex_);
}
bool Texture::valid() const { return tex_ && generation_ == Dev().generation && Dev().renderer; }
SDL_Texture* Texture::sdl() const { return valid() ? tex_ : nullptr; }

// ---- RenderDevice ---------------------------------------------------------------------------

bool RenderDevice::Init(const Options& o) {
    // Starting again is allowed: the old renderer, caches and window go first, and existing
    // textures become invalid.
    Shutdown();
    auto& d = Dev();
    bool headless = o.headless;
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (headless) {
            Debug::LogError(std::string("[Render] video unavailable: ") + SDL_GetError());
            return false;
        }
        Debug::LogWarning(std::string("[Render] no display, running off-screen: ") + SDL_GetError());
        // With no usable display, video is started a second time with the off-screen driver, and
        // only a second failure gives up.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        headless = true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Debug::LogError(std::string("[Render] video unavailable: ") + SDL_GetError());
            return false;
        }
    }
    d.ownsVideo = true;
    Uint32 flags = headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    d.window =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!d.window) {
        Debug::LogError(std::string("[Render] window failed: ") + SDL_GetError());
        // Shutdown also gives back the video subsystem; the software renderer draws to a plain
        // surface and can go on without it.
        Shutdown();
        return InitSoftware(o.width, o.height);
    }
    // Headless mode never asks for an accelerated renderer, so it always takes the software branch
    // below.
    if (!headless) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!d.renderer) {
        // a software renderer on an off-screen surface: screenshots read it back exactly
        SDL_DestroyWindow(d.window);
        d.window = nullptr;
        if (!headless) Debug::LogWarning("[Render] accelerated renderer unavailable; using software");
        bool ok = InitSoftware(o.width, o.height);
        d.ownsVideo = true;
        return ok;
    }
    d.headless = headless;
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(d.renderer, &d.width, &d.height);
    // Raised only once the renderer works, so textures made from now on carry the new number.
    ++d.generation;
    return true;
}

bool RenderDevice::InitSoftware(int w, int h) {
    auto& d = Dev();
    if (d.renderer) {
        // Shutdown would quit the video subsystem if it were marked as owned, so the mark is
        // lifted for the call and restored afterwards. That leaves the later Shutdown to release
        // it.
        bool owns = d.ownsVideo;
        d.ownsVideo = false;
        Shutdown();
        d.ownsVideo = owns;
    }
    // The software renderer's own format: blits between it and its textures need no conversion.
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d.surface) {
        Debug::LogError(std::string("[Render] surface failed: ") + SDL_GetError());
        return false;
    }
    d.renderer = SDL_CreateSoftwareRenderer(d.surface);
    if (!d.renderer) {
        Debug::LogError(std::string("[Render] software renderer failed: ") + SDL_GetError());
        SDL_FreeSurface(d.surface);
        d.surface = nullptr;
        return false;
    }
    d.headless = true;
    d.width = w;
    d.height = h;
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    ++d.generation;
    return true;
}

// Can be called at any time, even with nothing open. Cached textures and the target handle are let
// go while the renderer still exists, and the renderer goes before the surface it draws on.
void RenderDevice::Shutdown() {
    auto& d = Dev();
    Text().Reset();
    Layouts().map.clear(); // widths depend on the fonts just closed
    Layouts().lru.clear();
    d.target.reset();
    d.clips.clear();
    if (d.renderer) SDL_DestroyRenderer(d.renderer);
    if (d.surface) SDL_FreeSurface(d.surface);
    if (d.window) SDL_DestroyWindow(d.window);
    d.renderer = nullptr;
    d.surface = nullptr;
    d.window = nullptr;
    if (d.ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    d.ownsVideo = false;
    ++d.generation;
}

bool RenderDevice::active() { return Dev().renderer != nullptr; }
bool RenderDevice::headless() { return Dev().headless; }
SDL_Renderer* RenderDevice::renderer() { return Dev().renderer; }
SDL_Window* RenderDevice::window() { return Dev().window; }
int RenderDevice::width() { return Dev().width; }
int RenderDevice::height() { return Dev().height; }
int RenderDevice::generation() { return Dev().generation; }

void RenderDevice::OnResized(int w, int h) {
    auto& d = Dev();
    // On high-density displays the output in pixels can be larger than the window size passed in,
    // so a windowed renderer is asked for its real size.
    if (d.renderer && d.window) SDL_GetRendererOutputSize(d.renderer, &d.width, &d.height);
    else {
        d.width = w;
        d.height = h;
    }
}

// The caller keeps ownership of the surface. Returns null without a renderer, for a null surface,
// or when SDL fails.
TextureHandle RenderDevice::CreateTexture(SDL_Surface* surface) {
    auto& d = Dev();
    if (!d.renderer || !surface) return nullptr;
    // Converted once here, so every later blit stays in one pixel format.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* t = argb ? SDL_CreateTextureFromSurface(d.renderer, argb) : nullptr;
    // Frees only the converted copy; when no conversion was needed, argb is the caller's own
    // surface.
    if (argb && argb != surface) SDL_FreeSurface(argb);
    if (!t) {
        Debug::LogError(std::string("[Render] texture failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(t, surface->w, surface->h, false);
}

TextureHandle RenderDevice::CreateRenderTarget(int w, int h) {
    auto& d = Dev();
    if (!d.renderer) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w),
                                       std::max(1, h));
    if (!t) {
        Debug::LogError(std::string("[Render] render texture failed: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(t, w, h, true);
}

bool RenderDevice::ReadPixel(int x, int y, uint8_t rgba[4]) {
    auto& d = Dev();
    if (!d.renderer) return false;
    SDL_Rect r{x, y, 1, 1};
    Uint32 px = 0;
    // RGBA32 means bytes in the order r, g, b, a on any machine, so the four bytes can be copied
    // straight out.
    if (SDL_RenderReadPixels(d.renderer, &r, SDL_PIXELFORMAT_RGBA32, &px, 4) != 0) return false;
    std::memcpy(rgba, &px, 4);
    return true;
}

bool RenderDevice::SavePNG(const std::string& path) {
    auto& d = Dev();
    if (!d.renderer) {
        Debug::LogError("[Render] screenshot without a renderer: " + path);
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d.width, d.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Debug::LogError("[Render] screenshot failed: " + path + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

std::string RenderDevice::RendererName() {
    SDL_RendererInfo info;
    if (!Dev().renderer || SDL_GetRendererInfo(Dev().renderer, &info) != 0 || !info.name) return "";
    return info.name;
}

int RenderDevice::MaxTextureSize() {
    SDL_RendererInfo info;
    if (!Dev().renderer || SDL_GetRendererInfo(Dev().renderer, &info) != 0) return -1;
    int side = std::min(info.max_texture_width, info.max_texture_height);
    // A renderer that reports 0 for a side has stated no limit, and that is returned as -1, as is
    // having no renderer.
    return side > 0 ? side : -1;
}

bool RenderDevice::SetVSync(int count) {
    if (!Dev().renderer) return false;
    return SDL_RenderSetVSync(Dev().renderer, count > 0 ? 1 : 0) == 0;
}

void RenderDevice::Present() {
    auto& d = Dev();
    // The software renderer has no window here, so there is nothing to show; its pixels are read
    // from the surface.
    if (d.renderer && d.window) SDL_RenderPresent(d.renderer);
}

// ---- Draw2D ---------------------------------------------------------------------------------

float Draw2D::width() {
    auto& d = Dev();
    return d.target ? static_cast<float>(d.target->width()) : static_cast<float>(d.width);
}
float Draw2D::height() {
    auto& d = Dev();
    return d.target ? static_cast<float>(d.target->height()) : static_cast<float>(d.height);
}

void Draw2D::Clear(Color c) {
    auto& d = Dev();
    if (!d.renderer) return;
    SDL_Color s = ToSdl(c);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_SetRenderDrawColor(d.renderer, s.r, s.g, s.b, s.a);
    SDL_RenderClear(d.renderer);
    // Puts back the clip lifted above, so a Clear inside PushClip leaves later drawing clipped as
    // before.
    ApplyClip();
}

void Draw2D::FillRect(const Rect& r, Color c) {
    auto& d = Dev();
    if (!d.renderer) return;
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(d.renderer, s.r, s.g, s.b, s.a);
    SDL_FRect fr{r.x, r.y, r.width, r.height};
    SDL_RenderFillRectF(d.renderer, &fr);
}

void Draw2D::DrawRectOutline(const Rect& r, Color c, float t) {
    FillRect(Rect(r.x, r.y, r.width, t), c);
    FillRect(Rect(r.x, r.yMax() - t, r.width, t), c);
    // The side bars start below the top bar and end above the bottom one, so no corner is painted
    // twice and a translucent outline keeps an even tone. A 10 high rect with t 2 has sides 6
    // high.
    FillRect(Rect(r.x, r.y + t, t, r.height - 2 * t), c);
    FillRect(Rect(r.xMax() - t, r.y + t, t, r.height - 2 * t), c);
}

void Draw2D::FillRoundedRect(const Rect& r, float radius, Color c) {
    // Capped at half the shorter side, where the corners meet: a 40 by 20 rect allows at most 10.
    // Below half a pixel a plain rect is drawn.
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) / 2);
    if (radius < 0.5f) {
        FillRect(r, c);
        return;
    }
    std::vector<Vector2> ring;
    int seg = std::max(3, Segments(radius) / 4);
    const Vector2 centers[4] = {{r.xMax() - radius, r.y + radius},
                                {r.xMax() - radius, r.yMax() - radius},
                                {r.x + radius, r.yMax() - radius},
                                {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k) {
        // With y pointing down, -90 degrees is straight up, so the corners run clockwise from the
        // top right in the same order as centers. The edges between arcs come from joining one
        // arc's end to the next arc's start.
        float a0 = -90.f + 90.f * k;
        for (int i = 0; i <= seg; ++i) {
            float a = (a0 + 90.f * i / seg) * Mathf::Deg2Rad;
            ring.push_back({centers[k].x + std::cos(a) * radius, centers[k].y + std::sin(a) * radius});
        }
    }
    Fan(r.center(), ring, c);
}

void Draw2D::FillCircle(Vector2 center, float radius, Color c) { FillEllipse(center, radius, radius, c); }

void Draw2D::FillEllipse(Vector2 center, float rx, float ry, Color c, float rotationDeg) {
    if (rx <= 0 || ry <= 0) return;
    int seg = Segments(std::max(rx, ry));
    float cr = std::cos(rotationDeg * Mathf::Deg2Rad), sr = std::sin(rotationDeg * Mathf::Deg2Rad);
    std::vector<Vector2> ring(seg);
    for (int i = 0; i < seg; ++i) {
        float a = 2 * Mathf::PI * i / seg;
        float x = std::cos(a) * rx, y = std::sin(a) * ry;
        // Rotates the point about the centre; since y points down, a positive angle turns
        // clockwise on screen.
        ring[i] = {center.x + x * cr - y * sr, center.y + x * sr + y * cr};
    }
    Fan(center, ring, c);
}

void Draw2D::FillTriangles(const std::vector<Vector2>& tris, Color c) {
    SDL_Color sc = ToSdl(c);
    std::vector<SDL_Vertex> v;
    v.reserve(tris.size());
    // Points left over after the last full triple are ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        for (int k = 0; k < 3; ++k) v.push_back(Vert(tris[i + k], sc));
    Geometry(v);
}

// Repeatedly cuts off a corner whose triangle holds no other point, until three points are left. A
// square loses one corner, and the remaining triangle is added at the end, making two triangles.
void Draw2D::FillPolygon(const std::vector<Vector2>& pts, Color c) {
    if (pts.size() < 3) return;
    // ear clipping; orientation-independent
    std::vector<int> idx(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) idx[i] = static_cast<int>(i);
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) area += Cross({0, 0}, pts[i], pts[(i + 1) % pts.size()]);
    // The sign of the area gives the winding, and multiplying by it makes convex corners positive
    // for either direction.
    float sign = area >= 0 ? 1.f : -1.f;
    std::vector<Vector2> tris;
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], cc = idx[(i + 1) % idx.size()];
            // Skips reflex and straight corners, which cannot be cut off as ears.
            if (Cross(pts[a], pts[b], pts[cc]) * sign <= 0) continue;
            bool inside = false;
            for (int j : idx) {
                // Points that share a position with a corner are passed over, so an outline that
                // touches itself at a vertex can still be cut there.
                if (j == a || j == b || j == cc || pts[j] == pts[a] || pts[j] == pts[b] || pts[j] == pts[cc]) continue;
                // points on an edge count as inside, or a collinear reflex vertex gets swallowed
                if (Cross(pts[a], pts[b], pts[j]) * sign >= 0 && Cross(pts[b], pts[cc], pts[j]) * sign >= 0 &&
                    Cross(pts[cc], pts[a], pts[j]) * sign >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            tris.insert(tris.end(), {pts[a], pts[b], pts[cc]});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // degenerate: fan the rest
    }
    // Normally three points remain and this adds the last triangle; if cutting stopped early it
    // fans whatever is left from the first point.
    for (size_t i = 1; i + 1 < idx.size(); ++i) tris.insert(tris.end(), {pts[idx[0]], pts[idx[i]], pts[idx[i + 1]]});
    FillTriangles(tris, c);
}

void Draw2D::DrawLine(Vector2 a, Vector2 b, float width, Color c) {
    Vector2 d = b - a;
    float len = d.magnitude();
    if (len < 1e-4f) return;
    // Perpendicular to the line and half the width long, so the quad lies evenly on both sides.
    // Widths under 1 pixel are drawn as 1.
    Vector2 n = Vector2(-d.y, d.x) / len * (std::max(width, 1.f) / 2);
    FillTriangles({a + n, b + n, b - n, a + n, b - n, a - n}, c);
}

void Draw2D::DrawPolyline(const std::vector<Vector2>& pts, float width, Color c, bool closed) {
    if (pts.size() < 2) return;
    std::vector<Vector2> tris;
    size_t n = closed ? pts.size() : pts.size() - 1;
    float hw = std::max(width, 1.f) / 2;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
        Vector2 d = b - a;
        float len = d.magnitude();
        // Repeated points have no direction, and dividing by their length would give invalid
        // vertices.
        if (len < 1e-4f) continue;
        Vector2 nn = Vector2(-d.y, d.x) / len * hw;
        tris.insert(tris.end(), {a + nn, b + nn, b - nn, a + nn, b - nn, a - nn});
    }
    FillTriangles(tris, c);
    // round the joints so bends do not show notches
    if (width > 2)
        for (size_t i = 1; i < pts.size() - (closed ? 0 : 1); ++i) FillCircle(pts[i], hw, c);
}

void Draw2D::DrawTexture(const TextureHandle& tex, const Rect& dst, Color tint, const Rect& uv, float rot,
                         Vector2 pivot, bool flipX, bool flipY) {
    auto& d = Dev();
    if (!d.renderer || !tex || !tex->sdl()) return;
    if (tex == d.target) return; // cannot sample the texture being drawn into
    SDL_Texture* t = tex->sdl();
    SDL_Color s = ToSdl(tint);
    // Colour and alpha modulation stay on the SDL texture after a draw, so both are set every time
    // or the previous tint would carry over.
    SDL_SetTextureColorMod(t, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(t, s.a);
    // uv is a fraction of the texture: x 0.25 and width 0.5 on a 64 pixel wide texture read pixels
    // 16 to 47. At least one pixel is read each way.
    SDL_Rect src{static_cast<int>(std::lround(uv.x * tex->width())),
                 static_cast<int>(std::lround(uv.y * tex->height())),
                 std::max(1, static_cast<int>(std::lround(uv.width * tex->width()))),
                 std::max(1, static_cast<int>(std::lround(uv.height * tex->height())))};
    SDL_FRect fr{dst.x, dst.y, dst.width, dst.height};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // Rotated copies: the software renderer turns the texture once per draw, far cheaper than its
    // generic triangle fill; the accelerated one does it on the GPU.
    double angle = std::fabs(rot) > 0.01f ? rot : 0.0;
    // The pivot is a fraction of the destination size, measured from its top left corner; 0.5, 0.5
    // turns the image about its middle.
    SDL_FPoint centre{pivot.x * dst.width, pivot.y * dst.height};
    SDL_RenderCopyExF(d.renderer, t, &src, &fr, angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

// Uses the same parser as drawing, so what is removed here is exactly what rich text would not
// show; tags that do not parse remain.
std::string Draw2D::StripTags(const std::string& text) {
    std::string out;
    for (auto& r : ParseRuns(text, Color::white(), true)) out += r.text;
    return out;
}

// Needs fonts but no renderer, and fills the same layout cache that DrawText reads, so measuring
// and then drawing lays the text out once. Returns zero size when no font opens.
Vector2 Draw2D::MeasureText(const std::string& text, const TextStyle& st) {
    int fam = PickFamily(text, st);
    TTF_Font* f = GetFont(fam, st.fontSize, st.bold);
    if (!f) return {};
    auto layout = CachedLayout(text, st, f, fam);
    const auto& lines = *layout;
    float w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    float lh = TTF_FontLineSkip(f) * st.lineSpacing;
    return {w, lh * lines.size()};
}

Vector2 Draw2D::DrawText(const std::string& text, Vector2 pos, const TextStyle& st) {
    int fam = PickFamily(text, st);
    TTF_Font* f = GetFont(fam, st.fontSize, st.bold);
    if (!f) return {};
    auto layout = CachedLayout(text, st, f, fam);
    const auto& lines = *layout;
    float blockW = 0;
    for (auto& l : lines) blockW = std::max(blockW, l.width);
    float lh = TTF_FontLineSkip(f) * st.lineSpacing;
    float blockH = lh * lines.size();
    // Alignment is read as a cell in a 3 by 3 grid, counted row by row. Value 5 gives column 2 and
    // row 1, so each line ends at pos.x and the block is centred on pos.y; a block 40 high starts
    // 20 above it.
    int col = static_cast<int>(st.alignment) % 3, row = static_cast<int>(st.alignment) / 3;
    float top = pos.y - blockH * (row * 0.5f);
    // Without a renderer the size is still returned, so layout code gets the same answer.
    if (!Dev().renderer) return {blockW, blockH};
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line is aligned by its own width, not the block's, so centred lines of different
        // length share one middle.
        float x = pos.x - lines[i].width * (col * 0.5f);
        float y = top + lh * i;
        for (auto& r : lines[i].runs) {
            if (r.text.empty()) continue;
            SDL_Color sc = ToSdl(r.color);
            auto tex = RunTexture(f, fam, st.fontSize, st.bold, r.text, sc);
            if (tex)
                DrawTexture(tex, Rect(std::round(x), std::round(y), tex->width(), tex->height()),
                            Color(1, 1, 1, r.color.a));
            x += r.width;
        }
    }
    return {blockW, blockH};
}

void Draw2D::PushClip(const Rect& r) {
    auto& d = Dev();
    SDL_Rect nr{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
    // A nested clip can only shrink the area: 0,0,100,100 followed by 50,50,100,100 leaves
    // 50,50,50,50.
    if (!d.clips.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&d.clips.back(), &nr, &out)) out = SDL_Rect{0, 0, 0, 0};
        nr = out;
    }
    // SDL treats an empty clip as "no clip"; keep a 1px off-screen clip instead
    if (nr.w <= 0 || nr.h <= 0) nr = SDL_Rect{-10, -10, 1, 1};
    d.clips.push_back(nr);
    ApplyClip();
}

void Draw2D::PopClip() {
    auto& d = Dev();
    if (d.clips.empty()) {
        Debug::LogWarning("[Render] PopClip without PushClip");
        return;
    }
    d.clips.pop_back();
    ApplyClip();
}

void Draw2D::SetTarget(const TextureHandle& target) {
    auto& d = Dev();
    if (!d.renderer) return;
    // Refuses plain textures and render textures from an earlier renderer, leaving the current
    // target as it was. Null is accepted and returns to the default output.
    if (target && (!target->isRenderTarget() || !target->sdl())) {
        Debug::LogWarning("[Render] SetTarget with a texture that is not a render texture");
        return;
    }
    d.target = target;
    SDL_SetRenderTarget(d.renderer, target ? target->sdl() : nullptr);
    // The clip stack is not tied to a target, so its top entry is applied again to the new one.
    ApplyClip();
}
TextureHandle Draw2D::target() { return Dev().target; }

int Draw2D::AddOverlay(int sortKey, std::function<void()> draw) {
    if (!Runtime::HasCurrent()) {
        Debug::LogWarning("[Render] AddOverlay without a runtime");
        // No overlay was stored in this case; the later calls that take an id do nothing while
        // there is no runtime.
        return -1;
    }
    return RenderSystem::Get().AddOverlay(sortKey, std::move(draw));
}
void Draw2D::SetOverlaySortKey(int id, int sortKey) {
    if (Runtime::HasCurrent()) RenderSystem::Get().SetOverlaySortKey(id, sortKey);
}
void Draw2D::RemoveOverlay(int id) {
    if (Runtime::HasCurrent()) RenderSystem::Get().RemoveOverlay(id);
}
void Draw2D::DrawOverlays() {
    if (Runtime::HasCurrent()) RenderSystem::Get().DrawOverlays();
}

} // namespace engine
