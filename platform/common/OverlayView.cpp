#include "platform/common/OverlayView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "platform/ads/Mediation.h"
#include "platform/common/Hub.h"
#include "platform/common/Overlay.h"

namespace platform {
namespace {
using engine::Color;
using engine::Draw2D;
using engine::Rect;
using engine::TextAnchor;
using engine::TextStyle;
using engine::Vector2;

struct Button {
    Rect rect;
    std::string label;
};

// One layout serves drawing and hit tests, so what is tapped is what is drawn.
struct Layout {
    Rect card;
    Button close;                // top-right "X" (ad card, debugger, rate card)
    std::vector<Button> choices; // consent choices along the bottom
};

// Works out the geometry afresh from the screen size and the overlay's kind, keeping nothing
// between calls. The close button is filled in for every kind, but a consent form neither draws
// nor tests it.
Layout LayoutFor(const Overlay& o) {
    float w = Draw2D::width(), h = Draw2D::height();
    Layout l;
    // The card height depends on the kind: on a screen 2000 pixels high the debugger gets 1400, a
    // full-screen ad 1000 and the other cards 680.
    float cw = w * 0.82f, ch = o.kind() == OverlayKind::MediationDebugger ? h * 0.7f : h * 0.34f;
    if (o.kind() == OverlayKind::FullScreenAd) ch = h * 0.5f;
    l.card = {(w - cw) / 2, (h - ch) / 2, cw, ch};
    float b = std::max(36.f, w * 0.08f);
    l.close = {{l.card.x + l.card.width - b - 10, l.card.y + 10, b, b}, "X"};
    if (auto* c = dynamic_cast<const ChoiceOverlay*>(&o)) {
        // Counting at least one choice keeps the width division finite for an empty list; the loop
        // below then adds no buttons.
        size_t n = std::max<size_t>(1, c->choices.size());
        // There is one gap before each button and one after the last. On a screen 1000 wide the
        // card is 820, so two choices get (820 - 36) / 2 = 392 pixels each.
        float gap = 12, bw = (cw - gap * (n + 1)) / n, bh = std::max(40.f, h * 0.06f);
        for (size_t i = 0; i < c->choices.size(); ++i)
            l.choices.push_back({{l.card.x + gap + i * (bw + gap), l.card.y + ch - bh - gap, bw, bh}, c->choices[i]});
    }
    return l;
}

// Corner radius and font size follow the button's height: a button 40 pixels high gets a radius of
// 12 and a font size of 18.
void DrawButton(const Button& b, Color fill) {
    Draw2D::FillRoundedRect(b.rect, b.rect.height * 0.3f, fill);
    TextStyle s;
    s.fontSize = b.rect.height * 0.45f;
    s.alignment = TextAnchor::MiddleCenter;
    Draw2D::DrawText(b.label, b.rect.center(), s);
}

// The point given is the middle of the text's top edge, so callers centre a line by passing the
// card's centre x.
void DrawText(const std::string& text, Vector2 at, float size, Color color, float maxWidth = 0) {
    TextStyle s;
    s.fontSize = size;
    s.color = color;
    s.alignment = TextAnchor::UpperCenter;
    s.maxWidth = maxWidth;
    s.richText = false; // texts may come from settings files
    Draw2D::DrawText(text, at, s);
}

void Paint(const Overlay& o) {
    Layout l = LayoutFor(o);
    const Color ink{0.1f, 0.12f, 0.18f, 1}, accent{0.16f, 0.45f, 0.85f, 1};
    // The dimming covers the whole screen, placed ads included, and has to come before the card or
    // it would darken that too.
    Draw2D::FillRect({0, 0, Draw2D::width(), Draw2D::height()}, {0, 0, 0, 0.65f});
    Draw2D::FillRoundedRect(l.card, 18, Color::white());
    float cx = l.card.center().x, y = l.card.y + 24, size = std::max(18.f, Draw2D::width() * 0.05f);
    if (auto* ad = dynamic_cast<const AdOverlay*>(&o)) {
        DrawText(ad->title, {cx, y}, size * 1.2f, ink);
        DrawText(AdFormatName(ad->format), {cx, y + size * 1.8f}, size * 0.8f, accent);
        // The thanks line appears once the countdown has completed and the card is still up; until
        // then the wording depends on whether the ad is rewarded.
        std::string line = ad->completed() ? "Thanks for watching"
                                           : (ad->format == AdFormat::Rewarded ? "Reward in " : "Ends in ") +
                                                 std::to_string(ad->secondsLeft()) + " s";
        DrawText(line, {cx, l.card.center().y}, size, ink);
        DrawButton(l.close, {0.3f, 0.3f, 0.35f, 1});
    } else if (auto* c = dynamic_cast<const ChoiceOverlay*>(&o)) {
        DrawText(c->title, {cx, y}, size, ink);
        DrawText(c->message, {cx, y + size * 2}, size * 0.7f, ink, l.card.width - 40);
        for (const auto& b : l.choices) DrawButton(b, accent);
    } else if (auto* r = dynamic_cast<const RateCard*>(&o)) {
        DrawText(r->title, {cx, y + size}, size, ink);
        DrawText(r->message, {cx, y + size * 2.8f}, size * 0.75f, accent);
        DrawButton(l.close, {0.3f, 0.3f, 0.35f, 1});
    } else if (auto* d = dynamic_cast<const DebuggerScreen*>(&o)) {
        DrawText(d->title, {cx, y}, size, ink);
        float row = y + size * 2;
        for (const auto& line : d->Header()) {
            DrawText(line, {cx, row}, size * 0.6f, accent, l.card.width - 30);
            row += size * 0.9f;
        }
        // The rows continue from where the header lines ended, as both loops advance the same
        // offset. Rows() asks the SDK again on each paint, so the states shown are current.
        for (const auto& entry : d->Rows()) {
            DrawText(entry.format + "  " + entry.unitId + "  " + entry.state, {cx, row}, size * 0.55f, ink,
                     l.card.width - 30);
            row += size * 0.8f;
        }
        DrawButton(l.close, {0.3f, 0.3f, 0.35f, 1});
    }
}

} // namespace

// With a screen 1080 wide the scale is 3, so a banner is 960 by 150 and starts at x = 60 when
// centred.
Rect PlacedAdRect(const ads::Mediation::PlacedAd& ad) {
    float w = Draw2D::width(), h = Draw2D::height(), scale = w / 360.f;
    bool mrec = ad.format == AdFormat::MRec;
    float pw = (mrec ? 300.f : 320.f) * scale, ph = (mrec ? 250.f : 50.f) * scale;
    int p = static_cast<int>(ad.position); // TopLeft .. BottomRight, with Centered and CenterLeft/Right between
    using P = ads::BannerPosition;
    // Starts from the centre; the checks below override an axis only for positions at an edge, so
    // Centered passes through unchanged.
    float x = (w - pw) / 2, y = (h - ph) / 2;
    if (ad.position == P::TopLeft || ad.position == P::CenterLeft || ad.position == P::BottomLeft) x = 0;
    if (ad.position == P::TopRight || ad.position == P::CenterRight || ad.position == P::BottomRight) x = w - pw;
    // These two comparisons rely on the order of the enum: the top positions come first and the
    // bottom ones last. Reordering BannerPosition would move ads to the wrong edge.
    if (p <= static_cast<int>(P::TopRight)) y = 0;
    if (p >= static_cast<int>(P::BottomLeft)) y = h - ph;
    return {x, y, pw, ph};
}

namespace {
Rect PlacedRect(const ads::Mediation::PlacedAd& ad) { return PlacedAdRect(ad); }

void PaintPlaced(const ads::Mediation::PlacedAd& ad) {
    Rect r = PlacedRect(ad);
    Draw2D::FillRect(r, {0.93f, 0.93f, 0.9f, 1});
    Draw2D::FillRect({r.x, r.y, r.width, std::max(2.f, r.height * 0.04f)}, {0.16f, 0.45f, 0.85f, 1});
    // A medium rectangle is much taller than a banner, hence the smaller factor: at scale 3 the
    // font is 75 for its 750 pixels and 52.5 for a banner's 150.
    DrawText(std::string(AdFormatName(ad.format)) + "  Ad", {r.center().x, r.y + r.height * 0.3f},
             std::max(12.f, r.height * (ad.format == AdFormat::MRec ? 0.1f : 0.35f)), {0.1f, 0.12f, 0.18f, 1});
}

// A tap on the top overlay's buttons runs the matching operation.
void HandleTap(Overlay& o, Vector2 p) {
    Layout l = LayoutFor(o);
    bool onClose = l.close.rect.Contains(p);
    if (auto* ad = dynamic_cast<AdOverlay*>(&o)) {
        // The close button lies inside the card, so it is tested first; otherwise closing the ad
        // would count as a click on it.
        if (onClose) ad->Close();
        else if (l.card.Contains(p)) ad->Click();
    } else if (auto* c = dynamic_cast<ChoiceOverlay*>(&o)) {
        // The index passed on is the position in the choices list, because the layout adds its
        // buttons in that order.
        for (size_t i = 0; i < l.choices.size(); ++i)
            if (l.choices[i].rect.Contains(p)) c->Choose(static_cast<int>(i));
    } else if (auto* r = dynamic_cast<RateCard*>(&o)) {
        if (onClose) r->Close();
    } else if (auto* d = dynamic_cast<DebuggerScreen*>(&o)) {
        if (onClose) d->Close();
    }
}

// Its lifetime is the lifetime of the registrations, so the ids are kept for the destructor. The
// callbacks capture nothing and look up the services when they run.
struct OverlayView : engine::RuntimeService {
    int drawId = 0;
    int inputHook = 0;
    OverlayView() {
        // Above every canvas: the UI's overlays use canvas sorting orders.
        drawId = Draw2D::AddOverlay(1 << 24, [] {
            for (const auto& ad : ads::Mediation::Get().ShownPlacedAds()) PaintPlaced(ad);
            for (auto& o : Hub::Get().Overlays())
                if (o->isOpen()) Paint(*o);
        });
        inputHook = engine::Runtime::Current().AddHook(engine::Phase::PreUpdate, [] {
            if (!engine::Input::GetMouseButtonDown(0)) return;
            auto m = engine::Input::mousePosition();
            // The mouse position counts y from the bottom and the layouts count it from the top,
            // so a press at y = 0 becomes the full screen height.
            Vector2 at{m.x, Draw2D::height() - m.y};
            // This list holds shared pointers of its own, so an overlay stays alive while its tap
            // handler runs, even if a callback changes the hub's list.
            auto overlays = Hub::Get().Overlays();
            for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
                if (!(*it)->isOpen()) continue;
                HandleTap(**it, at);
                // The topmost open overlay takes the press even when it misses every button, so
                // nothing beneath it reacts, placed ads included.
                return;
            }
            auto& mediation = ads::Mediation::Get();
            for (const auto& ad : mediation.ShownPlacedAds())
                if (PlacedRect(ad).Contains(at)) {
                    if (ad.format == AdFormat::MRec) mediation.ClickMRec(ad.unit);
                    else mediation.ClickBanner(ad.unit);
                    return;
                }
        });
    }
    ~OverlayView() override {
        Draw2D::RemoveOverlay(drawId);
        // The hook can only be reached through the current runtime, so its removal is skipped when
        // there is none.
        if (engine::Runtime::HasCurrent()) engine::Runtime::Current().RemoveHook(inputHook);
    }
};
} // namespace

// Requesting the service is what constructs it and so registers the callbacks; the returned
// reference is not needed.
void InstallOverlayView() { engine::Runtime::Current().Service<OverlayView>(); }

} // namespace platform
