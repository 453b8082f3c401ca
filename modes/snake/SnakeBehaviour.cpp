/*
 * Holds the rules of a snake, written against ISnakePlayer so that different controllers can share
 * them. Points drive the length: CheckTrailChanged turns them into a target, and UpdateTrails
 * grows towards it through AddTrail, one segment a frame. Length is lost elsewhere, by rushing in
 * BComsumeEnergy, by a bite that ends in Cut, or by death in BKilled; the last two turn segments
 * into sushi through SpawnSushi, which also returns the segment to its pool. Entry 0 of the list
 * is the head, and its place must be kept.
 */
#include "modes/snake/SnakeBehaviour.h"

#include <algorithm>
#include <string>

#include "data/config/GameConfigManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/Mouth.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/pickups/Collectable.h"
#include "modes/snake/BonusSushi.h"
#include "modes/snake/GameplaySnakeConfig.h"
#include "modes/snake/ISnakePlayer.h"
#include "modes/snake/Trail.h"
#include "modes/snake/TrailMovement.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// Swell size, the time for each half of a swell, and the delay between neighbours. As 0.12 is less
// than 0.15, the next body starts to swell before the last one is at full size.
constexpr float kSwell = 1.35f, kSwellTime = 0.15f, kSwellStep = 0.12f;

// Tries a pool named after the fish id first, then the one named in the fish's asset. Null when
// there is no config, no asset or no such pool, which AddTrail reports.
Pool* BodyPool(const FishBehavior& fish) {
    const std::string& id = fish.Data.FishData.Id;
    if (Pool* pool = PoolManager::GetPoolByName(id + "Body")) return pool;
    GameConfigManager* config = GameConfigManager::Instance();
    const FishAsset* asset = config ? config->FishAssetsConfig.FindFishAssetById(id) : nullptr;
    if (!asset) return nullptr;
    engine::Debug::Log("[FishRenderer] CreateBody with name: '" + asset->Body + "'");
    return PoolManager::GetPoolByName(asset->Body);
}
} // namespace

// Counts in segments above the rush minimum: 250 points give (250 - 50) / 100 = 2, 50 give 0, and
// fewer give a negative value.
float SnakeBehaviour::Energy(const FishBehavior& fish) {
    return (fish.ScalePoint() - GameplaySnakeConfig::MinPointRush) / GameplaySnakeConfig::PointPerSnake;
}

// Looks the circle up while the cached reference is empty, so a call made before the fish has a
// body returns null and a later call tries again.
engine::CircleCollider2D* SnakeBehaviour::FindCheckCollider(ISnakePlayer& snake) {
    SnakeFields& f = snake.Snake();
    if (!f._checkCollider)
        if (FishBody* body = snake.Owner()->GetFishBody())
            f._checkCollider.Reset(body->gameObject()->GetComponent<engine::CircleCollider2D>());
    return f._checkCollider.get();
}

int SnakeBehaviour::TrailCountOf(ISnakePlayer& snake) {
    ::TrailMovement* list = snake.TrailMovement();
    return list ? list->TrailCount() : 0;
}

int SnakeBehaviour::TrailMask() {
    // The mask is looked up by name on first use and then kept.
    if (!initLayer) {
        layer = engine::LayerMask::GetMask(TRAIL_LAYER);
        initLayer = true;
    }
    return layer;
}

void SnakeBehaviour::SnakeInit(ISnakePlayer& fishBehavior, TrailMovement* trailMovement, bool) {
    FishBehavior* fish = fishBehavior.Owner();
    if (FishBody* body = fish->GetFishBody())
        if (Mouth* mouth = body->GetMouth()) {
            int headLayer = engine::LayerMask::NameToLayer(TRAIL_HEAD_LAYER);
            // The old layer is saved only when the mouth is not on the head layer yet. Without the
            // test a second init would save the head layer itself and lose the original.
            if (mouth->gameObject()->layer != headLayer) fishBehavior.Snake().mouthLayer = mouth->gameObject()->layer;
            Utils::SetLayer(mouth->gameObject(), TRAIL_HEAD_LAYER);
        }
    if (trailMovement)
        if (Trail* head = trailMovement->head.get()) head->SetOwner(fish);
}

