/*
 * Drives the visible body of a fish, from animation and hat to trail, sorting and particles. State
 * requests go through SetState to either a skeletal animation or the Animator of the current
 * level. SetLevel picks that Animator and then moves hat and trail onto it, so both hang on
 * whichever controller is active. Contacts of the body and its mouth are passed on as events.
 * Bodies are pooled: ReturnToPool sets isDestroy, which silences state changes and body contacts
 * until Init clears it for the next use.
 */
#include "match/fish/view/FishBody.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>

#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/physics/Physics2D.h"
#include "framework/Utils/Pool.h"
#include "match/app/GameService.h"
#include "match/fish/view/DontOverrideSortOrder.h"
#include "match/fish/view/FishHatParent.h"
#include "match/fish/view/FishRenderer.h"
#include "match/fish/view/FishTrailParent.h"
#include "match/fish/view/Mouth.h"

using engine::Animator;
using engine::GameObject;
using engine::ParticleSystem;
using engine::SpriteRenderer;
using engine::Transform;

namespace {
const char* const SwimFastLayer = "SwimFast";
const char* const RushMouthClip = "fish_01_open_mouth_loop";
const char* const EatClip = "fish_open_mouth";

// Asked for every sprite and particle system of a body a snake takes: no copies of the names.
bool NameContains(std::string_view name, std::string_view part, bool ignoreCase = false) {
    if (!ignoreCase) return name.find(part) != std::string_view::npos;
    // Needed for an empty name: std::search would return the end there and report that an empty
    // part is not contained.
    if (part.empty()) return true;
    // The characters are taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    auto same = [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); };
    return std::search(name.begin(), name.end(), part.begin(), part.end(), same) != name.end();
}

void ShowIfPresent(engine::Ref<GameObject>& go, bool show) {
    // Skips the call when the object already has the wanted state, so repeated requests do not
    // toggle anything.
    if (go && go->activeSelf() != show) go->SetActive(show);
}

void HideChild(GameObject* parent, const std::string& childName) {
    if (!parent) return;
    if (Transform* t = parent->transform()->Find(childName)) t->gameObject()->SetActive(false);
}
} // namespace

std::string FishBody::getHatPrefabByLevel(const HatAsset* hatAsset, int level) {
    if (!hatAsset) return "";
    if (!hatAsset->hatLevels.empty()) {
        int last = static_cast<int>(hatAsset->hatLevels.size()) - 1;
        // The level is clamped into the list: with three entries, level 5 uses the last and level
        // -1 the first. An asset without levels uses its single Hat at any level, and no asset
        // gives an empty name.
        return hatAsset->hatLevels[static_cast<size_t>(std::clamp(level, 0, last))];
    }
    return hatAsset->Hat;
}

void FishBody::UpdateFishRenderer(FishRenderer* renderer) { fishRenderer.Reset(renderer); }

GameObject* FishBody::ControllerObject() const { return animator ? animator->gameObject() : nullptr; }

void FishBody::Init() {
    SetOnScreen(true);
    for (auto& s : spriteRenderers) {
        if (!s) continue;
        // A hit flash still running from the last use would go on changing the colour after the
        // reset to white.
        engine::Tween::Kill(s.get());
        s->SetColor(engine::Color::white());
    }
    // Cleared before the reset state, so a body back from the pool really starts Idle.
    isDestroy = false;
    SetState(FishState::Idle, true);
    // Sets only the number. The Animator for a level is chosen in UpdateAnimatorByLevel, which
    // runs through SetLevel.
    level = 0;
    SetActiveAura(false);
    BindMouth();
    UpdateSortingOrderForOpenMounth();
    UpdateParticleScale();
    gameObject()->layer = 0; // "Default"
}

