#pragma once
#include "engine/core/Math.h"
#include "engine/jobs/Native.h"

/*
 * Lays a snake's body segments along its head's path, on a worker thread. Each frame the head's pose
 * is appended to the path (a ring of fixed capacity), then body i takes the newest path point at
 * which i spacings of path length are reached, walking from the head backwards. One walk serves
 * every body: the targets grow with i, so each body resumes where the one before it stopped.
 *
 * A rotation is the heading angle about z in degrees (the 2D form of a rotation slot).
 */
struct TrailMovementJob {
    struct TrailPoint {
        engine::Vector3 position;
        float rotation = 0;
        float deltaDistance = 0; // from the previous point; 0 for the first
    };
    static constexpr int ResultSlots = 1000;
    static constexpr int PathCapacity = 16384; // a power of two: the ring wraps by mask
    // A head that moved less than this leaves the path as it is and only turns its newest point.
    static constexpr float StillDistance = 1e-5f;
    static constexpr float MinSpacing = 0.1f;

    engine::Vector3 headPosition;
    float headRotation = 0;
    engine::Vector3 direction; // not read
    float trailSpace = 1;
    float spaceScale = 1;
    int trailCount = 0;
    float deltaTime = 0; // not read
    engine::NativeArray<engine::Vector3> positionsResult;
    engine::NativeArray<float> rotationsResult;
    engine::NativeArray<TrailPoint> trailPath; // PathCapacity slots
    engine::NativeArray<int> pathRange;        // [0] ring index of the oldest point, [1] points held
    // The points' deltaDistance again, packed: the walk reads only these, a fifth of the bytes.
    engine::NativeArray<float> pathDistances; // PathCapacity slots

    void Execute();

    // ---- the ring, oldest point first (main thread only once the job has completed) ----
    static int PathLength(const engine::NativeArray<int>& range) { return range.IsCreated() ? range[1] : 0; }
    static TrailPoint PathPoint(const engine::NativeArray<TrailPoint>& path, const engine::NativeArray<int>& range,
                                int i) {
        return path[(range[0] + i) & (PathCapacity - 1)];
    }

private:
    void UpdatePath(TrailPoint* ring, float* distances, int& start, int& length) const;
    void UpdateBodies(const TrailPoint* ring, const float* distances, int& start, int& length, int count);
};