// Joins a body from the fish's pool to a segment from "SnakeTrail" and puts it in the list. Null
// means that nothing was added: no list, the list at its cap, or a pool that is missing or gave
// nothing.
Trail* SnakeBehaviour::AddTrail(ISnakePlayer& fishBehavior, TrailMovement* trailMovement, bool force) {
    FishBehavior* fish = fishBehavior.Owner();
    if (!trailMovement || trailMovement->TrailCount() >= GameplaySnakeConfig::MaxTrailCount) return nullptr;
    Trail* head = trailMovement->Head();
    // A forced segment starts at the head segment's place, if there is one; otherwise it starts at
    // the fish.
    Vector3 start = force && head ? head->transform()->position() : fish->transform()->position();
    Pool* bodies = BodyPool(*fish);
    Pool* segments = PoolManager::GetPoolByName("SnakeTrail");
    if (!bodies || !segments) {
        engine::Debug::LogError("[Snake] no body pool for '" + fish->Data.FishData.Id + "' or no pool \"SnakeTrail\"");
        return nullptr;
    }
    engine::GameObject* bodyGo = bodies->GetPooledObject(true);
    FishBody* body = bodyGo ? bodyGo->GetComponent<FishBody>() : nullptr;
    engine::GameObject* segmentGo = segments->GetPooledObject(true);
    Trail* trail = segmentGo ? segmentGo->GetComponent<Trail>() : nullptr;
    if (!body || !trail) {
        engine::Debug::LogError("[Snake] a pool gave no body or segment");
        // One of the two may have been handed out; it is switched off so that half a segment does
        // not stay in view.
        if (bodyGo) bodyGo->SetActive(false);
        if (segmentGo) segmentGo->SetActive(false);
        return nullptr;
    }
    trail->InitBody(body, fish);
    segmentGo->SetActive(true);
    // The segment becomes a sibling of the fish, not its child, or it would be carried along with
    // each of the fish's moves. Its world position is set after this, because a new parent would
    // shift it.
    segmentGo->transform()->SetParent(fish->transform()->parent(), false);
    segmentGo->transform()->SetPosition(start);
    // Index 1 is right behind the head, so new segments join at the neck and the older ones move
    // one place back.
    trailMovement->InsertTrail(trail, 1);
    segmentGo->transform()->SetLocalScale(fish->transform()->localScale());
    body->SetLevel(fish->Level());
    return trail;
}

// Makes the fish's move for this frame unless a ray along its heading meets the chain of a snake
// with more points. With 300 points it stops at a chain of 450. Its own chain, no hit or no
// heading lets it move.
void SnakeBehaviour::CheckHitStone(ISnakePlayer& snake) {
    FishBehavior* fish = snake.Owner();
    Vector2 heading = fish->CurDirection;
    if (heading.sqrMagnitude() > 1e-10f) {
        engine::CircleCollider2D* circle = snake.CheckCollider();
        // The ray reaches as far as the circle's edge at the present scale: a radius of 0.5 at
        // scale 1.2 gives 0.6. Without a circle it is 1 long.
        float length = circle ? circle->radius() * fish->transform()->localScale().x : 1;
        engine::RaycastHit2D hit = engine::Physics2D::Raycast(fish->curPosition, heading, length, TrailMask());
        Trail* trail = hit.collider ? hit.collider->gameObject()->GetComponentInParent<Trail>() : nullptr;
        ISnakePlayer* other = trail ? trail->Owner() : nullptr;
        FishBehavior* otherFish = other ? other->Owner() : nullptr;
        // A bigger snake's chain is a wall; an equal one lets the fish through.
        if (otherFish && other != &snake && fish->ScalePoint() < otherFish->ScalePoint()) return;
    }
    snake.BaseIncreasePosition();
}

