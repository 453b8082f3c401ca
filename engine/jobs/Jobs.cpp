#include "engine/jobs/Jobs.h"

#include <algorithm>
#include <chrono>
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
    // Queued work is shared by the workers that are awake and by the thread that completes it,
    // which runs whatever nobody took. A sleeper is woken only for work long enough to repay its
    // wake-up and the move of its results to another core (task times are measured as the pool
    // runs), so small jobs run inline on the completing thread and a pool never costs more than
    // one thread would.
    void Push(Task t) {
        Slot* wake = nullptr;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(t));
            queued_.store(static_cast<int>(queue_.size()), std::memory_order_relaxed);
            if (NeedsHelpLocked()) wake = PopSleeperLocked();
        }
        Wake(wake);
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
        Timed(t);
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
        n = std::max(1, n);
        {
            std::lock_guard lock(mutex_);
            workers_ = n;
            slots_.clear();
            for (int i = 0; i < n; ++i) slots_.push_back(std::make_unique<Slot>());
        }
        for (int i = 0; i < n; ++i) {
            Slot* slot = slots_[static_cast<size_t>(i)].get();
            threads_.emplace_back([this, slot](std::stop_token st) { Run(st, *slot); });
        }
    }
    void Stop() {
        threads_.clear(); // asks each to stop (its wait ends) and joins
        std::lock_guard lock(mutex_);
        sleeping_.clear();
    }
    using Clock = std::chrono::steady_clock;
    static int64_t Ns(Clock::duration d) { return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); }
    // Running averages (one eighth of each new sample), read and written from every thread.
    static void Average(std::atomic<int64_t>& avg, int64_t sample) {
        int64_t old = avg.load(std::memory_order_relaxed);
        avg.store(old + (sample - old) / 8, std::memory_order_relaxed);
    }
    void Timed(Task& t) {
        auto start = Clock::now();
        t();
        Average(taskNs_, Ns(Clock::now() - start));
    }
    // Each worker sleeps on its own signal; the one that went to sleep last is woken first, so a
    // burst of work stays with the few workers whose caches hold it.
    struct Slot {
        std::condition_variable_any cv;
        bool woken = false; // guarded by mutex_
    };
    Slot* PopSleeperLocked() {
        if (sleeping_.empty()) return nullptr;
        Slot* s = sleeping_.back();
        sleeping_.pop_back();
        s->woken = true;
        return s;
    }
    static void Wake(Slot* s) {
        if (s) s->cv.notify_one();
    }
    // Someone is asleep and more is queued than the awake threads (the completing one counted) can
    // start on. One worker (the warmest) helps with any such queue, as a pool of one would; more
    // are woken only for long tasks, or for a queue that would keep the awake threads busy for long.
    bool NeedsHelpLocked() const {
        int sleepers = static_cast<int>(sleeping_.size());
        if (sleepers == 0) return false;
        int awake = workers_ - sleepers + 1;
        int queued = static_cast<int>(queue_.size());
        if (queued <= awake) return false;
        if (awake == 1) return true;
        int64_t task = taskNs_.load(std::memory_order_relaxed);
        return task >= kLongTaskNs || queued * task / awake >= kLongQueueNs;
    }
    void Run(std::stop_token st, Slot& me) {
        for (;;) {
            // Jobs come in bursts within a frame: look a little while before going to sleep.
            for (int spin = 0; spin < kSpins && queued_.load(std::memory_order_relaxed) == 0 && !st.stop_requested();
                 ++spin)
                std::this_thread::yield();
            Task t;
            Slot* wake = nullptr;
            {
                std::unique_lock lock(mutex_);
                if (queue_.empty()) {
                    if (st.stop_requested()) return;
                    me.woken = false;
                    sleeping_.push_back(&me);
                    me.cv.wait(lock, st, [&me] { return me.woken; });
                    if (!me.woken)
                        sleeping_.erase(std::remove(sleeping_.begin(), sleeping_.end(), &me), sleeping_.end());
                }
                if (queue_.empty()) continue; // taken meanwhile, or stopping
                t = std::move(queue_.front());
                queue_.pop_front();
                queued_.store(static_cast<int>(queue_.size()), std::memory_order_relaxed);
                // Wake-ups spread from worker to worker, off the submitting thread.
                if (NeedsHelpLocked()) wake = PopSleeperLocked();
            }
            Wake(wake);
            Timed(t);
        }
    }
    static constexpr int kSpins = 16;
    std::atomic<int> queued_{0};
    int workers_ = 0;             // guarded by mutex_
    std::vector<Slot*> sleeping_; // guarded by mutex_; the last to sleep at the back
    std::vector<std::unique_ptr<Slot>> slots_;
    std::atomic<int64_t> taskNs_{kLongTaskNs}; // a task's run time, averaged
    // A wake-up takes tens of microseconds on a quiet machine and far more on a busy one.
    static constexpr int64_t kLongTaskNs = 100'000;
    static constexpr int64_t kLongQueueNs = 1'000'000;
    std::mutex mutex_;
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