void FishBody::BindMouth() {
    // Unbinding first keeps at most one connection, so calling Init repeatedly does not deliver
    // each mouth contact several times.
    UnbindMouth();
    if (!mouth) return;
    // The handler holds a Ref that it tests before use, so a contact arriving after the body is
    // gone does nothing.
    engine::Ref<FishBody> self(this);
    mouthConnection = mouth->OnContactEnterEvent.Add([self](engine::Collider2D* other) {
        if (self) self->OnMouthContactEnterEvent.Invoke(other);
    });
    // Remembers which mouth holds the connection, so UnbindMouth removes it from the right one
    // even if mouth is reassigned in between.
    boundMouth = mouth;
}

void FishBody::UnbindMouth() {
    if (boundMouth && mouthConnection) boundMouth->OnContactEnterEvent.Remove(mouthConnection);
    mouthConnection = 0;
    boundMouth.Reset();
}

void FishBody::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isDestroy) OnContactEnterEvent.Invoke(other);
}

void FishBody::OnTriggerExit2D(engine::Collider2D* other) {
    if (!isDestroy) OnContactExitEvent.Invoke(other);
}

// ---- states -------------------------------------------------------------------------------

void FishBody::SetState(FishState state, bool force) {
    if (isDestroy) return;
    // A repeated request is dropped so that the animation is not restarted on each call; force
    // replays it, as Init does for Idle.
    if (state == curState && !force) return;
    curState = state;
    if (isSpine()) SetSkeletalState(state);
    else SetControllerState(state);
}

void FishBody::SetSkeletalState(FishState state) {
    // All three effects are hidden first, and the row then shows at most one, so no effect of the
    // previous state is left over.
    ShowIfPresent(EffectWaveSlow, false);
    ShowIfPresent(EffectWaveFast, false);
    ShowIfPresent(EffectSlash, false);
    struct Row {
        const char* animation;
        bool loop;
        engine::Ref<GameObject>* effect;
    };
    // Idle is also the fallback for a value outside the enum. Dead and Eat do not loop; the
    // movement states do.
    Row row{"Idle", true, nullptr};
    switch (state) {
    case FishState::Idle: row = {"Idle", true, nullptr}; break;
    case FishState::Move: row = {"Swim", true, &EffectWaveSlow}; break;
    case FishState::Rush: row = {"Swim_fast", true, &EffectWaveFast}; break;
    case FishState::Dead: row = {"Get_Hit", false, &EffectSlash}; break;
    case FishState::Eat: row = {"Bite", false, nullptr}; break;
    }
    skeletonAnim->SetAnimation(0, row.animation, row.loop);
    if (row.effect) ShowIfPresent(*row.effect, true);
}

// The animator must be set, which the caller checks. A controller without the fast swim layer is
// left alone.
void FishBody::SetSwimFastWeight(float weight) {
    int layer = animator->GetLayerIndex(SwimFastLayer);
    if (layer >= 0) animator->SetLayerWeight(layer, weight);
}

