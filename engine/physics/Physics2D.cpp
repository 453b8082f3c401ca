/*
 * Forwards gravity, step timings, transform syncing and manual stepping to the one shared
 * PhysicsWorld, converting vectors between engine and Box2D types; no state is kept here.
 */
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// ---------------- Physics2D ----------------

Vector2 Physics2D::gravity() { return V(PhysicsWorld::Get().world_.GetGravity()); }
void Physics2D::SetGravity(Vector2 g) { PhysicsWorld::Get().world_.SetGravity(B(g)); }
const PhysicsStepStats& Physics2D::lastStepStats() { return PhysicsWorld::Get().stats_; }
void Physics2D::SyncTransforms() { PhysicsWorld::Get().Sync(); }
void Physics2D::Simulate(float step) { PhysicsWorld::Get().FixedStep(step); }

} // namespace engine
