/*
 * Keeps a snake's ordered list of segments and moves them along behind the head. Entry 0 is the
 * head, and body segments follow from 1. Update fills a job with the head's pose, the spacing and
 * the shared buffers and schedules it; LateUpdate waits for it, drops dead entries and writes the
 * resulting poses to the segments. The job works on buffers this object owns, so code that resets
 * or frees them completes the job first. Init must run before Update does anything, and the
 * buffers are made again after each disposal.
 */
#include "modes/snake/TrailMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Contain.h"
#include "engine/core/Time.h"
#include "match/arena/CameraController.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "modes/snake/GameplaySnakeConfig.h"
#include "modes/snake/Trail.h"

using engine::Vector3;

Trail* TrailMovement::Head() const { return trails.empty() ? nullptr : trails.front().get(); }
Trail* TrailMovement::Last() const { return trails.empty() ? nullptr : trails.back().get(); }

// Spacing grows with the points from 1 to 5 and then stays there: 0 points give 1, 1500 give 1 + 4
// * 0.5 = 3, and 3000 or more give 5. Without a fish it is 1.
float TrailMovement::trailSpace() const {
    float points = ship ? ship->ScalePoint() : 0;
    return 1 + 4 * std::clamp(points / 3000.f, 0.f, 1.f);
}

bool TrailMovement::IsGamePlaying() const {
    GamePlayManager* match = GamePlayManager::Instance();
    return match && match->CurState() == GameState::Playing;
}

void TrailMovement::UpdateMovement(Vector3 direction) {
    if (Head()) currentDirection = direction;
}

// ---- buffers ----

void TrailMovement::CheckRealloc() {
    // Both OnEnable and Init come through here, so buffers that already exist are kept along with
    // their contents.
    if (!nativeArrayDisposed) return;
    nativeArrayDisposed = false;
    positionsResult = engine::NativeArray<Vector3>(TrailMovementJob::ResultSlots);
    rotationsResult = engine::NativeArray<float>(TrailMovementJob::ResultSlots);
    trailPath = engine::NativeArray<TrailMovementJob::TrailPoint>(TrailMovementJob::PathCapacity);
    pathRange = engine::NativeArray<int>(TrailMovementJob::RangeSlots);
    TrailMovementJob::EmptyPath(pathRange);
    pathTotals = engine::NativeArray<std::int64_t>(TrailMovementJob::PathCapacity);
    bodySlots = engine::NativeArray<int>(TrailMovementJob::ResultSlots);
}

void TrailMovement::DisposeList() {
    // The job may still be writing to the buffers, so it has to finish before they are freed.
    // Disable, destroy and the return to the pool can follow one another; the flag makes the later
    // calls harmless.
    CompleteJob();
    if (nativeArrayDisposed) return;
    trailPath.Dispose();
    pathRange.Dispose();
    pathTotals.Dispose();
    bodySlots.Dispose();
    positionsResult.Dispose();
    rotationsResult.Dispose();
    nativeArrayDisposed = true;
}

void TrailMovement::EmptyPath() {
    CompleteJob();
    TrailMovementJob::EmptyPath(pathRange);
}

// ---- life ----

void TrailMovement::Init(FishBehavior* snakeFish) {
    ship.Reset(snakeFish);
    spaceScale = 1;
    // The buffers may have been disposed on the last return, and EmptyPath below writes to
    // pathRange, so they must exist first.
    CheckRealloc();
    EmptyPath();
    ClearAll();
    isInited = true;
}

void TrailMovement::OnReturnToPool() {
    isInited = false;
    CompleteJob();
    // Walks a copy, so a change to the list while segments are being returned cannot upset the
    // loop. It starts at 1 because the head is part of the snake's own object and has no pool to
    // go to.
    std::vector<engine::Ref<Trail>> entries = trails;
    for (size_t i = 1; i < entries.size(); ++i) {
        Trail* t = entries[i].get();
        if (t && !t->isHead && !t->IsDestroyed) t->ReturnToPool();
    }
    DisposeList();
    ClearAll();
}

void TrailMovement::OnEnable() { CheckRealloc(); }

void TrailMovement::OnDisable() {
    engine::Contain("[TrailMovement] OnDisable: ", [this] { DisposeList(); });
}

void TrailMovement::OnDestroy() { DisposeList(); }

// ---- the list ----

