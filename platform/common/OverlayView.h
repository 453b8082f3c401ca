#pragma once
#include "engine/core/Math.h"
#include "platform/ads/Mediation.h"

namespace platform {

// Where a placed ad (banner, medium rectangle) is drawn, in device pixels from the top-left: a
// banner is 320 by 50 and a medium rectangle 300 by 250 reference pixels, scaled so that 360 of
// them span the screen's width. Screens keep what a player must tap out of these rectangles.
engine::Rect PlacedAdRect(const ads::Mediation::PlacedAd& ad);

// Draws the stand-ins' overlays (ad card, consent form, rate card, mediation debugger) on top of
// everything through the engine's 2D drawing, and turns taps on their buttons into the overlays'
// own operations. Installed once per runtime by the game; headless runs draw only when a frame is
// captured, and tests drive the overlay objects directly.
void InstallOverlayView();

} // namespace platform
