#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace detail {
struct JobKind; // what the pool learned about one type of job

// One scheduled job: `parts` calls of `part`, claimed one at a time by whichever thread is free.
struct JobState {
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<int> remaining{0};
    std::atomic<bool> done{false}; // set under mutex, read without it
    std::vector<std::function<void()>> continuations;
    std::function<void(int)> part;
    int parts = 0;
    int claimed = 0;     // guarded by the pool's lock
    bool queued = false; // guarded by the pool's lock: started, with parts left to claim
    JobKind* kind = nullptr;
    int way = 0;                      // how widely it was spread, chosen for its kind when queued
    int helpers = 0;                  // guarded by the pool's lock: workers that may take its parts at once
    std::atomic<bool> timed{false};   // its cost is counted for its kind (one job in a few is)
    std::atomic<bool> settled{false}; // its cost was counted for its kind
    void FinishPart();
    // Runs `then` once this state is done (at once when it already is).
    void Then(std::function<void()> then);
};
} // namespace detail

// Handle of scheduled work. A default handle counts as completed.
class JobHandle {
public:
    JobHandle() = default;
    explicit JobHandle(std::shared_ptr<detail::JobState> state) : state_(std::move(state)) {}
    // Waits for the work, running its unclaimed parts (then any other queued work) meanwhile.
    // Calling it again returns at once.
    void Complete();
    // True once the work has run. Work too small to repay a wake-up waits for a thread that is
    // already awake; asking here with no worker awake wakes one, so polling alone still finishes.
    bool IsCompleted() const;
    static JobHandle CombineDependencies(const JobHandle& a, const JobHandle& b);

private:
    friend class JobSystem;
    std::shared_ptr<detail::JobState> state_;
};

// The worker pool behind Schedule and ScheduleParallel.
class JobSystem {
public:
    static int WorkerCount();
    // Restarts the pool with n worker threads (at least 1). Call only with no job in flight: queued
    // work is finished first. The first start reads REEFBITE_JOB_WORKERS, else cores - 1.
    static void SetWorkerCount(int n);
    // Queues `parts` calls of `part(i)` once `dependsOn` has completed.
    static JobHandle Run(int parts, std::function<void(int)> part, JobHandle dependsOn);
};

// Runs job.Execute() once on a worker. The job is copied: results go through its native buffers.
template <class Job>
JobHandle Schedule(const Job& job, JobHandle dependsOn = {}) {
    auto shared = std::make_shared<Job>(job);
    return JobSystem::Run(
        1, [shared](int) { shared->Execute(); }, dependsOn);
}

// Runs job.Execute(i) for i in [0, count), `batch` indices per worker task.
template <class Job>
JobHandle ScheduleParallel(const Job& job, int count, int batch, JobHandle dependsOn = {}) {
    if (count <= 0) return JobSystem::Run(0, nullptr, dependsOn);
    if (batch <= 0) batch = 1;
    int parts = (count + batch - 1) / batch;
    auto shared = std::make_shared<Job>(job);
    return JobSystem::Run(
        parts,
        [shared, count, batch](int p) {
            int end = std::min(count, (p + 1) * batch);
            for (int i = p * batch; i < end; ++i) shared->Execute(i);
        },
        dependsOn);
}

} // namespace engine
