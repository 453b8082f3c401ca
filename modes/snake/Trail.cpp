#include "modes/snake/Trail.h"

#include "engine/anim/Tween.h"
#include "engine/physics/Physics2D.h"
#include "framework/Utils/Utils.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "modes/snake/ISnakePlayer.h"

FishBody* Trail::Body() const { return body.get(); }

ISnakePlayer* Trail::Owner() const { return dynamic_cast<ISnakePlayer*>(owner.get()); }

void Trail::InitBody(FishBody* fishBody, FishBehavior* snake) {
    IsDestroyed = false;
    body.Reset(fishBody);
    owner.Reset(snake);
    if (!fishBody) return;
    engine::GameObject* go = fishBody->gameObject();
    // The body may come back to an ordinary fish: remember what it had.
    bodyLayer = go->layer;
    bodyScale = fishBody->transform()->localScale();
    bodyEulerZ = fishBody->transform()->localEulerZ();
    fishBody->Init();
    engine::Transform* tf = fishBody->transform();
    tf->SetParent(transform(), false);
    tf->SetLocalPosition({0, 0, 0});
    tf->SetLocalEulerZ(90);
    tf->SetLocalScale({1, 1, 1});
    go->SetActive(true);
    fishBody->UpdateParticleScale();
    Utils::SetLayer(go, TRAIL_LAYER);
    SetColliderActive(false);
}

void Trail::SetColliderActive(bool isActive) {
    FishBody* fishBody = body.get();
    if (!fishBody) return;
    // A copy: turning colliders on or off must not change the list being walked.
    std::vector<engine::Collider2D*> colliders = fishBody->Colliders();
    for (auto* c : colliders) c->SetEnabled(isActive);
    if (auto* own = fishBody->GetComponent<engine::Collider2D>()) own->SetEnabled(true);
}

void Trail::ReturnToPool() {
    FishBody* fishBody = body.get();
    if (!fishBody) {
        if (IsDestroyed) ++ignoredReturns;
        return;
    }
    IsDestroyed = true;
    engine::GameObject* go = fishBody->gameObject();
    go->layer = bodyLayer;
    SetColliderActive(true);
    // An eat wave still running must not swell the body in its next owner.
    engine::Tween::Kill(fishBody->transform());
    fishBody->transform()->SetLocalScale(bodyScale);
    fishBody->transform()->SetLocalEulerZ(bodyEulerZ);
    fishBody->ReturnToPool();
    fishBody->SetOnScreen(true); // the next owner may be an ordinary fish
    body.Reset();
    owner.Reset();
    gameObject()->SetActive(false);
}

void Trail::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isHead) return;
    if (ISnakePlayer* snake = Owner()) snake->OnMouthCollider2D(other);
}
