#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
class Collider2D;
}

// Sits on a body's mouth trigger and passes every contact it makes on to the body.
class Mouth : public engine::Component {
public:
    // Raised with the other collider on a trigger contact or a solid collision of the mouth.
    engine::Event<engine::Collider2D*> OnContactEnterEvent;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnCollisionEnter2D(engine::Collision2D* collision) override;
};
