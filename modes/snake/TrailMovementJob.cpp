#include "modes/snake/TrailMovementJob.h"

#include <algorithm>

namespace {
constexpr int kMask = TrailMovementJob::PathCapacity - 1;
}

void TrailMovementJob::Execute() {
    int count = std::min(trailCount, ResultSlots);
    if (count < 2 || !trailPath.IsCreated() || !pathRange.IsCreated() || !pathDistances.IsCreated()) return;
    TrailPoint* ring = trailPath.begin();
    float* distances = pathDistances.begin();
    int start = pathRange[0], length = pathRange[1];
    UpdatePath(ring, distances, start, length);
    UpdateBodies(ring, distances, start, length, count);
    pathRange[0] = start;
    pathRange[1] = length;
}

void TrailMovementJob::UpdatePath(TrailPoint* ring, float* distances, int& start, int& length) const {
    if (length > 0) {
        TrailPoint& newest = ring[(start + length - 1) & kMask];
        float moved = engine::Vector3::Distance(newest.position, headPosition);
        if (moved < StillDistance) {
            // A still head adds nothing for every body to walk over; it only turns.
            newest.rotation = headRotation;
            return;
        }
        if (length == PathCapacity) { // full: the oldest point goes
            start = (start + 1) & kMask;
            --length;
        }
        ring[(start + length) & kMask] = {headPosition, headRotation, moved};
        distances[(start + length) & kMask] = moved;
    } else {
        ring[start & kMask] = {headPosition, headRotation, 0};
        distances[start & kMask] = 0;
    }
    ++length;
}

void TrailMovementJob::UpdateBodies(const TrailPoint* ring, const float* distances, int& start, int& length,
                                    int count) {
    // In double, so that resuming each body's walk where the last one stopped picks what a walk of
    // its own would pick.
    const double spacing = std::max(trailSpace * spaceScale, MinSpacing);
    engine::Vector3* positions = positionsResult.begin();
    float* rotations = rotationsResult.begin();
    int index = length - 1;
    double target = spacing; // what is left of body i's distance at `index`
    for (int i = 1; i < count; ++i) {
        while (index > 0 && target > distances[(start + index) & kMask]) {
            target -= distances[(start + index) & kMask];
            --index;
        }
        // Unreached: this body and every one behind it keep their previous slots.
        if (index <= 0) return;
        const TrailPoint& chosen = ring[(start + index) & kMask];
        positions[i] = chosen.position;
        rotations[i] = chosen.rotation;
        if (i == count - 1 && index >= 2) { // keep one point older than the last body's
            start = (start + index - 1) & kMask;
            length -= index - 1;
        }
        target += spacing;
    }
}