// Charges for rushing once per full second, with the time added up in RushingTime.
void SnakeBehaviour::BComsumeEnergy(ISnakePlayer& snake) {
    FishBehavior* fish = snake.Owner();
    snake.SetRushingTime(snake.RushingTime() + engine::Time::deltaTime());
    if (snake.RushingTime() <= 1) return;
    // Takes off one second and keeps the rest, so 1.02 leaves 0.02 for the next charge. A call
    // charges once at most; after a very long frame the rest is charged on the following calls.
    snake.SetRushingTime(snake.RushingTime() - 1);
    fish->SetScalePoint(fish->ScalePoint() - GameplaySnakeConfig::RushComsumePerSec);
    if (fish->ScalePoint() <= GameplaySnakeConfig::MinPointRush) fish->Rush(false);
    TrailMovement* list = snake.TrailMovement();
    // Drops one segment from the tail when the points no longer cover the length: from 300 to 290
    // the target falls to 2, so a list of 3 loses its last. The target is at least 1, so the head
    // is not removed here.
    if (list && GameplaySnakeConfig::CalcTrailCount(fish->ScalePoint()) < list->TrailCount())
        list->RemoveAt(list->TrailCount() - 1);
}

// Sorts out what the mouth touched, in a fixed order: another fish, a golden fish, then a snake's
// segment, and a collectable if the tag is not "FishBody". Each case returns, so one touch has one
// effect.
void SnakeBehaviour::OnMouthCollider2D(ISnakePlayer& snake, engine::Collider2D* collider) {
    FishBehavior* attacker = snake.Owner();
    if (!collider || attacker->isDead || !attacker->isInited) return;
    engine::GameObject* other = collider->gameObject();
    if (other->CompareTag("FishBody")) {
        if (attacker->GetFishBody() && other == attacker->GetFishBody()->gameObject()) return;
        FishBehavior* target = other->GetComponentInParent<FishBehavior>();
        if (target == attacker) return;
        if (target && !target->isDead && target->isInited) {
            // The shield comes before the question of who can eat whom: a blocked attack costs the
            // target its shield and nothing more.
            if (target->CanBlockAttack(attacker)) {
                target->TriggerBreakShield();
            } else if (!attacker->CanEat(target)) {
                target->OnCollideFishBody(collider);
            } else {
                target->Killed();
                attacker->UpdateKill(target);
            }
            return;
        }
        if (GoldenFish* golden = other->GetComponent<GoldenFish>()) {
            attacker->OnCollideGoldenFish(golden);
            return;
        }
        // Segments are siblings of their fish, so the upward search for a FishBehavior above does
        // not find their owner; the Trail component leads to it instead.
        Trail* trail = other->GetComponentInParent<Trail>();
        ISnakePlayer* victim = trail && !trail->IsDestroyed ? trail->Owner() : nullptr;
        FishBehavior* victimFish = victim ? victim->Owner() : nullptr;
        // A snake cannot bite its own chain, and a victim it could not eat whole cannot be cut
        // either.
        if (!victimFish || victimFish == attacker || !attacker->CanEat(victimFish)) return;
        TrailMovement* list = victim->TrailMovement();
        if (!list) return;
        if (trail == list->Head()) {
            victimFish->Killed(); // no kill credit for a head touch
            return;
        }
        const auto& entries = list->Trails();
        auto it = std::find_if(entries.begin(), entries.end(),
                               [trail](const engine::Ref<Trail>& t) { return t.get() == trail; });
        if (it == entries.end()) return; // not (or no longer) in its owner's list
        Cut(*victim, static_cast<int>(it - entries.begin()));
        return;
    }
    if (other->CompareTag("Collectable")) attacker->OnCollideCollectable(other->GetComponent<Collectable>());
}