void TrailMovement::Listen(Trail* unit) {
    // Drops an earlier registration first, so a segment listened to twice still has one handler
    // and one entry in listening_.
    StopListening(unit);
    // The handler holds a Ref and checks it instead of capturing this, so an event raised after
    // the list is gone does nothing.
    engine::Ref<TrailMovement> self(this);
    listening_[unit] = unit->OnDestroyed.Add([self](Trail* t) {
        if (TrailMovement* list = self.get()) list->OnTrailDestroyed(t);
    });
}

void TrailMovement::StopListening(Trail* unit) {
    auto it = listening_.find(unit);
    if (it == listening_.end()) return;
    unit->OnDestroyed.Remove(it->second);
    listening_.erase(it);
}

void TrailMovement::ClearAll() {
    for (auto& t : trails)
        if (Trail* unit = t.get()) StopListening(unit);
    listening_.clear();
    trails.clear();
    // The head goes straight back in as entry 0, which is why loops over body segments start at 1
    // and a cleared list counts 1.
    trails.emplace_back(head.get());
}

void TrailMovement::InsertTrail(Trail* unit, int pos) {
    // A pos equal to the count is allowed and appends; with 3 entries, 0 to 3 are valid.
    if (!unit || pos < 0 || pos > TrailCount()) return;
    Listen(unit);
    trails.insert(trails.begin() + pos, engine::Ref<Trail>(unit));
}

void TrailMovement::PushTrail(Trail* unit) {
    if (!unit) return;
    // A segment already in the list is left where it is; listed twice, it would be pulled towards
    // two places in one frame.
    for (auto& t : trails)
        if (t.get() == unit) return;
    Listen(unit);
    trails.emplace_back(unit);
}

void TrailMovement::RemoveAt(int pos) {
    if (pos < 0 || pos >= TrailCount()) return;
    Trail* unit = trails[static_cast<size_t>(pos)].get();
    trails.erase(trails.begin() + pos);
    if (!unit) return;
    // The entry and its handler are gone before the segment is returned, so the return finds
    // nothing here that still points to it.
    StopListening(unit);
    unit->ReturnToPool();
}

// Only unlinks the segment: unlike RemoveAt it does not return it to the pool, so that stays with
// the caller. False means it was not in the list.
bool TrailMovement::RemoveBody(Trail* unit) {
    auto it =
        std::find_if(trails.begin(), trails.end(), [unit](const engine::Ref<Trail>& t) { return t.get() == unit; });
    if (it == trails.end()) return false;
    StopListening(unit);
    trails.erase(it);
    return true;
}

Trail* TrailMovement::GetBody(int pos) const {
    return pos < 0 || pos >= TrailCount() ? nullptr : trails[static_cast<size_t>(pos)].get();
}

void TrailMovement::InitTrails(const std::vector<Trail*>& units) {
    ClearAll();
    for (Trail* unit : units) {
        if (!unit) continue;
        Listen(unit);
        trails.emplace_back(unit);
    }
}

void TrailMovement::ResetTrail() {
    CompleteJob();
    Vector3 here = transform()->position();
    // Old results would pull the segments back to where the snake was, so each slot is set to the
    // present position too.
    if (positionsResult.IsCreated())
        for (Vector3& p : positionsResult) p = here;
    EmptyPath();
    for (size_t i = 1; i < trails.size(); ++i)
        if (Trail* t = trails[i].get(); t && !t->IsDestroyed) t->transform()->SetPosition(here);
}

// ---- frame ----

void TrailMovement::Update() {
    FishBehavior* fish = ship.get();
    if (!isInited || !fish || fish->isDead || nativeArrayDisposed) return;
    OnUpdate();
    Trail* headSegment = head.get();
    TrailMovementJob job;
    job.headPosition = (headSegment ? headSegment->transform() : transform())->position();
    engine::Transform* root = fish->rootTf();
    job.headRotation = (root ? root : transform())->eulerZ();
    job.direction = currentDirection;
    job.trailSpace = trailSpace();
    job.spaceScale = spaceScale;
    // Entries beyond the cap stay in the list but are not passed to the job.
    job.trailCount = std::min(TrailCount(), GameplaySnakeConfig::MaxTrailCount);
    job.deltaTime = engine::Time::deltaTime();
    job.positionsResult = positionsResult;
    job.rotationsResult = rotationsResult;
    job.trailPath = trailPath;
    job.pathRange = pathRange;
    job.pathTotals = pathTotals;
    job.bodySlots = bodySlots;
    CompleteJob(); // one job per snake at a time, also if a frame skipped its late update
    jobHandle = engine::Schedule(job);
}

