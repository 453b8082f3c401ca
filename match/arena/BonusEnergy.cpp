/*
 * Gives the energy pellet its two looks and its dodge. BuildTemplate creates both looks and hands
 * them to the visual state, Init later picks one by index, and the trigger handler slides the
 * pellet away from a fish body.
 */
#include "match/arena/BonusEnergy.h"

#include "engine/anim/Tween.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"

void BonusEnergy::Init(int energyValue, int pointValue, TypeCollect myType) {
    Collectable::Init(energyValue, pointValue, myType);
    bool green = UseGreenAlgae && UseGreenAlgae();
    // The indices follow the AddLook order in BuildTemplate: 0 is algae, 1 is grains. Changing one
    // side means changing the other.
    if (rendererVS) rendererVS->SetState(green ? 0 : 1);
}

void BonusEnergy::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("FishBody")) return;
    engine::Vector3 fish = other->transform()->position(), own = transform()->position();
    engine::Vector3 away = own - fish;
    away.z = 0;
    // With both centres at the same spot there is no direction to flee in, so the pellet stays.
    if (away.magnitude() <= 1e-6f) return;
    // The slide covers one unit whatever the distance: a pellet at (3, 4) with the fish at the
    // origin heads for (3.6, 4.8).
    engine::Tween::Move(transform(), own + away.normalized(), 0.5f).SetLink(gameObject());
}

engine::GameObject* BonusEnergy::BuildTemplate(engine::Transform* parent) {
    engine::GameObject* go = CreatePickupObject("BonusEnergy", parent, 0.3f);
    auto* pellet = go->AddComponent<BonusEnergy>();
    auto* vs = go->AddComponent<engine::ui::UIVisualState>();
    engine::GameObject* green = engine::GameObject::Create("Algae", go->transform());
    auto* leaf = green->AddComponent<engine::SpriteRenderer>();
    leaf->sprite = engine::Sprite::Ellipse(0.32f, 0.5f);
    leaf->SetColor(engine::Color(0.35f, 0.9f, 0.35f));
    leaf->sortingOrder = 2;
    engine::GameObject* grains = engine::GameObject::Create("Grains", go->transform());
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* g = engine::GameObject::Create("Grain", grains->transform());
        // Places the grains at x -0.12, 0 and 0.12, the middle one at y 0.05 and the outer two at
        // -0.05.
        g->transform()->SetLocalPosition({-0.12f + 0.12f * i, (i % 2) * 0.1f - 0.05f, 0});
        auto* sr = g->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Sprite::Circle(0.18f);
        sr->SetColor(engine::Color(1, 0.82f, 0.35f));
        sr->sortingOrder = 2;
    }
    engine::ui::UIVisualState::Look algae, golden;
    algae.show = {engine::Ref<engine::GameObject>(green)};
    golden.show = {engine::Ref<engine::GameObject>(grains)};
    vs->AddLook(algae);
    vs->AddLook(golden);
    pellet->rendererVS.Reset(vs);
    return go;
}
