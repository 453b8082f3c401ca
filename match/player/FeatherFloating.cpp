/*
 * Gives a dropped feather its short life and builds its template. Init stores the owner and
 * restarts the clock, Update counts it up each frame, and ReturnToPool ends the life once the
 * clock reaches the timeout.
 */
#include "match/player/FeatherFloating.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "match/fish/FishBehavior.h"

void FeatherFloating::Init(FishBehavior* ownerFish) {
    owner.Reset(ownerFish);
    isInit = true;
    currentTime = 0;
    timeout = 4;
}

void FeatherFloating::ReturnToPool() {
    // With the flag down, Update does nothing until the next Init, so a pooled feather cannot run
    // out a second time.
    isInit = false;
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        transform()->SetParent(container, false);
    gameObject()->SetActive(false);
}

void FeatherFloating::Update() {
    if (!isInit || !owner) return;
    // A dead owner adds 1000 to a clock that runs to 4, so the test below passes in this same
    // frame.
    if (owner->isDead) currentTime += 1000;
    currentTime += engine::Time::deltaTime();
    if (currentTime >= timeout) ReturnToPool();
}

engine::GameObject* FeatherFloating::BuildTemplate(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("FeatherFloating", parent, false);
    go->tag = "Collectable";
    go->layer = engine::LayerMask::NameToLayer("Collectable");
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* trigger = go->AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(0.35f);
    trigger->SetIsTrigger(true);
    auto* vane = go->AddComponent<engine::SpriteRenderer>();
    vane->sprite = engine::Sprite::Polygon(
        {{0, 0.5f}, {0.18f, 0.1f}, {0.12f, -0.4f}, {0, -0.5f}, {-0.14f, -0.3f}, {-0.16f, 0.15f}});
    vane->SetColor(engine::Color(1, 0.98f, 0.9f, 0.95f));
    vane->sortingOrder = 12;
    engine::GameObject* shaft = engine::GameObject::Create("Shaft", go->transform());
    auto* s = shaft->AddComponent<engine::SpriteRenderer>();
    s->sprite = engine::Sprite::RoundedRect(0.03f, 0.9f, 0.015f);
    s->SetColor(engine::Color(0.95f, 0.8f, 0.4f));
    // One above the vane's 12, so the shaft is drawn over it.
    s->sortingOrder = 13;
    go->AddComponent<FeatherFloating>();
    return go;
}
