#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "platform/ads/Mediation.h"
#include "platform/common/OverlayView.h"

// The shown placed ads (banner, medium rectangle) in device pixels, top-left origin.
inline std::vector<engine::Rect> ShownAdRects() {
    std::vector<engine::Rect> out;
    for (const auto& ad : platform::ads::Mediation::Get().ShownPlacedAds()) out.push_back(platform::PlacedAdRect(ad));
    return out;
}

// Names of the active, interactable buttons that a shown ad covers in part: a tap there would be
// the ad's. A button wholly under another screen's popup counts too; call it on the screen in front.
inline std::vector<std::string> ButtonsUnderAds() {
    std::vector<std::string> names;
    std::vector<engine::Rect> ads = ShownAdRects();
    if (ads.empty()) return names;
    float h = engine::Draw2D::height();
    auto found = engine::FindComponents([](engine::Component* c) { return dynamic_cast<engine::ui::Button*>(c); },
                                        false, false);
    for (engine::Component* c : found) {
        auto* b = static_cast<engine::ui::Button*>(c);
        auto* rt = dynamic_cast<engine::ui::RectTransform*>(b->transform());
        if (!rt || !b->isActiveAndEnabled() || !b->interactable()) continue;
        engine::Rect w = rt->WorldRect();
        // A mask above clips what can be seen and tapped of the button.
        for (engine::Transform* t = rt->parent(); t; t = t->parent()) {
            auto* m = t->gameObject()->GetComponent<engine::ui::Mask>();
            auto* mr = dynamic_cast<engine::ui::RectTransform*>(t);
            if (!m || !m->enabled() || !mr) continue;
            engine::Rect clip = mr->WorldRect();
            float x0 = std::max(w.xMin(), clip.xMin()), y0 = std::max(w.yMin(), clip.yMin());
            float x1 = std::min(w.xMax(), clip.xMax()), y1 = std::min(w.yMax(), clip.yMax());
            w = engine::Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
        }
        if (w.width <= 0 || w.height <= 0) continue;
        engine::Rect device(w.x, h - w.yMax(), w.width, w.height);
        for (const engine::Rect& ad : ads)
            if (device.Overlaps(ad)) names.push_back(b->gameObject()->name);
    }
    return names;
}
