#pragma once

// Where the oceans map was opened from: its screen parameter and the map tutorial's placement.
// The map tutorial (screens/map/OceanTutorial.h) carries it as OceanTutorial::Placement.
struct OceanTutorialPlacement {
    enum class Placement : int { Home = 0, EndGame = 1 };
};
