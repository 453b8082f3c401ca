/*
 * Funnels trigger contacts and solid collisions into one event that carries the other collider.
 */
#include "match/fish/view/Mouth.h"

#include "engine/physics/Physics2D.h"

void Mouth::OnTriggerEnter2D(engine::Collider2D* other) { OnContactEnterEvent.Invoke(other); }

void Mouth::OnCollisionEnter2D(engine::Collision2D* collision) {
    if (collision) OnContactEnterEvent.Invoke(collision->collider);
}
