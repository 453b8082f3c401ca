#include "match/bots/BotSight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using engine::Collider2D;
using engine::Vector2;

namespace {
// Wider than any arena: a look takes in every collider on its layers.
constexpr float kLookReach = 1e4f;
// A look serves the scans of this long, in game seconds, and is renewed at the first frame with a
// physics step after it; without steps (a slowed clock) at most this long.
constexpr double kLookEvery = 0.05;
constexpr double kLookAtMost = 0.1;
} // namespace

int BotSight::LookMask() {
    static const int mask = engine::LayerMask::GetMask("Fish", "Player", "Collectable");
    return mask;
}

bool BotSight::Stale() const {
    if (renew_) return true;
    double age = engine::Time::timeAsDouble() - lookTime_;
    if (age < 0) return true; // a clock set back (a new run)
    // A new look waits for a frame the physics stepped in, whose sync it shares, unless the old one
    // has grown too old for that.
    bool stepped = engine::Physics2D::lastStepStats().frame == engine::Time::frameCount();
    return age >= (stepped ? kLookEvery : kLookAtMost);
}

void BotSight::Look() {
    ++looks_;
    renew_ = false;
    lookTime_ = engine::Time::timeAsDouble();
    // Right after this frame's physics step the world is as synced as a look needs: pushing the
    // moves made since (most of a frame's sync) would cost more than all the bots' scans.
    bool stepped = engine::Physics2D::lastStepStats().frame == engine::Time::frameCount();
    bool sync = engine::Physics2D::autoSyncTransforms;
    if (stepped) engine::Physics2D::autoSyncTransforms = false;
    engine::Physics2D::BoundsInArea({-kLookReach, -kLookReach}, {kLookReach, kLookReach}, bounds_, LookMask());
    engine::Physics2D::autoSyncTransforms = sync;
    seen_.clear();
    for (const engine::ColliderBounds& b : bounds_)
        seen_.push_back({engine::Ref<Collider2D>(b.collider), b.min, b.max, 1 << b.collider->gameObject()->layer});
    bounds_.clear();
}

int BotSight::Overlap(Vector2 centre, float radius, Collider2D** results, int size, int mask) {
    if (!results || size <= 0) return 0;
    if (Stale()) Look();
    hits_.clear();
    const float r2 = radius * radius;
    for (const Seen& s : seen_) {
        if ((s.layerBit & mask) == 0) continue;
        // The nearest point of the bounds to the centre.
        float dx = std::max({s.min.x - centre.x, 0.f, centre.x - s.max.x});
        float dy = std::max({s.min.y - centre.y, 0.f, centre.y - s.max.y});
        if (dx * dx + dy * dy >= r2) continue;
        // Gone or switched off since the look: a query now would not find it either.
        Collider2D* c = s.collider.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        hits_.push_back({(Vector2(c->transform()->position()) - centre).sqrMagnitude(), c});
    }
    auto nearer = [](const std::pair<float, Collider2D*>& x, const std::pair<float, Collider2D*>& y) {
        return x.first != y.first ? x.first < y.first : x.second->GetInstanceID() < y.second->GetInstanceID();
    };
    int n = static_cast<int>(hits_.size());
    if (n > size) {
        std::partial_sort(hits_.begin(), hits_.begin() + size, hits_.end(), nearer);
        n = size;
    } else {
        std::sort(hits_.begin(), hits_.end(), nearer);
    }
    for (int i = 0; i < n; ++i) results[i] = hits_[static_cast<size_t>(i)].second;
    return n;
}
