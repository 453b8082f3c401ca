#pragma once
// The fish-arena scene built straight on Box2D, as a yardstick for the wrapper's overhead.
#include <memory>

namespace engine {

class Box2DReferenceScene {
public:
    // `count` fish, each a body sensor with a mouth sensor, in a square arena of `arena` metres.
    // Bodies never sleep, as the wrapper's moved bodies do not.
    Box2DReferenceScene(int count, float arena);
    ~Box2DReferenceScene();
    // Moves every fish along its course by code, then steps; returns the number of begin-contacts.
    int Step(float dt);
    // Fixture pairs touching after the last step (one fixture per collider, so collider pairs too).
    int touchingPairs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
