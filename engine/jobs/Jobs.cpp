#include "engine/jobs/Jobs.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <exception>
#include <string>
#include <thread>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/jobs/Native.h"

namespace engine {

namespace detail {

void ReportNativeMisuse(const char* what, int index, int length) {
    Debug::LogError(std::string("Jobs: ") + what + " (index " + std::to_string(index) + ", length " +
                    std::to_string(length) + ")");
}

void JobState::FinishPart() {
    if (remaining.fetch_sub(1) != 1) return;
    std::vector<std::function<void()>> then;
    {
        std::lock_guard lock(mutex);
        done = true;
        then.swap(continuations);
    }
    cv.notify_all();
    for (auto& t : then) t();
}

void JobState::Then(std::function<void()> then) {
    {
        std::lock_guard lock(mutex);
        if (!done) {
            continuations.push_back(std::move(then));
            return;
        }
    }
    then();
}

} // namespace detail

namespace {

using Task = std::function<void()>;

class Pool {
public:
    static Pool& Instance() {
        static Pool pool;
        return pool;
    }
    // Queued work is shared by the workers that are awake and by the thread that completes it. A
    // sleeper is woken only for work beyond what those can take: a wake-up costs more than a small
    // job, and the completing thread runs whatever nobody took, so a pool never waits on a wake-up
    // to do what one thread could have done.
    void Push(Task t) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(t));
            queued_.store(static_cast<int>(queue_.size()), std::memory_order_relaxed);
            wake = NeedsHelpLocked();
        }
        if (wake) cv_.notify_one();
    }
    bool TryRunOne() {
        Task t;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return false;
            t = std::move(queue_.front());
            queue_.pop_front();
            queued_.store(static_cast<int>(queue_.size()), std::memory_order_relaxed);
        }
        t();
        return true;
    }
    int count() const { return static_cast<int>(threads_.size()); }
    void Restart(int n) {
        while (TryRunOne()) {}
        Stop();
        Start(n);
    }
    ~Pool() { Stop(); }

private:
    Pool() { Start(DefaultCount()); }
    static int DefaultCount() {
        if (const char* env = std::getenv("REEFBITE_JOB_WORKERS")) {
            int n = std::atoi(env);
            if (n >= 1) return n;
            Debug::LogWarning(std::string("Jobs: REEFBITE_JOB_WORKERS=\"") + env +
                              "\" is not a worker count; using the default");
        }
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    }
    void Start(int n) {
        {
            std::lock_guard lock(mutex_);
            workers_ = std::max(1, n);
        }
        for (int i = 0; i < std::max(1, n); ++i) threads_.emplace_back([this](std::stop_token st) { Run(st); });
    }
    void Stop() {
        for (auto& t : threads_) t.request_stop();
        cv_.notify_all();
        threads_.clear(); // joins
    }
    // More queued than the awake workers and the completing thread can start on, and someone asleep.
    bool NeedsHelpLocked() const {
        return sleepers_ > 0 && static_cast<int>(queue_.size()) > workers_ - sleepers_ + 1;
    }
    void Run(std::stop_token st) {
        for (;;) {
            // Jobs come in bursts within a frame: look a little while before going to sleep.
            for (int spin = 0; spin < kSpins && queued_.load(std::memory_order_relaxed) == 0 && !st.stop_requested();
                 ++spin)
                std::this_thread::yield();
            Task t;
            bool wake = false;
            {
                std::unique_lock lock(mutex_);
                if (queue_.empty()) {
                    ++sleepers_;
                    cv_.wait(lock, st, [this] { return !queue_.empty(); });
                    --sleepers_;
                }
                if (queue_.empty()) return; // stop requested
                t = std::move(queue_.front());
                queue_.pop_front();
                queued_.store(static_cast<int>(queue_.size()), std::memory_order_relaxed);
                // Wake-ups spread from worker to worker, off the submitting thread.
                wake = NeedsHelpLocked();
            }
            if (wake) cv_.notify_one();
            t();
        }
    }
    static constexpr int kSpins = 64;
    std::atomic<int> queued_{0};
    int sleepers_ = 0; // guarded by mutex_
    int workers_ = 0;  // guarded by mutex_
    std::mutex mutex_;
    std::condition_variable_any cv_;
    std::deque<Task> queue_;
    std::vector<std::jthread> threads_;
};

} // namespace

int JobSystem::WorkerCount() { return Pool::Instance().count(); }

void JobSystem::SetWorkerCount(int n) {
    if (Pool::Instance().count() == std::max(1, n)) return;
    Pool::Instance().Restart(n);
}

JobHandle JobSystem::Run(int parts, std::function<void(int)> part, JobHandle dependsOn) {
    auto state = std::make_shared<detail::JobState>();
    state->remaining = std::max(parts, 0) + 1; // +1 released once everything is queued
    auto start = [state, parts, part = std::move(part)] {
        for (int p = 0; p < parts; ++p) {
            Pool::Instance().Push([state, part, p] {
                Contain("Jobs: job threw: ", [&] { part(p); });
                state->FinishPart();
            });
        }
        state->FinishPart();
    };
    if (dependsOn.state_) dependsOn.state_->Then(std::move(start));
    else start();
    return JobHandle(state);
}

void JobHandle::Complete() {
    if (!state_) return;
    auto& pool = Pool::Instance();
    for (;;) {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->done) return;
        }
        // Help with queued work instead of idling; wait briefly when the queue is empty.
        if (!pool.TryRunOne()) {
            std::unique_lock lock(state_->mutex);
            state_->cv.wait_for(lock, std::chrono::milliseconds(1), [this] { return state_->done; });
        }
    }
}

bool JobHandle::IsCompleted() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

JobHandle JobHandle::CombineDependencies(const JobHandle& a, const JobHandle& b) {
    auto state = std::make_shared<detail::JobState>();
    state->remaining = 2;
    for (const JobHandle* h : {&a, &b}) {
        if (h->state_) h->state_->Then([state] { state->FinishPart(); });
        else state->FinishPart();
    }
    return JobHandle(state);
}

} // namespace engine
