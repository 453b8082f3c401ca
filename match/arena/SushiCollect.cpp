/*
 * Drops sushi that slides to a random spot before it can be eaten. InitWithDriftDelay locks the
 * pick-up through IsDestroy and starts the move, whose completion fills in the values and unlocks
 * it; BuildTemplate draws the piece from two sprites.
 */
#include "match/arena/SushiCollect.h"

#include "engine/anim/Tween.h"
#include "engine/render/Renderers.h"
#include "match/arena/EnvironmentManager.h"

void SushiCollect::InitWithDriftDelay(int energyValue, engine::Vector2 centerPos, float timeFloat, float angleMin,
                                      float angleMax) {
    EnvironmentManager* env = EnvironmentManager::Instance();
    // Leaves before anything is changed, so without an arena the pick-up keeps its earlier state
    // and does not drift.
    if (!env) return;
    engine::Vector2 target = env->RandomPointWithAngleAndLength(centerPos, 1, 4, angleMin, angleMax);
    IsDestroy = true; // not catchable while it drifts
    BeginLife();
    // Finishes a move still running on this transform, so that two tweens do not pull at it.
    engine::Tween::Complete(transform());
    engine::Tween::LocalMove(transform(), {target.x, target.y, 0}, timeFloat)
        .SetLink(gameObject())
        .OnComplete([this, energyValue] {
            // The values are written before the lock is lifted, so an eater cannot catch the sushi
            // with old ones.
            myCollectType = TypeCollect::sushi;
            EnergyValue = energyValue;
            PointValue = 10;
            IsDestroy = false;
        });
}

engine::GameObject* SushiCollect::BuildTemplate(engine::Transform* parent) {
    engine::GameObject* go = CreatePickupObject("SushiCollect", parent, 0.35f);
    auto* rice = go->AddComponent<engine::SpriteRenderer>();
    rice->sprite = engine::Sprite::RoundedRect(0.7f, 0.36f, 0.14f);
    rice->SetColor(engine::Color(0.97f, 0.96f, 0.92f));
    rice->sortingOrder = 3;
    engine::GameObject* fish = engine::GameObject::Create("Topping", go->transform());
    fish->transform()->SetLocalPosition({0, 0.14f, 0});
    auto* top = fish->AddComponent<engine::SpriteRenderer>();
    top->sprite = engine::Sprite::RoundedRect(0.76f, 0.18f, 0.08f);
    top->SetColor(engine::Color(1, 0.5f, 0.35f));
    top->sortingOrder = 4;
    go->AddComponent<SushiCollect>()->myCollectType = TypeCollect::sushi;
    return go;
}
