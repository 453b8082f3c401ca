/*
 * Runs a coin chest from its idle loop to its removal and builds the object it runs on. A chest
 * ends in one of two ways: Catch removes it at once, while DoCatch plays the opening clip and
 * removes it after OpenTime. Both test and set the same IsDestroy flag, so the first call wins and
 * later ones do nothing. BuildTemplate links the parts by name: state names must equal the strings
 * given to Play, and curve paths the names of the child objects.
 */
#include "match/arena/CoinChestCollect.h"

#include <memory>

#include "engine/render/Renderers.h"

void CoinChestCollect::OnEnable() {
    if (animator) animator->Play("Chestidle", -1, 0);
}

void CoinChestCollect::Catch() {
    if (IsDestroy) return;
    IsDestroy = true;
    Destroy();
}

void CoinChestCollect::DoCatch(engine::Vector3, float) {
    if (IsDestroy) return;
    // Set when the wait begins, not when it ends, so a second catch while the lid is opening
    // cannot queue another Destroy.
    IsDestroy = true;
    if (animator) animator->Play("ChestOpen", -1, 0);
    // A routine of this chest: it dies with the chest's life.
    Invoke([this] { Destroy(); }, OpenTime);
}

engine::GameObject* CoinChestCollect::BuildTemplate(engine::Transform* parent) {
    engine::GameObject* go = CreatePickupObject("coin_chest", parent, 0.6f);
    engine::GameObject* box = engine::GameObject::Create("Box", go->transform());
    auto* body = box->AddComponent<engine::SpriteRenderer>();
    body->sprite = engine::Sprite::RoundedRect(1.1f, 0.7f, 0.1f);
    body->SetColor(engine::Color(0.55f, 0.32f, 0.15f));
    body->sortingOrder = 3;
    engine::GameObject* lid = engine::GameObject::Create("Lid", go->transform());
    lid->transform()->SetLocalPosition({0, 0.38f, 0});
    auto* l = lid->AddComponent<engine::SpriteRenderer>();
    l->sprite = engine::Sprite::RoundedRect(1.16f, 0.3f, 0.12f);
    l->SetColor(engine::Color(0.68f, 0.42f, 0.2f));
    l->sortingOrder = 4;
    engine::GameObject* lock = engine::GameObject::Create("Lock", go->transform());
    lock->transform()->SetLocalPosition({0, 0.18f, 0});
    auto* k = lock->AddComponent<engine::SpriteRenderer>();
    k->sprite = engine::Sprite::RoundedRect(0.2f, 0.24f, 0.05f);
    k->SetColor(engine::Color(1, 0.85f, 0.25f));
    k->sortingOrder = 5;
    engine::GameObject* gold = engine::GameObject::Create("Gold", go->transform(), false);
    gold->transform()->SetLocalPosition({0, 0.45f, 0});
    auto* g = gold->AddComponent<engine::SpriteRenderer>();
    g->sprite = engine::Sprite::Ellipse(0.9f, 0.35f);
    g->SetColor(engine::Color(1, 0.88f, 0.3f));
    g->sortingOrder = 5;

    auto idle = std::make_shared<engine::AnimationClip>();
    idle->name = "Chestidle";
    idle->wrapMode = engine::WrapMode::Loop;
    // The lid rises by 0.04 and sinks back within 1.2 seconds; equal first and last keys let the
    // loop restart without a jump.
    idle->SetCurve("Lid", "localPosition.y", engine::AnimationCurve({{0, 0.38f}, {0.6f, 0.42f}, {1.2f, 0.38f}}));
    // Holds the gold inactive for the whole loop, so a return to idle also undoes what the opening
    // clip switched on.
    idle->SetCurve("Gold", "active", engine::AnimationCurve::Constant(0, 1.2f, 0));
    auto open = std::make_shared<engine::AnimationClip>();
    open->name = "ChestOpen";
    // Starts from the lid's resting height. The lid needs 0.3 seconds and the gold's growth 0.5,
    // so both end before OpenTime removes the chest; longer curves would be cut short.
    open->SetCurve("Lid", "localPosition.y", engine::AnimationCurve::EaseInOut(0, 0.38f, 0.3f, 0.8f));
    open->SetCurve("Gold", "active", engine::AnimationCurve::Constant(0, 1, 1));
    open->SetCurve("Gold", "localScale", engine::AnimationCurve::EaseInOut(0, 0.4f, 0.5f, 1.2f));
    auto ctrl = std::make_shared<engine::AnimatorController>();
    ctrl->name = "coin_chest";
    engine::AnimatorControllerLayer base;
    base.name = "Base Layer";
    base.states = {{"Chestidle", idle, 1, true}, {"ChestOpen", open, 1, false}};
    ctrl->layers = {base};
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetController(ctrl);

    auto* chest = go->AddComponent<CoinChestCollect>();
    chest->myCollectType = TypeCollect::coinChest;
    chest->CoinValue = 20;
    chest->animator.Reset(anim);
    return go;
}
