/*
 * Paints a flag as one coloured background image plus child images for its bands and discs. Paint
 * asks DesignFor for a design in fractions of the flag's size, colours the flag itself with the
 * field, then scales each part to the flag's current sizeDelta. The children are kept between
 * calls, so painting another code recolours, resizes or hides what is already there. The size must
 * be set before Paint, since parts are not rescaled afterwards.
 */
#include "match/fish/view/FlagArt.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeSprite.h"

namespace FlagArt {
namespace {
using engine::Color;
using engine::Vector2;

// A part of a flag in units of the flag's size: centre (from the middle, -0.5..0.5) and size.
struct Part {
    // Positive y is up: the US canton at y 0.25 with height 0.5 fills the upper half, from 0 to
    // 0.5.
    float x, y, w, h;
    Color color;
    bool disc = false;
};
struct Design {
    Color field;
    std::vector<Part> parts;
};

Color Rgb(int r, int g, int b) {
    return Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// The field supplies the middle band, so only the outer two need parts. The top one, centred at
// 1/3 and 1/3 high, spans 1/6 to 1/2.
Design Horizontal(Color top, Color middle, Color bottom) {
    return {middle, {{0, 1 / 3.f, 1, 1 / 3.f, top}, {0, -1 / 3.f, 1, 1 / 3.f, bottom}}};
}
Design Vertical(Color left, Color middle, Color right) {
    return {middle, {{-1 / 3.f, 0, 1 / 3.f, 1, left}, {1 / 3.f, 0, 1 / 3.f, 1, right}}};
}

Design DesignFor(const std::string& code) {
    const Color white = Color::white(), red = Rgb(206, 17, 38);
    if (code == "US")
        return {white,
                {{0, 0.4f, 1, 0.2f, red},
                 {0, 0, 1, 0.2f, red},
                 {0, -0.4f, 1, 0.2f, red},
                 {-0.28f, 0.25f, 0.44f, 0.5f, Rgb(10, 49, 97)}}};
    // List order matters, as later parts lie over earlier ones: the red bar, 0.18 high, over the
    // white one, 0.34 high, leaves a 0.08 white edge on either side.
    if (code == "GB")
        return {Rgb(1, 33, 105),
                {{0, 0, 1, 0.34f, white}, {0, 0, 0.22f, 1, white}, {0, 0, 1, 0.18f, red}, {0, 0, 0.12f, 1, red}}};
    if (code == "VN") return {Rgb(218, 37, 29), {{0, 0, 0.36f, 0.52f, Rgb(255, 221, 0), true}}};
    // Disc sizes are fractions of different sides, so roundness depends on the flag's shape: at
    // 100 by 70 this one is 42 by 42.
    if (code == "JP") return {white, {{0, 0, 0.42f, 0.6f, Rgb(188, 0, 45), true}}};
    if (code == "KR")
        return {white,
                {{0, 0.06f, 0.4f, 0.56f, Rgb(205, 46, 58), true},
                 {0, -0.1f, 0.3f, 0.3f, Rgb(0, 71, 160), true},
                 {-0.36f, 0.3f, 0.1f, 0.22f, Color::black()},
                 {0.36f, -0.3f, 0.1f, 0.22f, Color::black()}}};
    if (code == "BR")
        return {Rgb(0, 156, 59),
                {{0, 0, 0.8f, 0.72f, Rgb(255, 223, 0), true}, {0, 0, 0.32f, 0.46f, Rgb(0, 39, 118), true}}};
    if (code == "FR") return Vertical(Rgb(0, 85, 164), white, Rgb(239, 65, 53));
    if (code == "DE") return Horizontal(Color::black(), Rgb(221, 0, 0), Rgb(255, 206, 0));
    if (code == "IN") {
        Design d = Horizontal(Rgb(255, 153, 51), white, Rgb(19, 136, 8));
        d.parts.push_back({0, 0, 0.2f, 0.28f, Rgb(0, 0, 128), true});
        return d;
    }
    if (code == "ID") return {white, {{0, 0.25f, 1, 0.5f, red}}};
    // two steady tones from the code itself
    unsigned h = 2166136261u;
    // FNV-1a hash; the unsigned arithmetic wraps, so a code gets the same colours on every run.
    // The modulo below keeps channels between 60 and 239, away from black and white.
    for (unsigned char c : code) h = (h ^ c) * 16777619u;
    auto tone = [&](int shift) {
        return Rgb(60 + static_cast<int>((h >> shift) % 180), 60 + static_cast<int>((h >> (shift + 8)) % 180),
                   60 + static_cast<int>((h >> (shift + 16)) % 180));
    };
    return {tone(0), {{0, -0.25f, 1, 0.5f, tone(5)}}};
}
} // namespace

void Paint(engine::ui::Image* flag, const std::string& code) {
    using namespace engine::ui;
    if (!flag) return;
    Design design = DesignFor(code);
    flag->color = design.field;
    engine::Transform* t = flag->transform();
    Vector2 size = RectOf(flag)->sizeDelta();
    // parts are children named Part0.., made once and reused when a pooled tag changes nation
    for (size_t i = 0;; ++i) {
        std::string partName = "Part" + std::to_string(i);
        engine::Transform* child = t->Find(partName);
        if (i >= design.parts.size()) {
            if (!child) break;
            child->gameObject()->SetActive(false);
            continue;
        }
        if (!child) child = CreateUIObject(partName, t)->transform();
        child->gameObject()->SetActive(true);
        const Part& p = design.parts[i];
        auto* img = child->gameObject()->GetComponent<Image>();
        if (!img) img = child->gameObject()->AddComponent<Image>();
        img->raycastTarget = false;
        img->color = p.color;
        Vector2 partSize{p.w * size.x, p.h * size.y};
        // The sprite is cleared for a band because a reused child may still hold a disc.
        img->sprite = p.disc ? ShapeSprite("disc", partSize) : nullptr;
        RectOf(img)->SetSizeDelta(partSize);
        RectOf(img)->SetAnchoredPosition({p.x * size.x, p.y * size.y});
    }
}

void SetEnabled(engine::ui::Image* flag, bool enabled) {
    if (!flag) return;
    flag->SetEnabled(enabled);
    // Passing true reaches inactive parts too, so one that a later Paint reactivates has the same
    // enabled state as the rest.
    for (auto* part : flag->gameObject()->GetComponentsInChildren<engine::ui::Image>(true)) part->SetEnabled(enabled);
}

} // namespace FlagArt
