#pragma once
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

/*
 * What the bots see of the arena: one look at every collider on the layers bots scan (fish, the
 * player, pick-ups), taken at a scan, right after a physics step, and shared by every bot's scans
 * for the next few frames (a twentieth of a second). A scan answers as a circle query does (nearest
 * first, ties by creation order), against the bounds the colliders had at the look: bots see each
 * other where they were up to a few frames ago, and a fish or pick-up come since only at the next
 * look; one gone or switched off since is never seen.
 *
 * Owned by the bot manager, so a look never outlives its match.
 */
class BotSight {
public:
    // The layers a look takes in.
    static int LookMask();
    // Up to `size` colliders on `mask` (within LookMask) whose bounds the circle touches, nearest
    // first; the same contract as Physics2D::OverlapCircleNonAlloc.
    int Overlap(engine::Vector2 centre, float radius, engine::Collider2D** results, int size, int mask);
    // Looks taken so far.
    int looks() const { return looks_; }
    // The next scan looks again (after a change the scans must see at once).
    void Renew() { renew_ = true; }

private:
    struct Seen {
        engine::Ref<engine::Collider2D> collider;
        engine::Vector2 min, max;
        int layerBit = 0;
    };
    bool Stale() const;
    void Look();

    double lookTime_ = 0;
    int looks_ = 0;
    bool renew_ = true;
    std::vector<Seen> seen_;
    std::vector<engine::ColliderBounds> bounds_;
    std::vector<std::pair<float, engine::Collider2D*>> hits_;
};
