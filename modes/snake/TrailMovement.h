#pragma once
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/jobs/Jobs.h"
#include "engine/jobs/Native.h"
#include "modes/snake/TrailMovementJob.h"

class FishBehavior;
class FishBody;
class Trail;

/*
 * A snake's segment list, head first, and the job that places its bodies. The frame update
 * schedules one job; the late update completes it and moves each segment a step towards its pose.
 *
 * Buffers: made once per life (Init or enable), released once (disable, return to pool, destroy),
 * and never touched by the main thread while this snake's job runs: every operation that reads or
 * empties them completes the job first.
 */
class TrailMovement : public engine::Component {
public:
    engine::Ref<Trail> head;
    std::vector<engine::Ref<Trail>> trails;
    engine::JobHandle jobHandle;
    engine::NativeArray<engine::Vector3> positionsResult;
    engine::NativeArray<float> rotationsResult;
    engine::NativeArray<TrailMovementJob::TrailPoint> trailPath;
    engine::NativeArray<int> pathRange;
    engine::NativeArray<std::int64_t> pathTotals;
    engine::NativeArray<int> bodySlots;
    engine::Vector3 currentDirection;
    bool isInited = false;
    engine::Ref<FishBehavior> ship;
    float spaceScale = 1;
    bool nativeArrayDisposed = true;

    Trail* Head() const;
    Trail* Last() const;
    const std::vector<engine::Ref<Trail>>& Trails() const { return trails; }
    int TrailCount() const { return static_cast<int>(trails.size()); }
    // 1 unit at 0 points growing to 5 at 3,000 and above.
    float trailSpace() const;
    bool IsGamePlaying() const;
    // Points on the recorded path (after the last completed job).
    int PathLength() const { return TrailMovementJob::PathLength(pathRange); }

    virtual void OnUpdate() {}
    virtual void UpdateMovement(engine::Vector3 direction);

    void Init(FishBehavior* snakeFish);
    void CheckRealloc();
    void DisposeList();
    void OnReturnToPool();
    void ClearAll();
    void InsertTrail(Trail* unit, int pos);
    void PushTrail(Trail* unit);
    // Drops the entry at pos and returns its segment to the pool.
    void RemoveAt(int pos);
    bool RemoveBody(Trail* unit);
    void OnTrailDestroyed(Trail* trail) { RemoveBody(trail); }
    Trail* GetBody(int pos) const;
    void InitTrails(const std::vector<Trail*>& units);
    void ResetTrail();
    void SetSpaceScale(float scale) { spaceScale = scale; }
    void SetTrailSpace(float) {}

    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Listen(Trail* unit);
    void StopListening(Trail* unit);
    void CompleteJob() { jobHandle.Complete(); }
    void EmptyPath();
    void Apply(int index, Trail* entry, FishBody* body, float blend, engine::Vector3 shipScale);
    // The segment's body animates only while the camera's view (grown by its margin) holds it.
    void ShowIfSeen(Trail* entry, FishBody* body, const engine::Rect& seen);
    std::map<const Trail*, int> listening_;
    // The late update's live entries, tail first, with the index each was read at.
    struct LiveEntry {
        int index;
        Trail* entry;
        FishBody* body;
    };
    std::vector<LiveEntry> live_;
};
