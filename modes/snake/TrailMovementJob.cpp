#include "modes/snake/TrailMovementJob.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMask = TrailMovementJob::PathCapacity - 1;
// Path lengths count in steps of 2^-40: every float step at or above the still distance (> 2^-17)
// is a whole number of them.
constexpr double kUnitsPerMetre = 1099511627776.0; // 2^40
// Steps and spacings below this keep the walk in double exact (its values stay under 2^7 with
// 2^-40 resolution), and a full ring of them sums to under 2^20 metres.
constexpr float kExactLimit = 64;
// Totals are moved back to start at zero before they near the int64 limit (2^21 metres).
constexpr std::int64_t kRebaseAt = std::int64_t{1} << 61;
constexpr int kAhead = 8;

std::int64_t Units(float metres) { return static_cast<std::int64_t>(static_cast<double>(metres) * kUnitsPerMetre); }
} // namespace

void TrailMovementJob::EmptyPath(engine::NativeArray<int>& range) {
    if (range.Length() < RangeSlots) return;
    range[0] = range[1] = 0;
    range[2] = -1;
}

void TrailMovementJob::Execute() {
    int count = std::min(trailCount, ResultSlots);
    if (count < 2 || !trailPath.IsCreated() || pathRange.Length() < RangeSlots || !pathTotals.IsCreated() ||
        bodySlots.Length() < ResultSlots)
        return;
    TrailPoint* ring = trailPath.begin();
    std::int64_t* totals = pathTotals.begin();
    int start = pathRange[0], length = pathRange[1], inexact = pathRange[2];
    // An uncountable step matters only while it lies between two points a body may use.
    if (inexact >= 0) {
        int at = (inexact - start) & kMask;
        if (at < 1 || at >= length) inexact = -1;
    }
    UpdatePath(ring, totals, start, length, inexact);
    const float spacing = std::max(trailSpace * spaceScale, MinSpacing);
    if (inexact < 0 && spacing < kExactLimit) PlaceBodies(ring, totals, start, length, count);
    else WalkBack(ring, start, length, count);
    pathRange[0] = start;
    pathRange[1] = length;
    pathRange[2] = inexact;
}

void TrailMovementJob::UpdatePath(TrailPoint* ring, std::int64_t* totals, int& start, int& length, int& inexact) const {
    if (length == 0) {
        ring[start & kMask] = {headPosition, headRotation, 0};
        totals[start & kMask] = 0;
        inexact = -1;
        length = 1;
        return;
    }
    TrailPoint& newest = ring[(start + length - 1) & kMask];
    float moved = engine::Vector3::Distance(newest.position, headPosition);
    if (moved < StillDistance) {
        // A still head adds nothing for the bodies to reach over; it only turns.
        newest.rotation = headRotation;
        return;
    }
    std::int64_t total = totals[(start + length - 1) & kMask];
    if (length == PathCapacity) { // full: the oldest point goes
        start = (start + 1) & kMask;
        --length;
    }
    int slot = (start + length) & kMask;
    ring[slot] = {headPosition, headRotation, moved};
    ++length;
    if (moved < kExactLimit) { // false for NaN too
        totals[slot] = total + Units(moved);
    } else {
        totals[slot] = total; // the step is walked in double while it is on the path
        inexact = slot;
    }
    if (totals[slot] >= kRebaseAt) {
        std::int64_t base = totals[start & kMask];
        for (int k = 0; k < length; ++k) totals[(start + k) & kMask] -= base;
    }
}

void TrailMovementJob::PlaceBodies(const TrailPoint* ring, const std::int64_t* totals, int& start, int& length,
                                   int count) {
    // Body i takes point m + 1 for the last m whose total is at most (newest total - i spacings):
    // exactly the point a walk back from the head would reach it at.
    const std::int64_t spacing = Units(std::max(trailSpace * spaceScale, MinSpacing));
    const std::int64_t newest = totals[(start + length - 1) & kMask];
    engine::Vector3* positions = positionsResult.begin();
    float* rotations = rotationsResult.begin();
    int* slots = bodySlots.begin();
    auto total = [&](int m) { return totals[(start + m) & kMask]; };
    int upper = length - 2; // the last m a body may take; each body stands at or behind the one before
    for (int i = 1; i < count; ++i) {
        if (upper < 0) return;
        // Bodies lie far apart on a ring much larger than the cache: fetch a few bodies ahead.
        if (i + kAhead < count) {
            int ahead = slots[i + kAhead] & kMask;
            __builtin_prefetch(totals + ahead);
            __builtin_prefetch(ring + ahead);
        }
        const std::int64_t target = newest - spacing * i;
        int m = std::clamp(((slots[i] - start) & kMask) - 1, 0, upper);
        if (total(m) <= target) {
            while (m < upper && total(m + 1) <= target) ++m;
        } else {
            while (m > 0 && total(m) > target) --m;
            // Unreached: this body and every one behind it keep their previous slots.
            if (total(m) > target) return;
        }
        int index = m + 1;
        int slot = (start + index) & kMask;
        slots[i] = slot;
        positions[i] = ring[slot].position;
        rotations[i] = ring[slot].rotation;
        upper = m;
        if (i == count - 1 && index >= 2) { // keep one point older than the last body's
            start = (start + index - 1) & kMask;
            length -= index - 1;
        }
    }
}

void TrailMovementJob::WalkBack(const TrailPoint* ring, int& start, int& length, int count) {
    // One walk serves every body: the targets grow with i, so each body resumes where the one before
    // it stopped. In double, so that the resumed walk picks what a walk of its own would pick.
    const double spacing = std::max(trailSpace * spaceScale, MinSpacing);
    engine::Vector3* positions = positionsResult.begin();
    float* rotations = rotationsResult.begin();
    int* slots = bodySlots.begin();
    int index = length - 1;
    double target = spacing; // what is left of body i's distance at `index`
    for (int i = 1; i < count; ++i) {
        while (index > 0 && target > ring[(start + index) & kMask].deltaDistance) {
            target -= ring[(start + index) & kMask].deltaDistance;
            --index;
        }
        if (index <= 0) return;
        int slot = (start + index) & kMask;
        slots[i] = slot;
        positions[i] = ring[slot].position;
        rotations[i] = ring[slot].rotation;
        if (i == count - 1 && index >= 2) {
            start = (start + index - 1) & kMask;
            length -= index - 1;
        }
        target += spacing;
    }
}
