/*
 * Walks a point along a path toward a destination. Changes of grid, position or destination only
 * mark the path dirty; the next Tick runs SearchPath once, however many changes came before, and
 * then spends its travel distance along path_.
 */
#include "engine/nav/PathMover.h"

#include <cmath>

namespace engine {

void PathMover::Teleport(Vector2 p, bool clearPath) {
    position_ = p;
    velocity_ = {};
    if (clearPath) {
        path_.clear();
        reachedEnd_ = false;
        status_ = PathStatus::Invalid;
        pathDirty_ = hasDestination_;
    } else {
        pathDirty_ = hasDestination_;
    }
}

void PathMover::SetDestination(Vector2 target) {
    // A NaN or infinite target is ignored, and the current destination stays.
    if (!std::isfinite(target.x) || !std::isfinite(target.y)) return;
    destination_ = target;
    hasDestination_ = true;
    isStopped = false;
    pathDirty_ = true;
    reachedEnd_ = false;
}

void PathMover::SearchPath() {
    pathDirty_ = false;
    if (!hasDestination_) return;
    std::vector<Vector2> found;
    if (grid_ && grid_->width() > 0) {
        status_ = grid_->FindPath(position_, destination_, found);
    } else {
        // Without a usable grid the mover heads straight for the destination.
        found = {position_, destination_};
        status_ = PathStatus::Complete;
    }
    path_.clear();
    // The first point is the mover's own position, so it is dropped.
    for (size_t i = 1; i < found.size(); ++i) path_.push_back(found[i]);
    if (status_ == PathStatus::Invalid) path_.clear();
    // A path with nowhere to go (already there, or stuck with no better cell) is at its end.
    reachedEnd_ =
        status_ != PathStatus::Invalid &&
        (path_.empty() || (path_.size() == 1 && Vector2::Distance(position_, path_[0]) <= endReachedDistance));
}

float PathMover::remainingDistance() const {
    if (path_.empty()) return reachedEnd_ ? 0.f : Mathf::Infinity;
    float d = Vector2::Distance(position_, path_[0]);
    for (size_t i = 1; i < path_.size(); ++i) d += Vector2::Distance(path_[i - 1], path_[i]);
    return d;
}

Vector2 PathMover::Tick(float dt) {
    velocity_ = {};
    // Runs before the movement checks, so a stopped or frozen mover still gets a fresh path.
    if (pathDirty_) SearchPath();
    if (!canMove || isStopped || path_.empty() || !(dt > 0.f)) return position_;
    // Distance left over at a waypoint carries on into the next leg: speed 5 and dt 0.1 give 0.5,
    // so a waypoint 0.3 away leaves 0.2.
    float budget = maxSpeed * dt;
    Vector2 start = position_;
    while (!path_.empty()) {
        bool last = path_.size() == 1;
        float toNext = Vector2::Distance(position_, path_[0]);
        float stopAt = last ? endReachedDistance : 0.f;
        if (toNext <= stopAt) {
            if (last) break;
            path_.erase(path_.begin());
            continue;
        }
        float step = std::min(budget, toNext - stopAt);
        position_ = Vector2::MoveTowards(position_, path_[0], step);
        budget -= step;
        if (budget <= 1e-6f) break;
    }
    // The last waypoint stays in path_, so hasPath remains true after arrival. The small margin
    // absorbs rounding in the final step.
    if (path_.size() == 1 && Vector2::Distance(position_, path_[0]) <= endReachedDistance + 1e-4f) reachedEnd_ = true;
    velocity_ = dt > 0.f ? (position_ - start) / dt : Vector2{};
    return position_;
}

} // namespace engine