void FishBody::SetControllerState(FishState state) {
    if (!animator) {
        engine::Debug::LogError("Can't found animator of " + gameObject()->name);
        // Falls back to an Animator among the children, inactive ones included, and keeps it for
        // later calls. Without one, the state is stored in curState but nothing is played.
        animator.Reset(GetComponentInChildren<Animator>(true));
        if (!animator) return;
    }
    int swimFast = animator->GetLayerIndex(SwimFastLayer);
    // The layer set to full weight while rushing must be lowered on leaving, or its open-mouth
    // loop would stay over the new state.
    if (state != FishState::Rush && swimFast >= 0 && animator->GetLayerWeight(swimFast) > 0)
        animator->SetLayerWeight(swimFast, 0);
    // A bite plays over the current movement, so isRushing and the trail stay as they were.
    if (state != FishState::Eat) {
        animator->SetBool("isRushing", state == FishState::Rush);
        TrySetTrailEmit(state);
    }
    switch (state) {
    case FishState::Idle: animator->SetTrigger("IsIdle"); break;
    case FishState::Move: animator->SetTrigger("IsMove"); break;
    case FishState::Rush:
        animator->SetTrigger("IsRush");
        // Only on entering the rush: at full weight the mouth loop is already running, and a
        // forced repeat must not start it over.
        if (swimFast >= 0 && animator->GetLayerWeight(swimFast) < 1) {
            animator->Play(RushMouthClip, swimFast, 0);
            animator->SetLayerWeight(swimFast, 1);
        }
        break;
    case FishState::Dead: {
        animator->SetTrigger("IsDead");
        Pool* pool = PoolManager::GetPoolByName("BittenEffect");
        GameObject* bitten = pool ? pool->GetPooledObject(false) : nullptr;
        if (bitten) {
            // Placed and scaled before it is activated, so the effect does not show for a moment
            // where it was last used. A missing pool or object just means no effect.
            bitten->transform()->SetPosition(transform()->position());
            if (fishRenderer) bitten->transform()->SetLocalScale(fishRenderer->transform()->localScale());
            bitten->SetActive(true);
        }
        break;
    }
    case FishState::Eat: animator->Play(EatClip); break;
    }
}

FishTrailParent* FishBody::TrailParentOf(Animator* controller, bool destroyChildWhenAdded) {
    if (!controller) return nullptr;
    auto* tp = controller->GetComponent<FishTrailParent>();
    // The component is added on demand. destroyChildWhenAdded therefore matters only on the first
    // call for a controller; later calls return the existing component untouched.
    if (!tp) {
        tp = controller->gameObject()->AddComponent<FishTrailParent>();
        tp->InitTrail(destroyChildWhenAdded);
    }
    return tp;
}

void FishBody::TrySetTrailEmit(FishState state) {
    // Dead and Eat leave the emission as it is; Idle and Move switch it off and Rush switches it
    // on.
    if (state != FishState::Idle && state != FishState::Move && state != FishState::Rush) return;
    FishTrailParent* tp = TrailParentOf(animator.get(), false);
    if (!tp || !tp->trailParent) return;
    for (auto* ps : tp->trailParent->GetComponentsInChildren<ParticleSystem>(true))
        ps->emission.enabled = state == FishState::Rush;
}

// ---- visual level -------------------------------------------------------------------------

void FishBody::SetLevel(int newLevel) {
    level = newLevel;
    UpdateAnimatorByLevel();
}

void FishBody::UpdateAnimatorByLevel() {
    // Without per-level animators there is nothing to choose, and the animator already set stays
    // in use.
    if (animatorByLevels.empty() || level < 0) return;
    int index = level;
    bool flowExists = GameService::IsInstanceValid() || engine::FindObjectOfType<GameService>(true);
    // With this setting each level shows the animator one step higher. With three animators, level
    // 2 becomes index 3, which is past the end: the last animator is used and the aura marks the
    // surplus. Without the setting, that first happens at level 3.
    if (flowExists && GameService::Instance()->FishStartLv2()) ++index;
    int count = static_cast<int>(animatorByLevels.size());
    if (index >= count) {
        SetActiveAura(true);
        index = count - 1;
    } else {
        SetActiveAura(false);
    }
    animator = animatorByLevels[static_cast<size_t>(index)];
    if (animator) {
        animator->Rebind();
        SetSwimFastWeight(0);
        UpdateSortingOrder(10);
    }
    for (int i = 0; i < count; ++i) {
        auto& a = animatorByLevels[static_cast<size_t>(i)];
        // Exactly the chosen controller stays active; objects already in the right state are not
        // touched.
        if (a && a->gameObject()->activeSelf() != (i == index)) a->gameObject()->SetActive(i == index);
    }
    // If the hat template is the same at the new level, the existing hat only moves to the new
    // controller. Otherwise it is built anew from the remembered asset.
    if (getHatPrefabByLevel(currentHatAsset ? &*currentHatAsset : nullptr, level) == currentHatPrefab) UpdateHat();
    else InitHat(currentHatAsset ? &*currentHatAsset : nullptr);
    UpdateTrailByLevel();
}

