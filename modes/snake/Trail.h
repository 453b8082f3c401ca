#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

class FishBehavior;
class FishBody;
class ISnakePlayer;

/*
 * One entry of a snake's segment list: the head (part of the snake's own object) or a body segment
 * from the pool "SnakeTrail" showing a pooled copy of the fish's body. A segment is returned once:
 * the return hands the body back as it came (layer, scale, colliders, no tweens) and forgets body and
 * owner, so it can never be moved or returned again on behalf of a snake it left.
 */
class Trail : public engine::Component {
public:
    static constexpr const char* TRAIL_LAYER = "Trail";

    bool isHead = false;
    bool IsDestroyed = false;
    engine::Event<Trail*> OnDestroyed; // listened to by the list; raised by nothing
    // Returns of a segment already returned (ignored); a measuring tool reads it.
    static inline int ignoredReturns = 0;

    FishBody* Body() const;
    ISnakePlayer* Owner() const;
    FishBehavior* OwnerFish() const { return owner.get(); }
    void SetOwner(FishBehavior* snakeFish) { owner.Reset(snakeFish); }
    bool IsActiveRenderer() const { return false; }
    void SetActiveRenderer(bool) {}

    // Takes `fishBody` for `snake`: under this segment at rotation 90, scale one, active, on layer
    // "Trail", only its own collider left on.
    void InitBody(FishBody* fishBody, FishBehavior* snake);
    // Every collider of the body and its children on or off; the body's own collider stays on.
    void SetColliderActive(bool isActive);
    // The body back to its pool as it came, this segment back to "SnakeTrail"; a second call does nothing.
    void ReturnToPool();

    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    engine::Ref<FishBody> body;
    engine::Ref<FishBehavior> owner;
    // What the body had before this segment took it.
    int bodyLayer = 0;
    engine::Vector3 bodyScale{1, 1, 1};
    float bodyEulerZ = 0;
};
