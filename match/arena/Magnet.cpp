/*
 * Runs the magnet pick-up through two phases that share one trigger circle, told apart by
 * isAbsorbing. Init puts a reused magnet into the lying phase, where OnTriggerEnter2D finishes
 * pick-ups that touch it. DoCatch starts the flight and calls Absorb, which flips the flag and
 * grows the circle from zero; from then on the same callback hands colliders to OnAbsorb. The end
 * of the growth, not of the flight, destroys the magnet. BuildTemplate wires up the collider, look
 * and animator the other methods use.
 */
#include "match/arena/Magnet.h"

#include <memory>

#include "engine/anim/Tween.h"
#include "engine/render/Renderers.h"

// Undoes what an earlier catch left behind: the circle may have grown to the full radius and the
// flag may still be set, which would make CanCatch refuse the magnet.
void Magnet::Init(int energyValue, int pointValue, TypeCollect myType) {
    Collectable::Init(energyValue, pointValue, myType);
    if (radiusCollider) {
        radiusCollider->SetRadius(1);
        radiusCollider->SetEnabled(true);
    }
    isAbsorbing = false;
    if (itemRenderer) itemRenderer->SetActive(true);
    if (itemAnimator) itemAnimator->Play("Magnet", -1, 0);
}

void Magnet::DoCatch(engine::Vector3 target, float duration) {
    if (itemAnimator) itemAnimator->Play("Magnet_taken", -1, 0);
    engine::Tween::Move(transform(), target, duration).SetEase(engine::Ease::InQuart).SetLink(gameObject());
    Absorb();
}

// The flag is raised first, so CanCatch turns false and entries already go to OnAbsorb while the
// circle grows.
void Magnet::Absorb() {
    isAbsorbing = true;
    if (!radiusCollider) return;
    radiusCollider->SetEnabled(true);
    // The tween's lambdas keep this raw pointer, so the tween must not outlive the collider.
    engine::CircleCollider2D* circle = radiusCollider.get();
    circle->SetRadius(0);
    engine::Tween::ToFloat([circle] { return circle->radius(); }, [circle](float r) { circle->SetRadius(r); }, radius,
                           AbsorbGrowTime, transform(), gameObject())
        .OnComplete([this] { Destroy(); });
}

void Magnet::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    // Tested before the pile-up rule: a flying magnet reports what it meets and leaves the
    // handling to its listener.
    if (isAbsorbing) {
        if (OnAbsorb) OnAbsorb(other);
        return;
    }
    // Lying in the arena: what touches it does not pile on it.
    Collectable* c = other->GetComponent<Collectable>();
    // CanCatch leaves out pick-ups that are already finished or still drifting, such as sushi on
    // its way out.
    if (c && c != this && c->CanCatch()) c->Catch();
}

engine::GameObject* Magnet::BuildTemplate(engine::Transform* parent) {
    engine::GameObject* go = CreatePickupObject("Magnet", parent, 1.f);
    engine::GameObject* look = engine::GameObject::Create("Item", go->transform());
    auto piece = [look](const char* name, std::shared_ptr<engine::Sprite> s, engine::Color c, engine::Vector2 at,
                        int order) {
        engine::GameObject* g = engine::GameObject::Create(name, look->transform());
        g->transform()->SetLocalPosition({at.x, at.y, 0});
        auto* sr = g->AddComponent<engine::SpriteRenderer>();
        sr->sprite = std::move(s);
        sr->SetColor(c);
        sr->sortingOrder = order;
    };
    engine::Color red(0.9f, 0.15f, 0.2f), steel(0.85f, 0.88f, 0.92f);
    piece("Bend", engine::Sprite::Circle(0.7f), red, {0, 0.1f}, 3);
    // The hole is a blue disc drawn one order above the bend, not a real gap.
    piece("Hole", engine::Sprite::Circle(0.34f), engine::Color(0.12f, 0.36f, 0.55f), {0, 0.1f}, 4);
    // With a width of 0.18 at x 0.26 an arm covers 0.17 to 0.35, half of the hole's 0.34 and half
    // of the bend's 0.7, so the parts line up.
    piece("ArmL", engine::Sprite::RoundedRect(0.18f, 0.42f, 0.04f), red, {-0.26f, -0.16f}, 3);
    piece("ArmR", engine::Sprite::RoundedRect(0.18f, 0.42f, 0.04f), red, {0.26f, -0.16f}, 3);
    piece("TipL", engine::Sprite::RoundedRect(0.18f, 0.14f, 0.03f), steel, {-0.26f, -0.42f}, 4);
    piece("TipR", engine::Sprite::RoundedRect(0.18f, 0.14f, 0.03f), steel, {0.26f, -0.42f}, 4);

    auto pulse = std::make_shared<engine::AnimationClip>();
    pulse->name = "Magnet";
    pulse->wrapMode = engine::WrapMode::Loop;
    // The curves find their target by the child name "Item"; renaming that object would stop both
    // animations.
    pulse->SetCurve("Item", "localScale", engine::AnimationCurve({{0, 1}, {0.5f, 1.12f}, {1, 1}}));
    auto taken = std::make_shared<engine::AnimationClip>();
    taken->name = "Magnet_taken";
    // Shrinks from 1.2 to 0.2 in 0.35 s, so it is done before the 0.5 s growth destroys the
    // magnet.
    taken->SetCurve("Item", "localScale", engine::AnimationCurve::EaseInOut(0, 1.2f, 0.35f, 0.2f));
    auto ctrl = std::make_shared<engine::AnimatorController>();
    ctrl->name = "Magnet";
    engine::AnimatorControllerLayer base;
    base.name = "Base Layer";
    // The state names must match the strings Init and DoCatch pass to Play.
    base.states = {{"Magnet", pulse, 1, true}, {"Magnet_taken", taken, 1, false}};
    ctrl->layers = {base};
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetController(ctrl);

    auto* magnet = go->AddComponent<Magnet>();
    magnet->myCollectType = TypeCollect::magnet;
    magnet->radiusCollider.Reset(go->GetComponent<engine::CircleCollider2D>());
    magnet->itemRenderer.Reset(look);
    magnet->itemAnimator.Reset(anim);
    return go;
}
