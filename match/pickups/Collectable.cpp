/*
 * Runs one life of a pick-up, from being made catchable to being handed back for reuse. Init opens
 * the life by clearing the taken and finished flags. Catch and DoCatch set the taken flag and both
 * end in Destroy, which sets the finished flag and does the clean-up. The build functions make the
 * pellet's template from an inactive trigger object.
 */
#include "match/pickups/Collectable.h"

#include "engine/anim/Tween.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "match/controller/GamePlayManager.h"

// CoinValue and JustDeactive are left alone, so a reused object keeps what was last set there.
void Collectable::Init(int energyValue, int pointValue, TypeCollect myType) {
    EnergyValue = energyValue;
    PointValue = pointValue;
    myCollectType = myType;
    IsDestroy = false;
    finished = false;
}

void Collectable::Catch() {
    if (IsDestroy) return;
    IsDestroy = true;
    Destroy();
}

void Collectable::DoCatch(engine::Vector3 target, float duration) {
    if (IsDestroy) return;
    // The flag goes up before the move starts, so CanCatch already answers no while the object is
    // travelling, and a second catch cannot start another tween.
    IsDestroy = true;
    engine::Tween::Move(transform(), target, duration)
        .SetEase(engine::Ease::InQuart)
        .SetLink(gameObject())
        .OnComplete([this] { Destroy(); });
}

void Collectable::Destroy() {
    if (finished) return;
    finished = true;
    engine::Tween::Kill(transform());
    engine::Tween::Kill(gameObject());
    gameObject()->SetActive(false);
    if (JustDeactive) return; // stays where it is and was never counted
    // Only the kind that left the field lowers its count, so caught coins never let extra pellets in.
    if (GamePlayManager* match = GamePlayManager::Instance()) {
        if (myCollectType == TypeCollect::energy) match->EngergyDestroy();
        else if (myCollectType == TypeCollect::bullet) match->DestroyCollectableBullet();
    }
    // Reached with or without a match; if there is no container, the object stays under its
    // present parent, inactive.
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        transform()->SetParent(container, false);
}

engine::GameObject* Collectable::CreatePickupObject(const std::string& name, engine::Transform* parent, float radius) {
    engine::GameObject* go = engine::GameObject::Create(name, parent, false);
    go->tag = "Collectable";
    go->layer = engine::LayerMask::NameToLayer("Collectable");
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* collider = go->AddComponent<engine::CircleCollider2D>();
    collider->SetRadius(radius);
    collider->SetIsTrigger(true);
    return go;
}

engine::GameObject* Collectable::BuildEnergyTemplate(engine::Transform* parent) {
    engine::GameObject* go = CreatePickupObject("energy", parent, 0.3f);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Circle(0.5f);
    sprite->SetColor(engine::Color(0.45f, 0.95f, 0.4f, 1));
    go->AddComponent<Collectable>();
    return go;
}

void Collectable::RegisterTemplates() { engine::RegisterTemplate(ENERGY_TEMPLATE, BuildEnergyTemplate); }
