#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PathStatus { Complete, Partial, Invalid };

// Walkable cells over a rectangle of the world; cell (0,0) has its lower-left corner at `origin`.
class NavGrid {
public:
    NavGrid() = default;
    NavGrid(int width, int height, Vector2 origin, float cellSize);
    // Cells whose square touches an obstacle (grown by `agentRadius`) are blocked.
    static NavGrid FromObstacles(const Rect& bounds, float cellSize, const std::vector<Rect>& obstacles,
                                 float agentRadius = 0.f);

    int width() const { return width_; }
    int height() const { return height_; }
    float cellSize() const { return cellSize_; }
    Vector2 origin() const { return origin_; }

    bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    bool IsWalkable(int x, int y) const;
    void SetWalkable(int x, int y, bool walkable);
    // Cell containing a world point (may be out of bounds).
    void WorldToCell(Vector2 p, int& x, int& y) const;
    Vector2 CellCenter(int x, int y) const;

    // A* over 8 neighbours (no corner cutting), then shortened where the grid allows a straight line.
    // The path starts at `from` and ends at `to` (Complete), or at the reachable cell nearest the
    // goal (Partial). Invalid when the start has no walkable cell near it.
    PathStatus FindPath(Vector2 from, Vector2 to, std::vector<Vector2>& path) const;
    // True when a straight segment crosses only walkable cells.
    bool LineWalkable(Vector2 a, Vector2 b) const;

private:
    bool NearestWalkable(int& x, int& y) const;
    int width_ = 0, height_ = 0;
    Vector2 origin_;
    float cellSize_ = 1.f;
    std::vector<unsigned char> walkable_;
};

} // namespace engine
