/*
 * Builds a coin from three stacked sprites and clears its motion each time it is initialised.
 * BuildTemplate stores the body that the pickup object carries, and Init later uses that reference
 * to stop the coin.
 */
#include "match/arena/CoinCollect.h"

#include "engine/render/Renderers.h"

void CoinCollect::Init(int energyValue, int pointValue, TypeCollect myType) {
    Collectable::Init(energyValue, pointValue, myType);
    if (rigidbody2) {
        // Speed and spin left from an earlier use would otherwise carry over into the new fall.
        // Without a body the coin still gets its values from the base Init.
        rigidbody2->SetVelocity({0, 0});
        rigidbody2->SetAngularVelocity(0);
    }
}

engine::GameObject* CoinCollect::BuildTemplate(engine::Transform* parent) {
    engine::GameObject* go = CreatePickupObject("coin_collect", parent, 0.32f);
    auto* rim = go->AddComponent<engine::SpriteRenderer>();
    rim->sprite = engine::Sprite::Circle(0.56f);
    rim->SetColor(engine::Color(0.85f, 0.6f, 0.1f));
    rim->sortingOrder = 3;
    engine::GameObject* face = engine::GameObject::Create("Face", go->transform());
    auto* sr = face->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Sprite::Circle(0.42f);
    sr->SetColor(engine::Color(1, 0.85f, 0.25f));
    // Orders 3, 4 and 5 stack rim, face and mark, so the larger rim shows only around the face.
    sr->sortingOrder = 4;
    engine::GameObject* mark = engine::GameObject::Create("Mark", go->transform());
    auto* m = mark->AddComponent<engine::SpriteRenderer>();
    m->sprite = engine::Sprite::RoundedRect(0.08f, 0.24f, 0.03f);
    m->SetColor(engine::Color(0.85f, 0.6f, 0.1f));
    m->sortingOrder = 5;
    auto* coin = go->AddComponent<CoinCollect>();
    coin->myCollectType = TypeCollect::coin;
    coin->CoinValue = 2;
    coin->rigidbody2.Reset(go->GetComponent<engine::Rigidbody2D>());
    return go;
}
