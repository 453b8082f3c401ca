/*
 * Gives the sushi pickup its look and its two motions, a drift to a random spot and a push away
 * from a touching body, and builds the object used as its template. Both motions are tweens on the
 * pickup's own transform, linked to its object. A drift starts from wherever the pickup is, so it
 * has to be placed before InitWithDriftDelay is called.
 */
#include "modes/snake/BonusSushi.h"

#include "engine/anim/Tween.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "match/arena/EnvironmentManager.h"

void BonusSushi::Init(int value) {
    Collectable::Init(0, value, TypeCollect::sushi);
    if (spriteRenderer && !sprites.empty())
        spriteRenderer->sprite =
            sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))];
}

void BonusSushi::InitWithDriftDelay(engine::Vector2 centerPos, float timeFloat, float angleMin, float angleMax) {
    EnvironmentManager* env = EnvironmentManager::Instance();
    if (!env) return;
    engine::Vector2 target = env->RandomPointWithAngleAndLength(centerPos, 1, 4, angleMin, angleMax);
    // Finishes a tween left from before, so that it does not pull against the new drift.
    engine::Tween::Complete(transform());
    engine::Tween::LocalMove(transform(), {target.x, target.y, 0}, timeFloat).SetLink(gameObject());
}

void BonusSushi::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("FishBody")) return;
    engine::Vector3 here = transform()->position();
    engine::Vector3 away = here - other->transform()->position();
    away.z = 0;
    // A body exactly on top of the sushi gives no direction to push in, so it stays. Otherwise,
    // with the body at (0, 0) and the sushi at (0.3, 0.4), it moves one unit on to (0.9, 1.2).
    if (away.sqrMagnitude() < 1e-10f) return;
    engine::Vector3 to = here + away.normalized() * PushDistance;
    engine::Tween::Move(transform(), to, PushTime).SetLink(gameObject());
}

engine::GameObject* BonusSushi::BuildTemplate(engine::Transform* parent) {
    engine::GameObject* go = CreatePickupObject(TEMPLATE, parent, 0.35f);
    auto* rice = go->AddComponent<engine::SpriteRenderer>();
    rice->sprite = engine::Sprite::RoundedRect(0.7f, 0.36f, 0.14f);
    rice->SetColor(engine::Color(0.97f, 0.96f, 0.92f));
    rice->sortingOrder = 3;
    engine::GameObject* topping = engine::GameObject::Create("Topping", go->transform());
    topping->transform()->SetLocalPosition({0, 0.14f, 0});
    auto* top = topping->AddComponent<engine::SpriteRenderer>();
    top->sortingOrder = 4;
    auto* sushi = go->AddComponent<BonusSushi>();
    sushi->myCollectType = TypeCollect::sushi;
    // Points at the topping, not the rice, so Init's random sprite changes the topping alone.
    sushi->spriteRenderer.Reset(top);
    top->SetColor(engine::Color(1, 0.5f, 0.35f));
    // A strip, a roll and a block of topping.
    sushi->sprites = {engine::Sprite::RoundedRect(0.76f, 0.18f, 0.08f), engine::Sprite::Ellipse(0.5f, 0.3f),
                      engine::Sprite::RoundedRect(0.56f, 0.26f, 0.04f)};
    top->sprite = sushi->sprites.front();
    return go;
}