void FishBody::SetActiveGlow(bool active) {
    GameObject* controller = ControllerObject();
    if (!controller) return;
    if (Transform* glow = controller->transform()->Find("Fish_GLow")) glow->gameObject()->SetActive(active);
}

void FishBody::SetActiveAura(bool active) { ShowIfPresent(auraEffect, active); }

// ---- hat ----------------------------------------------------------------------------------

GameObject* FishBody::InitHat(const HatAsset* hatAsset) {
    // Copied first: the caller may hand in our own remembered asset.
    std::optional<HatAsset> asset;
    if (hatAsset) asset = *hatAsset;
    currentHatAsset = asset;
    // Stays empty if creation fails below. The next level change then finds a differing name and
    // tries again.
    currentHatPrefab.clear();
    DestroyHat();
    if (!currentHatAsset || !CrownParent) return nullptr;
    std::string templ = getHatPrefabByLevel(&*currentHatAsset, level);
    GameObject* hat = engine::HasTemplate(templ) ? engine::Instantiate(templ, CrownParent->transform()) : nullptr;
    if (!hat) {
        engine::Debug::LogWarning("[FishBody] hat template is not registered: '" + templ + "'");
        return nullptr;
    }
    currentHatPrefab = templ;
    hatGo.Reset(hat);
    // Draws the hat over the body, whose sprites get 9 to 11 with the base order of 10.
    for (auto* s : hat->GetComponentsInChildren<SpriteRenderer>(true)) s->sortingOrder = 15;
    UpdateHat();
    return hat;
}

void FishBody::UpdateHat() {
    if (!hatGo) return;
    Transform* anchor = CrownParent ? CrownParent->transform() : nullptr;
    // A controller with its own hat anchor takes precedence over the common CrownParent, so the
    // hat sits where that level's body wants it.
    if (GameObject* controller = ControllerObject())
        if (auto* hp = controller->GetComponent<FishHatParent>(); hp && hp->parentHat)
            anchor = hp->parentHat->transform();
    if (!anchor) return;
    Transform* t = hatGo->transform();
    // The hat takes on the anchor's space, and its own offset, scale and rotation are reset, so
    // its place depends on the anchor alone.
    t->SetParent(anchor, false);
    t->SetLocalScale({1, 1, 1});
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalEulerZ(0);
}

void FishBody::DestroyHat() {
    // Destroyed at once, so the old hat is no longer in the hierarchy when InitHat creates the
    // next one.
    if (hatGo) engine::DestroyImmediate(hatGo.get());
    hatGo.Reset();
}

// ---- trail --------------------------------------------------------------------------------

GameObject* FishBody::InitTrail(const HatAsset* trailAsset) {
    // For a trail asset the Hat field holds the name of the trail template.
    if (!trailAsset || trailAsset->Hat.empty()) return nullptr;
    try {
        FishTrailParent* tp = TrailParentOf(animator.get(), true);
        if (!tp || !tp->trailParent) return nullptr;
        // Old children go before the new trail is created, so a template that is not registered
        // leaves the body without a trail.
        tp->DestroyAllChild();
        GameObject* trail = engine::HasTemplate(trailAsset->Hat)
                                ? engine::Instantiate(trailAsset->Hat, tp->trailParent->transform())
                                : nullptr;
        if (!trail) {
            engine::Debug::LogWarning("[FishBody] trail template is not registered: '" + trailAsset->Hat + "'");
            return nullptr;
        }
        trail->transform()->SetLocalPosition(trailAsset->trailLocalPos);
        trail->transform()->SetLocalEulerZ(0);
        currentTrail.Reset(trail);
        // A new trail follows the body's current state.
        for (auto* ps : trail->GetComponentsInChildren<ParticleSystem>(true))
            ps->emission.enabled = curState == FishState::Rush;
        return trail;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[FishBody] InitTrail: ") + e.what());
        return nullptr;
    }
}

