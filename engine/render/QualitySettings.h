#pragma once

namespace engine {

// Render quality choices. Only vertical sync acts on the 2D renderer; the shadow, anti-aliasing,
// bone-weight and light-shadow values have no counterpart here and are kept as recorded values.
struct QualitySettings {
    int shadowResolution = 0; // 0 low, 1 medium, 2 high, 3 very high
    int shadows = 0;          // 0 off, 1 hard only, 2 all
    int antiAliasing = 0;     // samples
    int skinWeights = 4;      // bone weights per vertex (255 unlimited)
    int vSyncCount = 1;
    int lightShadows = 2; // given to every light: 0 none, 1 hard, 2 soft

    static QualitySettings& Current();
    // Sets vSyncCount and applies it to the renderer when there is one.
    static void SetVSyncCount(int count);
};

} // namespace engine