void TrailMovement::LateUpdate() {
    // The results may be read only once the job is done, and this comes before the early return so
    // that a lone head does not leave its job running.
    CompleteJob();
    if (TrailCount() < 2 || nativeArrayDisposed) return;
    FishBehavior* fish = ship.get();
    Vector3 shipScale = fish ? fish->transform()->localScale() : Vector3(1, 1, 1);
    // The share of the way to the target covered this frame: 0.02 s gives 0.2, and from 0.1 s on
    // the segment lands on it at once.
    float blend = std::clamp(engine::Time::deltaTime() * 10, 0.f, 1.f);
    CameraController* camera = CameraController::Instance();
    engine::Rect seen = camera ? camera->CameraBound2() : engine::Rect();
    // Each segment's objects miss the cache one after another; gathered first in a short loop, their
    // misses overlap, and the poses are written after in the same order. Erasing an entry moves only
    // entries already gathered, so each keeps the index it was read at.
    live_.clear();
    for (int i = TrailCount() - 1; i >= 1; --i) {
        Trail* entry = trails[static_cast<size_t>(i)].get();
        // A destroyed segment may already serve another snake, so it leaves the list without being
        // moved or returned again.
        if (!entry || entry->IsDestroyed) {
            if (entry) StopListening(entry);
            trails.erase(trails.begin() + i);
            continue;
        }
        FishBody* body = entry->Body();
        __builtin_prefetch(entry->transform());
        if (body) __builtin_prefetch(body->transform());
        live_.push_back({i, entry, body});
    }
    for (const LiveEntry& e : live_) {
        // The list can be longer than the result buffers; a segment past their end keeps its pose
        // but still has its visibility checked.
        if (e.index < TrailMovementJob::ResultSlots) Apply(e.index, e.entry, e.body, blend, shipScale);
        if (camera && e.body) ShowIfSeen(e.entry, e.body, seen);
    }
}

void TrailMovement::ShowIfSeen(Trail* entry, FishBody* body, const engine::Rect& seen) {
    // The camera's view grown by its margin: a segment comes into it well before it can be on screen.
    Vector3 p = entry->transform()->position();
    body->SetOnScreen(seen.x <= p.x && p.x < seen.x + seen.width && seen.y <= p.y && p.y < seen.y + seen.height);
}

void TrailMovement::Apply(int index, Trail* entry, FishBody* body, float blend, Vector3 shipScale) {
    // fmod leaves a turn already in [0, 360) as it is (-0 included), and that is the usual case.
    float z = rotationsResult[index];
    // Brings other angles into one turn: 370 becomes 10, and -30 stays -30 after fmod and then
    // becomes 330.
    if (!(z >= 0.f && z < 360.f)) {
        z = std::fmod(z, 360.f);
        if (z < 0) z += 360.f;
    }
    // Every write moves the whole body hierarchy: write only what changed.
    if (body) {
        // Euler (0, 180, 90) seen flat: x mirrored, the quarter turn the other way.
        bool flipped = z > 0 && z < 180;
        engine::Transform* tf = body->transform();
        Vector3 s = tf->localScale();
        // Compares the sign of x with the wanted side and turns it only when they differ, so the
        // size is kept and a second frame at the same angle does not flip it back. At z = 90 x is
        // negative, at z = 270 positive.
        if ((s.x < 0) != flipped) {
            s.x = -s.x;
            tf->SetLocalScale(s);
        }
        float quarter = flipped ? -90.f : 90.f;
        if (tf->localEulerZ() != quarter) tf->SetLocalEulerZ(quarter);
    }
    engine::Transform* tf = entry->transform();
    // Segments follow the fish's size at seven tenths, so a fish at scale 2 drags segments at 1.4.
    Vector3 scale = shipScale * 0.7f;
    if (tf->localScale() != scale) tf->SetLocalScale(scale);
    if (tf->eulerZ() != z) tf->SetEulerZ(z);
    Vector3 p = positionsResult[index];
    // A result within 0.00001 of the world origin counts as no position, and the segment stays
    // where it is instead of sliding towards the origin.
    if (p.sqrMagnitude() >= 1e-10f) {
        Vector3 at = tf->position();
        if (at != p) tf->SetPosition(Vector3::Lerp(at, p, blend));
    }
}
