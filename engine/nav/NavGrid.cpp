/*
 * Builds a grid of walkable cells and finds paths over it. FromObstacles blocks the cells under
 * grown rectangles; FindPath turns world points into cells, moves blocked ends with
 * NearestWalkable, runs A* and thins the resulting cell centres with LineWalkable. IsWalkable
 * answers false outside the grid, so the searches can probe neighbours without bounds tests of
 * their own.
 */
#include "engine/nav/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/Debug.h"

namespace engine {

namespace {
constexpr int kMaxCells = 4 * 1024 * 1024;
constexpr float kSqrt2 = 1.41421356f;
} // namespace

NavGrid::NavGrid(int width, int height, Vector2 origin, float cellSize) : origin_(origin) {
    // The product is taken in long long because two large int sizes could overflow before the
    // comparison. The form !(cellSize > 0) also turns away NaN. After a rejection width_ and
    // height_ stay 0, so no cell is in bounds.
    if (width <= 0 || height <= 0 || !(cellSize > 0.f) || static_cast<long long>(width) * height > kMaxCells) {
        Debug::LogError("NavGrid: bad grid " + std::to_string(width) + "x" + std::to_string(height) + " cell " +
                        std::to_string(cellSize) + "; using an empty grid");
        return;
    }
    width_ = width;
    height_ = height;
    cellSize_ = cellSize;
    walkable_.assign(static_cast<size_t>(width) * height, 1);
}

NavGrid NavGrid::FromObstacles(const Rect& bounds, float cellSize, const std::vector<Rect>& obstacles,
                               float agentRadius) {
    if (!(cellSize > 0.f) || !(bounds.width > 0.f) || !(bounds.height > 0.f)) {
        Debug::LogError("NavGrid: bad bounds or cell size; using an empty grid");
        return NavGrid();
    }
    // Rounding up covers the whole bounds: a width of 10 with cells of 3 gives 4 columns, the last
    // reaching 2 past the edge.
    int w = static_cast<int>(std::ceil(bounds.width / cellSize));
    int h = static_cast<int>(std::ceil(bounds.height / cellSize));
    NavGrid grid(w, h, bounds.min(), cellSize);
    for (const Rect& r : obstacles) {
        // Growing the obstacle lets the search treat the agent as a point. An obstacle from 2 to 4
        // with radius 0.5 covers 1.5 to 4.5, which blocks columns 1 to 4 of unit cells starting at
        // 0.
        float x0 = r.xMin() - agentRadius, x1 = r.xMax() + agentRadius;
        float y0 = r.yMin() - agentRadius, y1 = r.yMax() + agentRadius;
        for (int cy = 0; cy < grid.height_; ++cy) {
            float cy0 = grid.origin_.y + cy * cellSize, cy1 = cy0 + cellSize;
            // A cell that merely shares an edge with the grown obstacle stays walkable.
            if (cy1 <= y0 || cy0 >= y1) continue;
            for (int cx = 0; cx < grid.width_; ++cx) {
                float cx0 = grid.origin_.x + cx * cellSize, cx1 = cx0 + cellSize;
                if (cx1 <= x0 || cx0 >= x1) continue;
                grid.SetWalkable(cx, cy, false);
            }
        }
    }
    return grid;
}

bool NavGrid::IsWalkable(int x, int y) const {
    return InBounds(x, y) && walkable_[static_cast<size_t>(y) * width_ + x] != 0;
}

void NavGrid::SetWalkable(int x, int y, bool walkable) {
    if (InBounds(x, y)) walkable_[static_cast<size_t>(y) * width_ + x] = walkable ? 1 : 0;
}

void NavGrid::WorldToCell(Vector2 p, int& x, int& y) const {
    // floor, not a plain cast, which would round toward zero: an offset of -0.5 cells must give
    // -1, out of bounds, rather than column 0.
    x = static_cast<int>(std::floor((p.x - origin_.x) / cellSize_));
    y = static_cast<int>(std::floor((p.y - origin_.y) / cellSize_));
}

Vector2 NavGrid::CellCenter(int x, int y) const {
    return {origin_.x + (x + 0.5f) * cellSize_, origin_.y + (y + 0.5f) * cellSize_};
}

// Searches square rings of growing radius around the cell and takes the closest cell by straight
// distance within the first ring that has a walkable one. On false, x and y are unchanged.
bool NavGrid::NearestWalkable(int& x, int& y) const {
    if (IsWalkable(x, y)) return true;
    // A point outside the grid starts from the nearest edge cell; the larger grid side as radius
    // then reaches every cell from there.
    int cx = std::clamp(x, 0, std::max(0, width_ - 1)), cy = std::clamp(y, 0, std::max(0, height_ - 1));
    int maxR = std::max(width_, height_);
    for (int r = 0; r <= maxR; ++r) {
        int best = -1, bx = 0, by = 0;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                // Skips the inside of the square, which smaller radii have already covered.
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                if (!IsWalkable(cx + dx, cy + dy)) continue;
                int d = dx * dx + dy * dy;
                if (best < 0 || d < best) {
                    best = d;
                    bx = cx + dx;
                    by = cy + dy;
                }
            }
        }
        if (best >= 0) {
            x = bx;
            y = by;
            return true;
        }
    }
    return false;
}

