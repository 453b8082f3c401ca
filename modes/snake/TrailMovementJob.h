#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/jobs/Native.h"

/*
 * Lays a snake's body segments along its head's path, on a worker thread. Each frame the head's pose
 * is appended to the path (a ring of fixed capacity), then body i takes the newest path point at
 * which i spacings of path length are reached, counting back from the head.
 *
 * Each point also keeps its path length from the path's start as an exact fixed-point count, so a
 * body finds its point from where it stood last frame (a step or two) instead of walking back over
 * the whole path. While every step and the spacing are small enough for the walk in double to be
 * exact, both give the same points; a step outside that range (a jump, a bad pose) makes the job
 * walk back in double until the step has left the path.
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
    // pathRange: [0] ring index of the oldest point, [1] points held, [2] ring index of the newest
    // point whose step cannot be counted exactly, or -1.
    static constexpr int RangeSlots = 3;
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
    engine::NativeArray<int> pathRange;        // RangeSlots
    // Each point's path length from the start, in units of 2^-40 (PathCapacity slots).
    engine::NativeArray<std::int64_t> pathTotals;
    // The ring index each body took last frame: where its search starts (ResultSlots slots).
    engine::NativeArray<int> bodySlots;

    void Execute();

    // ---- the ring, oldest point first (main thread only once the job has completed) ----
    static int PathLength(const engine::NativeArray<int>& range) { return range.IsCreated() ? range[1] : 0; }
    static TrailPoint PathPoint(const engine::NativeArray<TrailPoint>& path, const engine::NativeArray<int>& range,
                                int i) {
        return path[(range[0] + i) & (PathCapacity - 1)];
    }
    // Forgets every point (main thread, job completed).
    static void EmptyPath(engine::NativeArray<int>& range);

private:
    void UpdatePath(TrailPoint* ring, std::int64_t* totals, int& start, int& length, int& inexact) const;
    void PlaceBodies(const TrailPoint* ring, const std::int64_t* totals, int& start, int& length, int count);
    void WalkBack(const TrailPoint* ring, int& start, int& length, int count);
};
