/*
 * Trims, capitalises and looks up UTF-8 text. A lookup builds its key by trimming and then
 * capitalising the source, and capitalises the translation found; capitalising decodes one
 * character at a time and writes it back.
 */
#include "data/config/TextUtil.h"

#include <cctype>
#include <cstdint>

#include "data/config/ConfigHooks.h"

std::string TrimText(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

namespace {
// The capital of a Latin letter (ASCII, Latin-1, Latin Extended-A and -B as Vietnamese uses them,
// Latin Extended Additional); any other code point is its own capital.
uint32_t LatinUpper(uint32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    // These capitals lie 0x20 lower: é, 0xE9, becomes É, 0xC9. 0xF7 is the division sign, which
    // has no capital.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
    bool oddLower = (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177) || (cp >= 0x1E00 && cp <= 0x1E95) ||
                    (cp >= 0x1EA0 && cp <= 0x1EFF);
    // Here capitals are even and the small letter follows, so clearing the lowest bit is enough:
    // ạ, 0x1EA1, becomes 0x1EA0, and a capital stays itself.
    if (oddLower) return cp & ~1u;
    // In these ranges the capital is odd instead: ź, 0x17A, becomes 0x179.
    bool evenLower = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
    if (evenLower && cp % 2 == 0) return cp - 1;
    if (cp == 0x1A1 || cp == 0x1B0) return cp - 1; // ơ, ư
    return cp;
}

// Writes at most three bytes, which suffices because ToUpperText decodes nothing longer.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

std::string ToUpperText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char c = byte(i);
        // Only one- to three-byte letters change; anything else (four-byte, stray bytes) is copied.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 0;
        // A letter cut off by the end of the text, or lacking a continuation byte, is not decoded;
        // its first byte is copied and the scan resumes at the next.
        bool whole = len > 0 && i + len <= text.size();
        for (size_t k = 1; whole && k < len; ++k) whole = (byte(i + k) & 0xC0) == 0x80;
        if (!whole) {
            out += text[i++];
            continue;
        }
        // The shift leaves the payload bits of the first byte: 0x1F for two bytes, 0x0F for three.
        // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
        uint32_t up = LatinUpper(cp);
        if (up == cp) out.append(text, i, len);
        else AppendUtf8(out, up);
        i += len;
    }
    return out;
}

std::string LocalizeOrKeep(const std::string& source, const std::string& fallback) {
    if (!ConfigHooks::GetLocalizedString) return fallback;
    std::string result = ConfigHooks::GetLocalizedString(ToUpperText(TrimText(source)));
    // A missing entry is recognised by this phrase in the result, so the wording must match what
    // the hook returns.
    if (result.find("No translation found for") != std::string::npos) return fallback;
    return ToUpperText(result);
}
