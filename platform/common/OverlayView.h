#pragma once

namespace platform {

// Draws the stand-ins' overlays (ad card, consent form, rate card, mediation debugger) on top of
// everything through the engine's 2D drawing, and turns taps on their buttons into the overlays'
// own operations. Installed once per runtime by the game; headless runs draw only when a frame is
// captured, and tests drive the overlay objects directly.
void InstallOverlayView();

} // namespace platform
