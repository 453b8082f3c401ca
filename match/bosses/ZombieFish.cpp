/*
 * Turns a touch into an effect on the other fish and the end of this one. The frame update runs
 * the cooldown down, the contact handler ignores touches until then, and the burst puts pooled
 * remains in the zombie's place before destroying it.
 */
#include "match/bosses/ZombieFish.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "framework/Utils/Pool.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRemains.h"
#include "match/fish/view/FishRenderer.h"

void ZombieFish::Update() {
    if (cooldown > 0) cooldown -= engine::Time::deltaTime();
}

void ZombieFish::OnTriggerEnter2D(engine::Collider2D* other) {
    if (cooldown > 0 || burst || !other) return;
    // The fish is reached from its body through the renderer; a collider where any link is missing
    // is ignored and costs the zombie nothing.
    auto* body = other->GetComponent<FishBody>();
    FishRenderer* view = body ? body->GetFishRenderer() : nullptr;
    auto* fish = view ? view->GetComponent<FishBehavior>() : nullptr;
    if (!fish || fish->isDead || fish->isBoss()) return;
    if (effectName == "decrease_speed") AddDecreaseSpeed(fish);
    else if (effectName == "stun") AddStun(fish);
    // Reached with any effect name: an unmatched one bursts the zombie without affecting the fish.
    Burst();
}

void ZombieFish::AddDecreaseSpeed(FishBehavior* fish) { fish->AddDecreaseSpeed(effectDuration); }

void ZombieFish::AddStun(FishBehavior* fish) { fish->AddStun(effectDuration); }

void ZombieFish::Burst() {
    burst = true;
    engine::Transform* self = transform();
    auto place = [self](engine::GameObject* piece) {
        // Parent first: the local position and scale copied below only match under the zombie's
        // own parent.
        piece->transform()->SetParent(self->parent(), false);
        piece->transform()->SetLocalPosition(self->localPosition());
        piece->transform()->SetLocalScale(self->localScale());
        piece->SetActive(true);
    };
    engine::Vector2 from(self->localPosition());
    for (int k = 0; k < 3; ++k) {
        Pool* pool = PoolManager::GetPoolByName("fishMeat" + std::to_string(engine::Random::Range(1, 4)));
        engine::GameObject* meat = pool ? pool->GetPooledObject(false) : nullptr;
        // A missing piece is skipped; the zombie still goes.
        if (!meat) continue;
        place(meat);
        // k = 0, 1, 2 gives 0–120, 120–240 and 240–360, so the pieces' ranges do not overlap.
        if (auto* piece = meat->GetComponent<FishMeat>())
            piece->InitWithDriftDelay(from, 1.f, 120.f * k, 120.f * (k + 1));
    }
    Pool* bones = PoolManager::GetPoolByName("sharkBone");
    if (engine::GameObject* bone = bones ? bones->GetPooledObject(false) : nullptr) place(bone);
    engine::Destroy(gameObject());
}