void FishBody::DestroyTrail() {
    if (!currentTrail) return;
    if (animator)
        if (auto* tp = animator->GetComponent<FishTrailParent>(); tp && tp->trailParent) tp->DestroyAllChild();
    // DestroyAllChild may have taken the trail with it, which empties the Ref. If the trail hung
    // elsewhere, or there was no parent to clear, it is destroyed here.
    if (currentTrail) engine::DestroyImmediate(currentTrail.get());
    currentTrail.Reset();
}

void FishBody::UpdateTrailByLevel() {
    if (!currentTrail) return;
    try {
        FishTrailParent* tp = TrailParentOf(animator.get(), true);
        if (!tp || !tp->trailParent) return;
        Transform* anchor = tp->trailParent->transform();
        // Worked on as a separate list, because destroying children changes the parent's own.
        auto children = anchor->children();
        for (auto* child : children)
            if (child->gameObject() != currentTrail.get()) engine::DestroyImmediate(child->gameObject());
        Transform* t = currentTrail->transform();
        // The offset that InitTrail took from the asset is saved and set again under the new
        // parent, so it survives a change of level.
        engine::Vector3 local = t->localPosition();
        t->SetParent(anchor, false);
        t->SetLocalPosition(local);
        t->SetLocalEulerZ(0);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[FishBody] UpdateTrailByLevel: ") + e.what());
    }
}

// ---- sorting, particles, colours ----------------------------------------------------------

void FishBody::UpdateSortingOrder(int order) {
    if (dontUpdateSortingOrder) return;
    GameObject* controller = ControllerObject();
    if (!controller) return;
    const SortingPlan& plan = sortingPlan_;
    // The sprite list is reused until the controller, its hierarchy or the hat changes. The plan
    // holds plain pointers, so this check must come before they are used.
    if (plan.controller != controller || plan.stamp != controller->transform()->subtreeShapeStamp() ||
        plan.hat != hatGo.get())
        PlanSorting(controller);
    // With order 10, the first body sprite gets 10, the other body sprites 9 and the open mouth
    // 11.
    for (auto& [s, offset] : sortingPlan_.sprites) s->sortingOrder = order + offset;
}

void FishBody::PlanSorting(GameObject* controller) {
    SortingPlan& plan = sortingPlan_;
    plan.controller = controller;
    plan.stamp = controller->transform()->subtreeShapeStamp();
    plan.hat = hatGo.get();
    plan.sprites.clear();
    bool first = true;
    for (auto* s : controller->GetComponentsInChildren<SpriteRenderer>(true)) {
        Transform* parent = s->transform()->parent();
        // Sprites directly under the hat keep the order that InitHat gave them.
        if (hatGo && parent && parent->gameObject() == hatGo.get()) continue;
        if (s->GetComponent<DontOverrideSortOrder>()) continue;
        if (NameContains(s->gameObject()->name, "openmouth")) {
            plan.sprites.emplace_back(s, 1);
            continue;
        }
        plan.sprites.emplace_back(s, first ? 0 : -1);
        first = false;
    }
}

void FishBody::UpdateSortingOrderForOpenMounth() {
    GameObject* controller = ControllerObject();
    if (!controller) return;
    // Uses 11, the same result as the plan's offset of 1 on the base order of 10.
    for (auto* s : controller->GetComponentsInChildren<SpriteRenderer>(true))
        if (NameContains(s->gameObject()->name, "openmouth")) s->sortingOrder = 11;
}

const std::vector<ParticleSystem*>& FishBody::ParticleSystems() { return particles_.Of(gameObject()); }

const std::vector<engine::Collider2D*>& FishBody::Colliders() { return colliders_.Of(gameObject()); }