// Removes the entries from `at` to the tail and takes 100 points for each: with 6 entries and at =
// 4, entries 5 and 4 go and the victim loses 200. `at` must be 1 or more, which the head test in
// the caller ensures, and the list must not be null.
void SnakeBehaviour::Cut(ISnakePlayer& victim, int at) {
    TrailMovement* list = victim.TrailMovement();
    FishBehavior* fish = victim.Owner();
    int n = list->TrailCount();
    fish->SetScalePoint(fish->ScalePoint() - static_cast<float>((n - at) * GameplaySnakeConfig::PointPerSnake));
    // Runs from the tail forwards, so a removal does not shift the entries still to come. The live
    // count is tested on each pass in case the list has become shorter than n.
    for (int index = n - 1; index >= at && index < list->TrailCount(); --index) {
        Trail* segment = list->GetBody(index);
        SpawnSushi(segment, index, n - at); // returns the segment, once
        list->RemoveBody(segment);
        ++cuts;
    }
}

void SnakeBehaviour::BKilled(FishBehavior*, TrailMovement* trailMovement) {
    if (!trailMovement) return;
    // Works on a copy, because RemoveBody changes the list during the loop.
    std::vector<engine::Ref<Trail>> entries = trailMovement->Trails();
    int n = static_cast<int>(entries.size());
    // Starts behind the head: entry 0 leaves no sushi and stays in the list.
    for (int i = 1; i < n; ++i) {
        Trail* t = entries[static_cast<size_t>(i)].get();
        if (!t) continue;
        SpawnSushi(t, i, n);
        // Out of the list in the same call: the killer's growth may take this segment next.
        trailMovement->RemoveBody(t);
    }
}

void SnakeBehaviour::SpawnSushi(Trail* trail, int index, int count) {
    // A segment already given back is skipped, so it cannot go back to the pool or leave sushi
    // twice.
    if (!trail || trail->IsDestroyed) return;
    Pool* pool = PoolManager::GetPoolByName("Sushi");
    engine::GameObject* go = pool ? pool->GetPooledObject(false) : nullptr;
    BonusSushi* sushi = go ? go->GetComponent<BonusSushi>() : nullptr;
    if (!sushi) {
        engine::Debug::LogWarning("[Snake] the pool \"Sushi\" gave nothing; a segment leaves no sushi");
    } else {
        sushi->Init(GameplaySnakeConfig::PointPerSnake);
        GamePlayManager* match = GamePlayManager::Instance();
        go->transform()->SetParent(match ? match->transform() : trail->transform()->parent(), false);
        go->transform()->SetPosition(trail->transform()->position());
        go->SetActive(true);
        // Each segment gets its own slice of the circle, so the sushi spreads out: a count of 4
        // gives slices of 90 degrees, and index 2 drifts between 180 and 270. Whole-number
        // division can leave a few degrees over.
        int sector = count > 0 ? 360 / count : 0;
        sushi->InitWithDriftDelay(Vector2(trail->transform()->localPosition()), 1, static_cast<float>(sector * index),
                                  static_cast<float>(sector * (index + 1)));
        ++sushiSpawned;
    }
    // Comes last because the sushi takes its position from the segment. It also runs when no sushi
    // could be made, so the segment is not lost to its pool.
    trail->ReturnToPool();
}

