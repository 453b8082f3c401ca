#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/nav/PathMover.h"

namespace engine {

// Path-finding agent: walks its object along grid paths toward `destination`.
class NavAgent : public Component {
public:
    PathMover mover;
    // Turn the object to face where it walks (rotation z, degrees; 0 faces +x).
    bool updateRotation = false;

    void SetGrid(std::shared_ptr<const NavGrid> grid) { mover.SetGrid(std::move(grid)); }
    void SetDestination(Vector3 target) { mover.SetDestination(target); }
    Vector3 destination() const;
    // Moves the object at once; clearPath drops the current path.
    void Teleport(Vector3 position, bool clearPath = true);
    void Warp(Vector3 position) { Teleport(position, true); }

    bool canMove() const { return mover.canMove; }
    void SetCanMove(bool v) { mover.canMove = v; }
    bool isStopped() const { return mover.isStopped; }
    void SetStopped(bool v) { mover.isStopped = v; }
    bool reachedEndOfPath() const { return mover.reachedEndOfPath(); }
    float remainingDistance() const { return mover.remainingDistance(); }
    bool hasPath() const { return mover.hasPath(); }

    void Awake() override;
    void Update() override;

private:
    Vector3 lastPlaced_;
};

} // namespace engine
