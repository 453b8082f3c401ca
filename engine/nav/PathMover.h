#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavGrid.h"

namespace engine {

// The moving part of a path-finding agent, free of any scene object: it owns a position,
// searches a path on its grid when the destination changes and walks it at `maxSpeed`.
class PathMover {
public:
    float maxSpeed = 5.f;
    // Distance to the destination at which the end of the path counts as reached.
    float endReachedDistance = 0.2f;
    // False freezes the mover where it is (the path is kept).
    bool canMove = true;
    // True halts movement until cleared; SetDestination clears it.
    bool isStopped = false;

    void SetGrid(std::shared_ptr<const NavGrid> grid) {
        grid_ = std::move(grid);
        pathDirty_ = hasDestination_;
    }
    const NavGrid* grid() const { return grid_.get(); }

    Vector2 position() const { return position_; }
    // Moves at once, e.g. when the scene repositions the object; the path is searched again.
    void SetPosition(Vector2 p) {
        position_ = p;
        pathDirty_ = hasDestination_;
    }
    // Jumps to `p`; with clearPath the current path is dropped and reachedEndOfPath is false until a new one.
    void Teleport(Vector2 p, bool clearPath = true);
    void Warp(Vector2 p) { Teleport(p, true); }

    void SetDestination(Vector2 target);
    Vector2 destination() const { return destination_; }
    bool hasPath() const { return !path_.empty(); }
    PathStatus pathStatus() const { return status_; }
    const std::vector<Vector2>& path() const { return path_; }

    // Straight-line sum along the remaining path; infinity without a path.
    float remainingDistance() const;
    // True once the mover stands at the end of its path (within endReachedDistance of it).
    bool reachedEndOfPath() const { return reachedEnd_; }
    // Direction of the last step (zero when it did not move).
    Vector2 velocity() const { return velocity_; }

    // Advances by dt seconds; returns the new position.
    Vector2 Tick(float dt);
    // Searches now instead of at the next Tick.
    void SearchPath();

private:
    std::shared_ptr<const NavGrid> grid_;
    Vector2 position_, destination_, velocity_;
    std::vector<Vector2> path_; // path_[0] is the next waypoint
    PathStatus status_ = PathStatus::Invalid;
    bool hasDestination_ = false;
    bool pathDirty_ = false;
    bool reachedEnd_ = false;
};

} // namespace engine
