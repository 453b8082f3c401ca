#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/config/AssetBase.h"
#include "engine/anim/Animation.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"
#include "match/fish/FishState.h"
#include "match/fish/view/SubtreeComponents.h"

namespace engine {
class Collider2D;
}
class FishRenderer;
class Mouth;
class FishTrailParent;

// The picture of one fish: a pooled body that plays the fish's state, wears its hat and trail,
// swaps its look by visual level and flashes when hit. A body is either skeletal (`skeletonAnim`
// set) or has one keyframe controller per visual level (`animatorByLevels`). It is lent to one view
// at a time; screens and the preview make their own copies and call it directly.
class FishBody : public engine::Component {
public:
    // Contacts of the body's own trigger; ignored from the return to the pool until the next Init.
    engine::Event<engine::Collider2D*> OnContactEnterEvent;
    engine::Event<engine::Collider2D*> OnContactExitEvent;
    // Contacts of the mouth, relayed from `mouth`.
    engine::Event<engine::Collider2D*> OnMouthContactEnterEvent;

    engine::Ref<engine::GameObject> CrownParent; // default hat anchor
    engine::Ref<Mouth> mouth;
    engine::Ref<FishRenderer> fishRenderer;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::Animator>> animatorByLevels;
    engine::Ref<engine::GameObject> auraEffect;
    bool dontUpdateSortingOrder = false;
    engine::Ref<engine::SkeletonAnimation> skeletonAnim;
    engine::Ref<engine::GameObject> EffectWaveSlow, EffectWaveFast, EffectSlash;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers; // hit-flash sprites, filled on first hit

    FishRenderer* GetFishRenderer() const { return fishRenderer.get(); }
    bool isSpine() const { return static_cast<bool>(skeletonAnim); }
    int Level() const { return level; }
    FishState CurState() const { return curState; }
    bool IsReturned() const { return isDestroy; }

    // Fresh start for a new owner: white sprites, Idle (forced), level 0, aura off, mouth relay
    // bound once, open-mouth sprites at order 11, particle scaling, layer "Default".
    void Init();
    // Plays the state's animation; a repeat is ignored unless forced, and so is everything while
    // the body is back in its pool.
    void SetState(FishState state, bool force = false);
    void SetLevel(int level);
    void UpdateAnimatorByLevel();
    void SetActiveGlow(bool active);
    void SetActiveAura(bool active);
    // Puts on the hat for the current level; null without an asset, a template or an anchor.
    engine::GameObject* InitHat(const HatAsset* hatAsset);
    void DestroyHat();
    // Hangs the trail under the current look's trail anchor; null when it cannot.
    engine::GameObject* InitTrail(const HatAsset* trailAsset);
    void DestroyTrail();
    void UpdateTrailByLevel();
    void UpdateSortingOrder(int order);
    void UpdateSortingOrderForOpenMounth();
    void UpdateParticleScale();
    // Every collider on the body and below it, hidden ones too, in GetComponentsInChildren order.
    const std::vector<engine::Collider2D*>& Colliders();
    // Off screen (a snake segment out of the camera's reach) the body writes no animated pose and runs no
    // particles; back on screen it shows the pose of the moment. Init puts it back on screen.
    void SetOnScreen(bool onScreen);
    bool IsOnScreen() const { return onScreen_; }
    void ResetRendererColor();
    void ResetEffect();
    // Back to the pool: contacts and states are ignored until the next Init.
    void ReturnToPool();
    // Lays the hat and trail out for a body shown on a screen.
    void SetHatUI();
    void UpdateFishRenderer(FishRenderer* renderer);
    engine::Animator* GetAnimator() const { return animator.get(); }
    Mouth* GetMouth() const { return mouth.get(); }
    engine::Transform* GetCrownParent() const { return CrownParent ? CrownParent->transform() : nullptr; }
    engine::SkeletonAnimation* GetSkeletonAnimation() const { return skeletonAnim.get(); }
    engine::GameObject* GetHat() const { return hatGo.get(); }
    engine::GameObject* GetTrail() const { return currentTrail.get(); }
    // Red flash of a hit.
    virtual void DoHitBulletEffect();

    // Hat template for `level`: the level's entry of `hatLevels` (the last past the end), else `Hat`.
    static std::string getHatPrefabByLevel(const HatAsset* hatAsset, int level);

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    void SetSkeletalState(FishState state);
    void SetControllerState(FishState state);
    void TrySetTrailEmit(FishState state);
    FishTrailParent* TrailParentOf(engine::Animator* controller, bool destroyChildWhenAdded);
    void UpdateHat();
    void BindMouth();
    void UnbindMouth();
    void SetSwimFastWeight(float weight);
    engine::GameObject* ControllerObject() const;

    engine::Ref<engine::GameObject> hatGo;
    FishState curState = FishState::Idle;
    bool isDestroy = false;
    int level = 0;
    engine::Ref<engine::GameObject> currentTrail;
    std::optional<HatAsset> currentHatAsset;
    std::string currentHatPrefab;
    int mouthConnection = 0;
    engine::Ref<Mouth> boundMouth;
    bool onScreen_ = true;
    // The sprites UpdateSortingOrder walks, each with its offset from the order, as last walked: the
    // same while the controller's tree (its shape stamp: hidden sprites are walked too) and the hat are
    // (a snake re-sorts every segment each time its points change).
    struct SortingPlan {
        const engine::GameObject* controller = nullptr;
        uint64_t stamp = 0;
        const engine::GameObject* hat = nullptr;
        std::vector<std::pair<engine::SpriteRenderer*, int>> sprites;
    } sortingPlan_;
    void PlanSorting(engine::GameObject* controller);
    // The particle systems and colliders under the body, hidden ones too, as last found: a body
    // handed from pool to segment and back keeps its parts (a snake takes one per segment).
    SubtreeComponents<engine::ParticleSystem> particles_;
    SubtreeComponents<engine::Collider2D> colliders_;
    const std::vector<engine::ParticleSystem*>& ParticleSystems();
};