void FishBody::UpdateParticleScale() {
    if (!animator) return;
    for (auto* ps : ParticleSystems()) {
        ps->main.scalingMode = engine::ParticleSystemScalingMode::Hierarchy;
        auto* r = ps->renderer();
        if (r && NameContains(r->gameObject()->name, "Glow", true)) r->maxParticleSize = 1;
    }
}

void FishBody::SetOnScreen(bool onScreen) {
    if (onScreen_ == onScreen) return;
    onScreen_ = onScreen;
    for (auto& a : animatorByLevels)
        if (a) a->offScreen = !onScreen;
    // Set separately because the current animator need not be in animatorByLevels, for example
    // when SetControllerState found it among the children.
    if (animator) animator->offScreen = !onScreen;
    // Particles out of sight are dropped rather than frozen where they were.
    for (auto* ps : ParticleSystems()) {
        ps->offScreen = !onScreen;
        if (!onScreen) ps->Clear(false);
    }
    // An update by 0 applies the current pose without advancing time, so the body does not come
    // into view in an outdated one.
    if (Animator* a = animator.get(); onScreen && a && a->isActiveAndEnabled()) a->Update(0);
}

void FishBody::ResetRendererColor() {
    for (auto& s : spriteRenderers)
        if (s) s->SetColor(engine::Color::white());
}

void FishBody::ResetEffect() {
    if (isSpine()) {
        ShowIfPresent(EffectWaveSlow, false);
        ShowIfPresent(EffectWaveFast, false);
        ShowIfPresent(EffectSlash, false);
        return;
    }
    GameObject* controller = ControllerObject();
    HideChild(controller, "Effect_wave_slow");
    HideChild(controller, "Effect_wave_fast");
    HideChild(controller, "Effect_Slash");
}

void FishBody::DoHitBulletEffect() {
    // Filled once from the sprites active at the first hit, and only if the list was empty.
    if (spriteRenderers.empty())
        if (GameObject* controller = ControllerObject())
            for (auto* s : controller->GetComponentsInChildren<SpriteRenderer>(false)) spriteRenderers.emplace_back(s);
    for (auto& ref : spriteRenderers) {
        SpriteRenderer* s = ref.get();
        if (!s) continue;
        // A new hit replaces the running flash, so two tweens do not fight over the same colour.
        engine::Tween::Kill(s);
        // Six yoyo loops of 0.075 s make three swings to red and back, 0.45 s in all. White is
        // then set explicitly, in case the flash started from another colour.
        engine::Tween::ColorTo(s, engine::Color(1, 0, 0, 1), 0.075f)
            .SetLoops(6, engine::LoopType::Yoyo)
            .OnComplete([ref] {
                if (ref) ref->SetColor(engine::Color::white());
            });
    }
}

// ---- pool and screens ---------------------------------------------------------------------

void FishBody::ReturnToPool() {
    // Set first, so state requests and body contacts arriving during the rest of the clean-up are
    // dropped.
    isDestroy = true;
    // Subscribers to this event are lost here and have to subscribe again when the body is reused.
    OnContactEnterEvent.Clear();
    if (Transform* container = PoolManager::ObjectsContainerTransform()) transform()->SetParent(container, false);
    gameObject()->SetActive(false);
    UnbindMouth();
    ResetEffect();
}

void FishBody::SetHatUI() {
    GameObject* controller = ControllerObject();
    if (!controller) return;
    auto* hp = controller->GetComponent<FishHatParent>();
    if (!hp) {
        engine::Debug::Log("dont have hat ui");
        return;
    }
    if (!hp->parentHat) return;
    // The anchor keeps its place in the world but now hangs directly on the controller, so it no
    // longer follows the part it was attached to.
    hp->parentHat->transform()->SetParent(controller->transform(), true);
    if (currentTrail) {
        engine::Vector3 p = currentTrail->transform()->localPosition();
        p.x = -2.5f;
        currentTrail->transform()->SetLocalPosition(p);
    }
}
