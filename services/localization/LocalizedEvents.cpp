/*
 * Pushes localized strings and fonts into the widgets that show them. The string events run the
 * base class's update first, then write to their widget; the font events get a font name from the
 * asset event base, which reads it through LocalizedFont::Get. Both kinds find their widget
 * through one helper and do nothing to it when there is none.
 */
#include "services/localization/LocalizedEvents.h"

#include <cctype>

#include <vector>

#include "engine/ui/Graphic.h"

namespace Korvalkit::Services {

namespace {
// The widget the reference names, else the one on the component's own object (kept from then on).
template <class W>
W* Widget(engine::Ref<W>& ref, engine::Component& owner) {
    // A reference that is already set wins over the lookup. If the object has no such widget the
    // result is null, so callers test it, and the next call looks again.
    if (!ref) ref.Reset(owner.GetComponent<W>());
    return ref.get();
}
} // namespace

void LocalizedTextEvent::Start() { Widget(text, *this); }
void LocalizedTextEvent::UpdateString(const std::string& value) {
    LocalizedText::UpdateString(value);
    if (auto* t = Widget(text, *this)) t->SetText(value);
}

void LocalizedTMPEvent::Start() { Widget(text, *this); }
void LocalizedTMPEvent::UpdateString(const std::string& value) {
    LocalizedText::UpdateString(value);
    if (auto* t = Widget(text, *this)) t->text = value;
}

void LocalizedTMPUIEvent::Start() { Widget(text, *this); }
void LocalizedTMPUIEvent::UpdateString(const std::string& value) {
    LocalizedText::UpdateString(value);
    if (auto* t = Widget(text, *this)) t->SetText(value);
}

std::string LocalizedFont::Get(const std::string& locale) const {
    auto it = fonts.find(locale);
    return it != fonts.end() ? it->second : engine::ui::Fonts::FontForLocale(locale);
}

void LocalizedFontEvent::UpdateAsset(const std::string& font) {
    if (auto* t = Widget(text, *this)) t->font = font;
}

// Walks from leaf to root, then joins in reverse: Label under Panel under Canvas gives
// "Canvas/Panel/Label". A null transform gives an empty string.
std::string LocalizedFontEvent::GetPath(const engine::Transform* transform) {
    std::vector<std::string> names;
    for (const engine::Transform* t = transform; t; t = t->parent())
        if (t->gameObject()) names.push_back(t->gameObject()->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
}

void LocalizedTMPFontEvent::UpdateAsset(const std::string& font) {
    // A text mesh picks its face by locale ("ja", "ko", "zh"; empty: by the characters), not by a
    // font's name: it takes the locale that the given font serves.
    auto* t = Widget(text, *this);
    if (!t) return;
    std::string face;
    for (const char* locale : {"ja", "ko", "zh", "en", "vi"}) {
        std::string upper = locale;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        bool named = font == locale || font == upper;
        // An empty font matches no locale, so face stays empty and the mesh chooses by characters.
        // The first match wins: "KO" fails for ja, then equals the upper-case form of ko, giving
        // "ko".
        bool serves = !font.empty() && (engine::ui::Fonts::FontForLocale(locale) == font ||
                                         engine::ui::Fonts::FontForLocale(upper) == font);
        if (named || serves) {
            face = locale;
            break;
        }
    }
    t->locale = face;
}

void LocalizedTMPUIFontEvent::UpdateAsset(const std::string& font) {
    if (auto* t = Widget(text, *this)) t->font = font;
}

} // namespace Korvalkit::Services
