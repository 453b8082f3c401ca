#pragma once

// The match HUD as one template, "GamePlayHUD": an overlay canvas (1080x1920 reference, safe area)
// with the clock, counters, energy bar, top-five board, input controls and the effect overlays.
namespace GamePlayHUD {
inline constexpr const char* TemplateName = "GamePlayHUD";
void RegisterTemplate();
} // namespace GamePlayHUD
