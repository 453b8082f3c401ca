#pragma once

// Where the oceans map was opened from: its screen parameter and the map tutorial's placement.
struct OceanTutorial {
    enum class Placement : int { Home = 0, EndGame = 1 };
};