// Sends a swell down the snake, from the fish's own body through the list in order. Body k waits k
// × 0.12 seconds; the third starts at 0.24 and is back to normal at 0.54.
void SnakeBehaviour::EatAnimation(ISnakePlayer& snake) {
    std::vector<engine::Transform*> chain;
    if (FishBody* own = snake.Owner()->GetFishBody()) chain.push_back(own->transform());
    if (TrailMovement* list = snake.TrailMovement())
        for (const auto& t : list->Trails())
            if (Trail* trail = t.get(); trail && !trail->IsDestroyed)
                if (FishBody* body = trail->Body()) chain.push_back(body->transform());
    for (size_t k = 0; k < chain.size(); ++k) {
        engine::Transform* tf = chain[k];
        engine::Tween::Kill(tf);
        Vector3 s = tf->localScale();
        // Keeps the sign of x, so a mirrored body stays mirrored. The swell ends at size 1 and not
        // at the size read here, or a swell cut short at 1.2 would leave the body that big.
        float sx = s.x < 0 ? -1.f : 1.f;
        engine::Sequence wave;
        wave.AppendInterval(kSwellStep * static_cast<float>(k));
        wave.Append(engine::Tween::Scale(tf, Vector3(kSwell * sx, kSwell, kSwell), kSwellTime));
        wave.Append(engine::Tween::Scale(tf, Vector3(sx, 1, 1), kSwellTime));
        // Makes the whole sequence belong to tf, so that Tween::Kill at the next bite finds it.
        wave.SetTarget(tf);
        wave.SetLink(tf->gameObject());
    }
}

void SnakeBehaviour::_UpdateRendererByLevel(ISnakePlayer& snake, bool) {
    TrailMovement* list = snake.TrailMovement();
    if (!list) return;
    for (const auto& t : list->Trails())
        if (Trail* trail = t.get())
            if (FishBody* body = trail->Body()) body->SetLevel(snake.Owner()->Level());
}

void SnakeBehaviour::SnakeReturnToPool(ISnakePlayer& snake) {
    // The fish's own body goes back to a pool ordinary fish share: its mouth leaves "TrailHead".
    if (TrailMovement* list = snake.TrailMovement()) list->OnReturnToPool();
}

// ---- growth ----

void SnakeBehaviour::CheckTrailChanged(ISnakePlayer& snake) {
    FishBehavior* fish = snake.Owner();
    SnakeFields& f = snake.Snake();
    int count = std::min(GameplaySnakeConfig::CalcTrailCount(fish->ScalePoint()), GameplaySnakeConfig::MaxTrailCount);
    // If the length already fits, a target left from an earlier call is used, which is 0 at rest.
    if (count == snake.TrailCount()) count = f.trailCountChanged;
    else f.trailCountChanged = count;
    if (count <= 0) return;
    if (f.updatingTrail && f.updateTrailCoroutine) {
        // The old routine is stopped first, since two at once would both add segments and
        // overshoot the target.
        fish->StopCoroutine(f.updateTrailCoroutine);
        f.updateTrailCoroutine = 0;
        count = f.trailCountChanged;
    }
    // The target stays in trailCountChanged here, as it is cleared only when a routine is about to
    // start.
    if (!fish->gameObject()->activeInHierarchy()) return; // the player grows when it is enabled
    // Set before the start, so that a routine that ends at once can still clear it.
    f.updatingTrail = true;
    f.trailCountChanged = 0;
    f.updateTrailCoroutine = fish->StartCoroutine(UpdateTrails(snake, count));
}

// Works out the difference once, at its start, then adds one segment per frame. It holds
// references to the snake across frames, so it has to run on that snake's own fish, as
// CheckTrailChanged arranges.
engine::Routine SnakeBehaviour::UpdateTrails(ISnakePlayer& snake, int count) {
    SnakeFields& f = snake.Snake();
    int diff = count - snake.TrailCount();
    if (diff > 0) {
        for (int k = 0; k < diff; ++k) {
            if (!snake.AddTrail(true)) break; // no pool or at the cap: the growth ends here
            co_await engine::EndOfFrame();
        }
    } else {
        // A shorter target only waits: segments go by the rush and by cuts.
        for (int k = 0; k < -diff; ++k) co_await engine::EndOfFrame();
    }
    f.updatingTrail = false;
}

// Sends the points, cut to a whole number, together with the starting 200. Without a running match
// there is nothing to update.
void SnakeBehaviour::UpdateEnergyUI(ISnakePlayer& snake) {
    GamePlayManager* match = GamePlayManager::Instance();
    if (!match) return;
    match->UpdatePlayerEnergy(static_cast<int>(snake.Owner()->ScalePoint()), GameplaySnakeConfig::StartPoint);
}
