#pragma once
#include "engine/core/GameObject.h"

// The snake variant's constants: one list entry (a body segment, or the head) per 100 points.
class GameplaySnakeConfig : public engine::Component {
public:
    static constexpr int PointPerSnake = 100;
    static constexpr int StartPoint = 200;
    static constexpr int RushComsumePerSec = 10;
    static constexpr int MinPointRush = 50;
    // The job's result buffers hold this many list entries, head included; a snake grows no longer.
    static constexpr int MaxTrailCount = 1000;

    // The list length for a point value: 1 below 100, else point / 100 truncated (199 -> 1, 350 -> 3).
    static int CalcTrailCount(float point) {
        if (point < PointPerSnake) return 1;
        return static_cast<int>(point / PointPerSnake);
    }
};
