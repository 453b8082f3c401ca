/*
 * Runs the idle-and-rush cycle of a fish body shown on a screen and adjusts the particle effects
 * below it. StartOn puts one UIFishAnimation on the body; its Init binds the target, winds the
 * timer and sorts the effects, and Update then sets the body's state. ShopPrefabCustomItemView is
 * a separate step that changes single particle objects by their flags.
 */
#include "match/fish/view/UIFishAnimation.h"

#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "match/fish/view/DontOverrideSortOrder.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/ShopPrefabCustomItemView.h"

using namespace engine;

void UIFishAnimation::Init(FishBody* fishBody) {
    target.Reset(fishBody);
    timer = rushDuration + interval;
    UpdateSorting();
}

void UIFishAnimation::UpdateSorting() {
    FishBody* body = target.get();
    if (!body) return;
    for (ParticleSystem* ps : body->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
        // A part with setScaleModeLocal needs its Init after this, or its Local mode is
        // overwritten.
        ps->main.scalingMode = ParticleSystemScalingMode::Hierarchy;
        if (ps->gameObject()->GetComponent<DontOverrideSortOrder>()) continue;
        if (auto* r = ps->gameObject()->GetComponent<ParticleSystemRenderer>()) r->sortingOrder = 5;
    }
}

void UIFishAnimation::Update() {
    FishBody* body = target.get();
    if (!body) return;
    // With the defaults the timer runs from 7 down: idle above 2, rush from 2 to 0, then a new
    // cycle in the next frame.
    if (timer <= 0) timer = rushDuration + interval;
    timer -= Time::deltaTime();
    body->SetState(timer <= rushDuration ? FishState::Rush : FishState::Idle);
}

UIFishAnimation* UIFishAnimation::StartOn(FishBody* body) {
    if (!body) return nullptr;
    auto* anim = body->gameObject()->GetComponent<UIFishAnimation>();
    if (!anim) anim = body->gameObject()->AddComponent<UIFishAnimation>();
    anim->Init(body);
    return anim;
}

void ShopPrefabCustomItemView::Init() {
    if (disableParticleRenderer)
        if (auto* r = gameObject()->GetComponent<ParticleSystemRenderer>()) r->SetEnabled(false);
    if (setScaleModeLocal)
        if (auto* ps = gameObject()->GetComponent<ParticleSystem>())
            ps->main.scalingMode = ParticleSystemScalingMode::Local;
}

void ShopPrefabCustomItemView::InitAllUnder(GameObject* root, bool activeOnly) {
    if (!root) return;
    for (auto* view : root->GetComponentsInChildren<ShopPrefabCustomItemView>(!activeOnly)) view->Init();
}