bool NavGrid::LineWalkable(Vector2 a, Vector2 b) const {
    // Sample finely enough that no cell is skipped, and test a thin band so diagonals don't clip corners.
    float len = Vector2::Distance(a, b);
    // Samples lie at most a quarter cell apart: a length of 2 with unit cells gives 8 steps and 9
    // points. At least one step keeps the division below valid for a zero length.
    int steps = std::max(1, static_cast<int>(std::ceil(len / (cellSize_ * 0.25f))));
    Vector2 side = Vector2::Perpendicular((b - a).normalized()) * (cellSize_ * 0.3f);
    for (int i = 0; i <= steps; ++i) {
        Vector2 p = Vector2::LerpUnclamped(a, b, static_cast<float>(i) / steps);
        for (Vector2 q : {p, p + side, p - side}) {
            int x, y;
            WorldToCell(q, x, y);
            if (!IsWalkable(x, y)) return false;
        }
    }
    return true;
}

// A* with lazy deletion: a cell is pushed again when its cost drops, and outdated entries are
// skipped when popped. If the target cannot be reached, the path leads to the explored cell with
// the lowest estimate to it. A blocked goal is replaced by a walkable cell near it, and the result
// is then Partial even when that cell is reached.
PathStatus NavGrid::FindPath(Vector2 from, Vector2 to, std::vector<Vector2>& path) const {
    path.clear();
    if (width_ == 0) return PathStatus::Invalid;
    int sx, sy, gx, gy;
    WorldToCell(from, sx, sy);
    WorldToCell(to, gx, gy);
    if (!NearestWalkable(sx, sy)) return PathStatus::Invalid;
    bool goalOk = IsWalkable(gx, gy);
    int tx = gx, ty = gy;
    if (!goalOk && !NearestWalkable(tx, ty)) return PathStatus::Invalid;

    const int n = width_ * height_;
    std::vector<float> g(static_cast<size_t>(n), std::numeric_limits<float>::infinity());
    std::vector<int> parent(static_cast<size_t>(n), -1);
    std::vector<unsigned char> closed(static_cast<size_t>(n), 0);
    // Row by row, as in walkable_: with width 10, cell (3, 2) is 23, and 23 % 10 and 23 / 10 give
    // it back.
    auto idx = [this](int x, int y) { return y * width_ + x; };
    auto h = [&](int x, int y) {
        float dx = static_cast<float>(std::abs(x - tx)), dy = static_cast<float>(std::abs(y - ty));
        // Cost on an open grid, with diagonals first: 3 across and 1 up is one diagonal and two
        // straight steps, about 3.41. It never exceeds the real cost, which A* needs to find a
        // shortest cell path.
        return std::max(dx, dy) + (kSqrt2 - 1.f) * std::min(dx, dy);
    };
    using Node = std::pair<float, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> open;
    int start = idx(sx, sy), target = idx(tx, ty);
    g[start] = 0;
    open.push({h(sx, sy), start});
    int best = start;
    float bestH = h(sx, sy);
    bool found = false;
    while (!open.empty()) {
        int cur = open.top().second;
        open.pop();
        if (closed[cur]) continue;
        closed[cur] = 1;
        int cx = cur % width_, cy = cur / width_;
        float ch = h(cx, cy);
        if (ch < bestH) {
            bestH = ch;
            best = cur;
        }
        if (cur == target) {
            found = true;
            break;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy) continue;
                int nx = cx + dx, ny = cy + dy;
                if (!IsWalkable(nx, ny)) continue;
                // A diagonal step needs both cells beside it free, or the path would cut the
                // corner of a blocked cell.
                if (dx && dy && (!IsWalkable(cx + dx, cy) || !IsWalkable(cx, cy + dy))) continue;
                int ni = idx(nx, ny);
                float ng = g[cur] + ((dx && dy) ? kSqrt2 : 1.f);
                if (ng < g[ni]) {
                    g[ni] = ng;
                    parent[ni] = cur;
                    open.push({ng + h(nx, ny), ni});
                }
            }
        }
    }
    int end = found ? target : best;
    std::vector<Vector2> cells;
    // The start keeps parent -1, since no cost can fall below its 0, and that ends the walk back.
    for (int c = end; c != -1; c = parent[c]) cells.push_back(CellCenter(c % width_, c / width_));
    std::reverse(cells.begin(), cells.end());

    bool complete = found && goalOk;
    std::vector<Vector2> raw;
    raw.push_back(from);
    // Starts at 1 because the real start point stands in for the centre of the first cell.
    for (size_t i = 1; i < cells.size(); ++i) raw.push_back(cells[i]);
    if (complete) {
        // The exact goal replaces its cell's centre; when start and goal share a cell there is no
        // centre to replace, so it is appended.
        if (raw.size() > 1) raw.back() = to;
        else raw.push_back(to);
    } else if (raw.size() == 1 && !cells.empty()) {
        raw.push_back(cells.back());
    }
    // String-pull: keep a waypoint only where the straight line would cross a blocked cell.
    path.push_back(raw.front());
    size_t anchor = 0;
    for (size_t i = 2; i < raw.size(); ++i) {
        // With points A, B, C, D, if A to C is clear but A to D is not, C is kept and becomes the
        // new anchor.
        if (!LineWalkable(raw[anchor], raw[i])) {
            path.push_back(raw[i - 1]);
            anchor = i - 1;
        }
    }
    if (raw.size() > 1) path.push_back(raw.back());
    return complete ? PathStatus::Complete : PathStatus::Partial;
}

} // namespace engine
