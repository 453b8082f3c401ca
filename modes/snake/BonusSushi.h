#pragma once
#include <memory>
#include <vector>

#include "engine/render/Renderers.h"
#include "match/pickups/Collectable.h"

// The sushi a cut or killed snake leaves: worth points, no energy. It drifts out from where its
// segment was; bodies push it aside, only mouths take it.
class BonusSushi : public Collectable {
public:
    static constexpr const char* TEMPLATE = "Sushi";
    static constexpr float PushDistance = 1, PushTime = 0.5f;

    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;

    // Catchable at once, worth `value` points; shows one of `sprites` at random.
    void Init(int value);
    // Without a play area nothing happens; else it drifts to a random point 1 to 4 units from
    // `centerPos`, between the two angles, over `timeFloat` seconds.
    void InitWithDriftDelay(engine::Vector2 centerPos, float timeFloat, float angleMin, float angleMax);
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static engine::GameObject* BuildTemplate(engine::Transform* parent);
};
