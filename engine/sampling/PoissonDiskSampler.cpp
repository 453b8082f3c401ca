/*
 * Fills a rectangle with spaced random points by growing outward from one random start. Each round
 * picks an active point and throws up to `k` candidates into the ring around it; a fitting one
 * joins the output and the active list, and a point whose tries all fail is retired. A grid of
 * point indices keeps the distance test local. All draws come from one generator seeded by the
 * caller, so adding or reordering a draw changes the layout a seed gives.
 */
#include "engine/sampling/PoissonDiskSampler.h"

#include <cmath>
#include <random>

#include "engine/core/Debug.h"

namespace engine {

std::vector<Vector2> PoissonDiskSampler::Sample(const Rect& area, float minDistance, uint32_t seed, int k,
                                                int maxPoints) {
    std::vector<Vector2> points;
    // The comparisons are negated so that NaN, which fails every comparison, is rejected too.
    if (!(minDistance > 0.f) || !std::isfinite(minDistance) || !(area.width > 0.f) || !(area.height > 0.f) ||
        !std::isfinite(area.width) || !std::isfinite(area.height) || !std::isfinite(area.x) || !std::isfinite(area.y)) {
        Debug::LogWarning("PoissonDiskSampler: needs a positive distance and a non-empty rectangle");
        return points;
    }
    if (k < 1) k = 1;
    // A cell's diagonal equals `minDistance`, so a cell never needs to hold more than one index. A
    // distance of 10 gives cells about 7.07 wide.
    const float cell = minDistance / std::sqrt(2.f);
    // Counted in double so the size check comes before any narrowing to int. A 100 by 50 area at
    // distance 10 needs 15 by 8 cells.
    const double cols = std::ceil(area.width / cell), rows = std::ceil(area.height / cell);
    if (cols * rows > 16.0 * 1024 * 1024) {
        Debug::LogWarning("PoissonDiskSampler: distance too small for the rectangle");
        return points;
    }
    const int w = static_cast<int>(cols), h = static_cast<int>(rows);
    std::vector<int> grid(static_cast<size_t>(w) * h, -1);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    auto cellOf = [&](Vector2 p, int& cx, int& cy) {
        // Rounding in the division can give an index of `w` or `h`, hence the clamp.
        cx = std::min(w - 1, static_cast<int>((p.x - area.x) / cell));
        cy = std::min(h - 1, static_cast<int>((p.y - area.y) / cell));
    };
    auto fits = [&](Vector2 p) {
        if (p.x < area.xMin() || p.x >= area.xMax() || p.y < area.yMin() || p.y >= area.yMax()) return false;
        int cx, cy;
        cellOf(p, cx, cy);
        // Two cells each way are enough: a point three cells off is at least two cell widths away,
        // about 1.41 times `minDistance`.
        for (int y = std::max(0, cy - 2); y <= std::min(h - 1, cy + 2); ++y)
            for (int x = std::max(0, cx - 2); x <= std::min(w - 1, cx + 2); ++x) {
                int i = grid[static_cast<size_t>(y) * w + x];
                if (i >= 0 && (points[static_cast<size_t>(i)] - p).sqrMagnitude() < minDistance * minDistance)
                    return false;
            }
        return true;
    };
    auto add = [&](Vector2 p) {
        int cx, cy;
        cellOf(p, cx, cy);
        grid[static_cast<size_t>(cy) * w + cx] = static_cast<int>(points.size());
        points.push_back(p);
    };

    std::vector<int> active;
    Vector2 first{area.x + unit(rng) * area.width, area.y + unit(rng) * area.height};
    // Rounding may land exactly on the open upper edge.
    first.x = std::min(first.x, std::nextafter(area.xMax(), area.xMin()));
    first.y = std::min(first.y, std::nextafter(area.yMax(), area.yMin()));
    add(first);
    active.push_back(0);
    while (!active.empty() && static_cast<int>(points.size()) < maxPoints) {
        // The modulo keeps the index in range if the product rounds up to the list size.
        size_t pick = static_cast<size_t>(unit(rng) * active.size()) % active.size();
        Vector2 base = points[static_cast<size_t>(active[pick])];
        bool placed = false;
        for (int t = 0; t < k; ++t) {
            float angle = unit(rng) * 2.f * Mathf::PI;
            float r = minDistance * (1.f + unit(rng)); // in [d, 2d)
            Vector2 c{base.x + std::cos(angle) * r, base.y + std::sin(angle) * r};
            if (fits(c)) {
                // Taken before `add`, while the size is still the index the new point will get.
                active.push_back(static_cast<int>(points.size()));
                add(c);
                placed = true;
                break;
            }
        }
        if (!placed) {
            // Order in the list is irrelevant, so the last entry fills the gap: {4, 7, 9} with
            // pick 0 becomes {9, 7}.
            active[pick] = active.back();
            active.pop_back();
        }
    }
    return points;
}

} // namespace engine
