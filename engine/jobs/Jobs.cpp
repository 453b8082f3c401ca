#include "engine/jobs/Jobs.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/jobs/Native.h"
#include "engine/jobs/SpreadChoice.h"

namespace engine {

namespace detail {

void ReportNativeMisuse(const char* what, int index, int length) {
    Debug::LogError(std::string("Jobs: ") + what + " (index " + std::to_string(index) + ", length " +
                    std::to_string(length) + ")");
}

void JobState::FinishPart() {
    if (remaining.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::vector<std::function<void()>> then;
    {
        std::lock_guard lock(mutex);
        done.store(true, std::memory_order_release);
        then.swap(continuations);
    }
    cv.notify_all();
    for (auto& t : then) t();
}

void JobState::Then(std::function<void()> then) {
    {
        std::lock_guard lock(mutex);
        if (!done.load(std::memory_order_relaxed)) {
            continuations.push_back(std::move(then));
            return;
        }
    }
    then();
}

} // namespace detail

namespace {

using detail::JobState;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One turn of a spin: tells the core we are waiting, without giving the thread up.
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

constexpr int64_t kBusySpinNs = 20'000;
constexpr int64_t kDescheduledNs = 20'000; // one look taking this long: the thread was off its core

enum class Spin { Ready, TimedOut, Descheduled };

// Spins until `ready()`, for at most `ns`. It gives up early once the thread was kept off its core
// (someone else wants the core: maybe the very thread this spin waits for), and after a short busy
// spin it offers the core between looks.
template <class Ready>
Spin SpinFor(int64_t ns, Ready ready) {
    int64_t start = NowNs(), last = start;
    for (;;) {
        if (ready()) return Spin::Ready;
        int64_t now = NowNs();
        if (now - last >= kDescheduledNs) return Spin::Descheduled;
        if (now - start >= ns) return Spin::TimedOut;
        last = now;
        if (now - start < kBusySpinNs)
            for (int i = 0; i < 32; ++i) Relax();
        else
            std::this_thread::yield();
    }
}

// A part taken from the queue; holding the job keeps it alive while the part runs.
struct Claim {
    std::shared_ptr<JobState> job;
    int part = 0;
};

// The processors this process may run on (a confined process has fewer than the machine).
int UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace

namespace detail {
// What spreading one type of job cost, way by way: the time threads completing it spent on its parts
// and waiting for them, per part settled.
struct JobKind {
    // Written by the completing threads (apart from `busy`, which the workers write, so neither
    // side's writes move the other's cache line).
    alignas(64) std::atomic<int64_t> cost[SpreadChoice::kWays] = {};
    std::atomic<int64_t> settled[SpreadChoice::kWays] = {};
    std::atomic<int64_t> due{0}; // the current way's settled parts that end its warm-up or trial
    std::atomic<int> way{SpreadChoice::kWays - 1};
    // While the kept way runs, only one job in kSampleEvery is timed: the clock reads are a good
    // share of a small job. A trial of another way times every job, so it stays short.
    std::atomic<uint32_t> sampleMask{0};
    std::atomic<uint32_t> pushes{0}; // counted loosely: a lost count only moves which job is timed
    alignas(64) int busy = 0; // guarded by the pool's lock: workers running its parts now
    alignas(64) std::mutex mutex; // guards the rest
    SpreadChoice choices[SpreadChoice::kWays]; // by the ways open: what was learned for each pool size stays
    SpreadChoice* choicePtr = &choices[SpreadChoice::kWays - 1];
    SpreadChoice& choice() { return *choicePtr; }
    int64_t costMark = 0, settledMark = 0; // of the current way, when its trial began
    bool warming = false;

    // Takes up the choice for `open` ways (a pool restarted with another size), its trial anew.
    void Reset(int open) {
        std::lock_guard lock(mutex);
        choicePtr = &choices[open - 1];
        if (choice().open() != open) choice().Reset(open);
        for (int w = 0; w < SpreadChoice::kWays; ++w) {
            cost[w].store(0, std::memory_order_relaxed);
            settled[w].store(0, std::memory_order_relaxed);
        }
        costMark = settledMark = 0;
        warming = true;
        due.store(kWarmParts, std::memory_order_relaxed);
        way.store(choice().current(), std::memory_order_relaxed);
        SetSampling();
    }

    // Whether the job being queued is timed.
    bool TakeTimed() {
        uint32_t n = pushes.load(std::memory_order_relaxed);
        pushes.store(n + 1, std::memory_order_relaxed);
        return (n & sampleMask.load(std::memory_order_relaxed)) == 0;
    }

    void SetSampling() {
        sampleMask.store(choice().holding() ? kSampleEvery - 1 : 0, std::memory_order_relaxed);
    }

    void AddCost(int w, int64_t ns) { cost[w].fetch_add(ns, std::memory_order_relaxed); }

    // Counts a completed job's parts; a full trial picks the way for the next one. A way just
    // taken up is measured only after a few parts: helpers asleep since the last trial of a wider
    // way, or still awake after one, would make it look dearer or cheaper than it is.
    void Settle(int w, int parts) {
        int64_t n = settled[w].fetch_add(parts, std::memory_order_relaxed) + parts;
        if (w != way.load(std::memory_order_relaxed) || n < due.load(std::memory_order_relaxed)) return;
        std::unique_lock lock(mutex, std::try_to_lock);
        if (!lock || w != choice().current()) return;
        n = settled[w].load(std::memory_order_relaxed);
        int64_t c = cost[w].load(std::memory_order_relaxed);
        if (warming) {
            if (n - settledMark < kWarmParts) return;
            warming = false;
            costMark = c;
            settledMark = n;
            due.store(n + TrialParts(), std::memory_order_relaxed);
            return;
        }
        if (n - settledMark < TrialParts()) return;
        int next = choice().Next(static_cast<double>(c - costMark) / static_cast<double>(n - settledMark));
        warming = next != w;
        costMark = cost[next].load(std::memory_order_relaxed);
        settledMark = settled[next].load(std::memory_order_relaxed);
        due.store(settledMark + (warming ? kWarmParts : TrialParts()), std::memory_order_relaxed);
        way.store(next, std::memory_order_relaxed);
        SetSampling();
    }

    // Timed parts in a trial: fewer while the kept way runs sampled, so its trials span not many
    // more jobs than a trial of another way.
    int64_t TrialParts() { return choice().holding() ? kTrialParts / 2 : kTrialParts; }

    static constexpr int64_t kTrialParts = 128, kWarmParts = 32;
    static constexpr uint32_t kSampleEvery = 4; // a power of two
};
} // namespace detail

namespace {

using detail::JobKind;

/*
 * The worker pool. Started jobs wait in one queue and their parts are claimed one at a time by
 * whoever is free: the workers that are awake and any thread completing a job, which runs its own
 * parts first. Nobody holds a fixed share, so a worker the machine deschedules delays only the
 * part it is running. A sleeping worker is woken only when the queued work, shared among the
 * threads already on it, outlasts a wake-up (part and wake-up times are measured as the pool
 * runs): small jobs run inline on the completing thread, and on a busy machine, where wake-ups
 * take long, fewer helpers are called. The submitter wakes a helper only when no worker is awake;
 * helpers call the next ones. Between bursts that come close together (a frame loop run flat out)
 * one idle worker keeps looking instead of sleeping, as long as nobody else wants its core.
 *
 * Each type of job is spread as widely as has paid lately: the completing thread alone, with one
 * helper, or with every free one (see SpreadChoice). On a crowded machine a helper that was
 * descheduled holding a part costs the completing thread more than running the part itself, and
 * the pool notices. Never more helpers work than the process has cores besides the caller's.
 */
class Pool {
public:
    static Pool& Instance() {
        static Pool pool;
        return pool;
    }
    ~Pool() { Stop(); }

    int count() const { return static_cast<int>(threads_.size()); }

    JobKind* KindOf(const std::function<void(int)>& part) {
        thread_local const std::type_info* lastType = nullptr;
        thread_local JobKind* lastKind = nullptr;
        const std::type_info& type = part.target_type();
        if (lastType == &type) return lastKind;
        std::lock_guard lock(kindsMutex_);
        auto& kind = kinds_[std::type_index(type)];
        if (!kind) {
            kind = std::make_unique<JobKind>();
            kind->Reset(Ways());
        }
        lastType = &type;
        lastKind = kind.get();
        return lastKind;
    }

    void Push(std::shared_ptr<JobState> job) {
        JobState& j = *job;
        bool timed = j.kind->TakeTimed();
        j.timed.store(timed, std::memory_order_relaxed);
        int64_t start = timed ? NowNs() : 0;
        j.way = j.kind->way.load(std::memory_order_relaxed);

        Slot* wake = nullptr;
        {
            std::lock_guard lock(mutex_);
            int queued = queued_.load(std::memory_order_relaxed);
            if (queued == 0 && gapDue_) {
                Average(gapNs_, std::min(NowNs() - idleSince_, 4 * kMaxIdleSpinNs));
                gapDue_ = false;
            }
            j.queued = true;
            j.helpers = HelpersOf(j.way);
            queued_.store(queued + j.parts, std::memory_order_relaxed);
            if (j.helpers > 0) helpable_.store(helpable_.load(std::memory_order_relaxed) + j.parts);
            queue_.push_back(std::move(job));
            if (awake_ == 0) wake = WakeIfWorthLocked();
            if (!wake && timed && !sleeping_.empty()) ForgetSlowWakeLocked();
        }
        Signal(wake);
        if (timed) j.kind->AddCost(j.way, NowNs() - start);
    }

    // A completing thread takes a part of `own` when it is queued, else of the oldest queued job.
    bool TryClaim(Claim& claim, JobState* own) {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        auto from = queue_.begin();
        if (own && own->queued)
            from = std::find_if(queue_.begin(), queue_.end(), [own](const auto& j) { return j.get() == own; });
        TakeLocked(from, claim);
        return true;
    }

    // A worker takes a part of the oldest job its kind lets one more helper join. It first calls
    // the next helper when the rest is worth one, so the wake-up (where the machine may hand the
    // core to the woken thread) comes before it holds a part nobody else can take.
    bool TryClaimAsWorker(Claim& claim, JobKind*& on) {
        std::unique_lock lock(mutex_);
        Leave(on);
        auto from = FindHelpableLocked();
        if (from == queue_.end()) return false;
        if (Slot* wake = WakeIfWorthLocked(1)) {
            lock.unlock();
            Signal(wake);
            lock.lock();
            from = FindHelpableLocked();
            if (from == queue_.end()) return false;
        }
        on = (*from)->kind;
        ++on->busy;
        TakeLocked(from, claim);
        return true;
    }

    // Runs a claimed part and returns how long it took, when its job is timed or `measure` asks
    // (else 0). A part of a timed job run by a completing thread counts as its kind's cost.
    int64_t RunPart(Claim& claim, bool worker = false, bool measure = false) {
        JobState& job = *claim.job;
        bool counted = job.timed.load(std::memory_order_relaxed), timed = counted || measure;
        int64_t start = timed ? NowNs() : 0;
        Contain("Jobs: job threw: ", [&] { job.part(claim.part); });
        int64_t took = 0;
        if (timed) {
            took = NowNs() - start;
            Average(partNs_, took);
            if (worker) Average(workerPartNs_, std::min(took, kSlowWakeNs));
            else if (counted) job.kind->AddCost(job.way, took);
        }
        job.FinishPart();
        claim.job.reset();
        return took;
    }

    bool HasQueued() const { return queued_.load(std::memory_order_relaxed) > 0; }

    // How long a thread completing a job spins for parts that other threads are finishing.
    int64_t CompleteSpinNs() const {
        return std::clamp<int64_t>(2 * partNs_.load(std::memory_order_relaxed), kMinSpinNs, kMaxSpinNs);
    }

    // Someone only polls `job`: it may now be taken by a worker whatever its kind's way (and so may
    // all queued work while it waits for what it depends on), and a worker is woken when one may
    // take queued work and none is awake to.
    void Kick(JobState& job) {
        Slot* wake = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (job.queued) LetHelpLocked(job);
            else if (!job.done.load(std::memory_order_relaxed))
                for (auto& j : queue_) LetHelpLocked(*j);
            if (awake_ == 0 && FindHelpableLocked() != queue_.end()) wake = WakeLocked();
        }
        Signal(wake);
    }

    void Restart(int n) {
        Claim claim;
        while (TryClaim(claim, nullptr)) RunPart(claim);
        Stop();
        Start(n);
        std::lock_guard lock(kindsMutex_);
        for (auto& [type, kind] : kinds_) kind->Reset(Ways());
    }

private:
    // A worker sleeps on its own signal, so a wake-up reaches exactly the one chosen.
    struct Slot {
        std::atomic<int> signal{1}; // 0 while asleep
        std::atomic<int64_t> wokenAt{0};
    };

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

    // The ways open to a kind: no helper at all on a single core, only one helper when that is all.
    int Ways() const {
        int most = maxHelpers_.load(std::memory_order_relaxed);
        return most == 0 ? 1 : most == 1 ? 2 : 3;
    }
    int HelpersOf(int way) const { return way == 0 ? 0 : way == 1 ? 1 : maxHelpers_.load(std::memory_order_relaxed); }

    void Start(int n) {
        n = std::max(1, n);
        {
            std::lock_guard lock(mutex_);
            stopping_.store(false, std::memory_order_relaxed);
            awake_ = n;
            maxHelpers_.store(std::min(n, UsableCores() - 1), std::memory_order_relaxed);
            idleSince_ = NowNs();
            gapDue_ = true;
            slots_.clear();
            for (int i = 0; i < n; ++i) slots_.push_back(std::make_unique<Slot>());
        }
        arrived_.store(0, std::memory_order_relaxed);
        for (int i = 0; i < n; ++i) {
            Slot* slot = slots_[static_cast<size_t>(i)].get();
            threads_.emplace_back([this, slot] { Work(*slot); });
        }
        // Back only once every worker has gone to sleep: their start-up (and its turns on the
        // pool's lock) is over before the caller's next frame, not in the middle of it.
        for (int seen; (seen = arrived_.load(std::memory_order_acquire)) < n;) arrived_.wait(seen);
    }

    void Stop() {
        std::vector<Slot*> sleepers;
        {
            std::lock_guard lock(mutex_);
            stopping_.store(true, std::memory_order_relaxed);
            sleepers.swap(sleeping_);
        }
        for (Slot* s : sleepers) Signal(s);
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

    using Queue = std::deque<std::shared_ptr<JobState>>;

    void TakeLocked(Queue::iterator from, Claim& claim) {
        JobState& job = **from;
        claim.part = job.claimed++;
        if (job.helpers > 0) helpable_.store(helpable_.load(std::memory_order_relaxed) - 1);
        if (job.claimed == job.parts) {
            job.queued = false;
            claim.job = std::move(*from);
            queue_.erase(from);
        } else {
            claim.job = *from;
        }
        int queued = queued_.load(std::memory_order_relaxed) - 1;
        queued_.store(queued, std::memory_order_relaxed);
        if (queued == 0 && job.timed.load(std::memory_order_relaxed)) {
            idleSince_ = NowNs();
            gapDue_ = true;
        }
    }

    void LetHelpLocked(JobState& job) {
        if (job.helpers > 0) return;
        job.helpers = 1;
        helpable_.store(helpable_.load(std::memory_order_relaxed) + job.parts - job.claimed);
    }

    Queue::iterator FindHelpableLocked() {
        if (helpable_.load(std::memory_order_relaxed) == 0) return queue_.end();
        return std::find_if(queue_.begin(), queue_.end(),
                            [](const auto& j) { return j->kind->busy < j->helpers; });
    }

    // The most workers the queued work lets run at once.
    int HelpersWantedLocked() const {
        int most = 0;
        for (const auto& j : queue_) most = std::max(most, j->helpers);
        return most;
    }

    static void Leave(JobKind*& on) {
        if (on) --on->busy;
        on = nullptr;
    }

    // Running averages (one eighth of each new sample), read and written from every thread.
    static void Average(std::atomic<int64_t>& avg, int64_t sample) {
        int64_t old = avg.load(std::memory_order_relaxed);
        avg.store(old + (sample - old) / 8, std::memory_order_relaxed);
    }

    // Another helper pays when the queued work a worker may take, shared among the threads on it
    // (the awake workers and the completing thread), outlasts with a margin its wake-up and the part
    // it may still be running when the rest is done: the completing thread then waits for it. On a
    // machine short of cores a worker's parts take long (it is descheduled midway), so fewer
    // helpers are called. `claiming` parts are about to be taken by the thread asking.
    Slot* WakeIfWorthLocked(int claiming = 0) {
        if (sleeping_.empty()) return nullptr;
        int64_t work = (helpable_.load(std::memory_order_relaxed) - claiming) * partNs_.load(std::memory_order_relaxed);
        int64_t threads = awake_ + 1;
        int64_t cost = wakeNs_.load(std::memory_order_relaxed) + workerPartNs_.load(std::memory_order_relaxed);
        if (work < kRepay * threads * cost) return nullptr;
        if (awake_ >= HelpersWantedLocked()) return nullptr;
        return WakeLocked();
    }

    // A slow wake-up measured on a busy machine would stop every later one: while none is tried,
    // its mark fades (by half in about 50 ms), so a helper is tried again once the machine may have
    // calmed down.
    void ForgetSlowWakeLocked() {
        int64_t now = NowNs(), w = wakeNs_.load(std::memory_order_relaxed);
        if (w <= kQuietWakeNs || now - lastFade_ < kFadeStepNs) return;
        lastFade_ = now;
        wakeNs_.store(w - w / 8, std::memory_order_relaxed);
    }

    Slot* WakeLocked() {
        if (sleeping_.empty()) return nullptr;
        Slot* s = sleeping_.back(); // the last to sleep: its cache is the warmest
        sleeping_.pop_back();
        ++awake_;
        s->wokenAt.store(NowNs(), std::memory_order_relaxed);
        return s;
    }

    static void Signal(Slot* s) {
        if (!s) return;
        s->signal.store(1, std::memory_order_release);
        s->signal.notify_one();
    }

    // An idle worker looks for the next burst as long as bursts have come that close together;
    // when they come further apart (a frame loop paced by the display) it sleeps almost at once.
    int64_t IdleSpinNs() const {
        int64_t gap = gapNs_.load(std::memory_order_relaxed);
        return gap > kMaxIdleSpinNs ? kMinSpinNs : std::clamp(gap + gap / 2, kMinSpinNs, kMaxIdleSpinNs);
    }

    void Work(Slot& me) {
        Claim claim;
        JobKind* on = nullptr; // the kind whose part this worker ran last
        auto ready = [this] { return helpable_.load(std::memory_order_relaxed) > 0 || stopping_.load(std::memory_order_relaxed); };
        if (!Sleep(me, true)) return;
        for (;;) {
            if (TryClaimAsWorker(claim, on)) {
                RunPart(claim, true);
                continue;
            }
            // Work queued that this worker may not join (its kinds have their helpers): sleep. On a
            // machine short of cores a spinning worker only takes time from the others, the
            // submitter first (the scheduler shares one process's time among its threads).
            bool found = false;
            if (!ready()) {
                if (spinning_.fetch_add(1, std::memory_order_relaxed) < kMaxSpinners &&
                    NowNs() >= crowdedUntil_.load()) {
                    Spin spin = SpinFor(IdleSpinNs(), ready);
                    found = spin == Spin::Ready;
                    if (spin == Spin::Descheduled) crowdedUntil_.store(NowNs() + kCrowdedNs);
                }
                spinning_.fetch_sub(1, std::memory_order_relaxed);
            }
            if (found && !stopping_.load(std::memory_order_relaxed)) continue;
            if (!Sleep(me)) return;
        }
    }

    // Sleeps until woken; false when the pool is stopping. A worker's first call tells Start it
    // is there.
    bool Sleep(Slot& me, bool first = false) {
        {
            std::lock_guard lock(mutex_);
            bool stop = stopping_.load(std::memory_order_relaxed);
            bool work = !stop && FindHelpableLocked() != queue_.end();
            if (!stop && !work) {
                me.signal.store(0, std::memory_order_relaxed);
                sleeping_.push_back(&me);
                --awake_;
            }
            if (first) {
                arrived_.fetch_add(1, std::memory_order_release);
                arrived_.notify_all();
            }
            if (stop) return false;
            if (work) return true;
        }
        while (me.signal.load(std::memory_order_acquire) == 0) me.signal.wait(0, std::memory_order_acquire);
        if (stopping_.load(std::memory_order_relaxed)) return false;
        Average(wakeNs_, std::min(NowNs() - me.wokenAt.load(std::memory_order_relaxed), kSlowWakeNs));
        return true;
    }

    static constexpr int64_t kRepay = 2;
    static constexpr int kMaxSpinners = 1; // more only steal cores: the woken helpers join as needed
    static constexpr int64_t kMinSpinNs = 5'000, kMaxSpinNs = 100'000, kMaxIdleSpinNs = 1'000'000;
    static constexpr int64_t kQuietWakeNs = 30'000; // a wake-up on a quiet machine
    static constexpr int64_t kSlowWakeNs = 1'000'000; // longer ones count as this, so they fade fast
    static constexpr int64_t kFadeStepNs = 10'000'000;
    static constexpr int64_t kCrowdedNs = 50'000'000; // after a spin lost its core

    std::mutex mutex_;
    Queue queue_;                 // started jobs with parts left to claim
    std::atomic<int> queued_{0};  // their unclaimed parts; written under mutex_
    std::atomic<int> helpable_{0}; // those a worker may take; written under mutex_
    std::vector<Slot*> sleeping_; // guarded by mutex_; the last to sleep at the back
    int awake_ = 0;               // guarded by mutex_: workers not asleep
    std::atomic<int> maxHelpers_{0}; // fixed while the workers run
    int64_t idleSince_ = 0;       // guarded by mutex_: when the last part was taken (of a timed job)
    bool gapDue_ = false;         // guarded by mutex_: the next job queued measures the gap since
    int64_t lastFade_ = 0;        // guarded by mutex_
    std::atomic<bool> stopping_{false};
    std::atomic<int> spinning_{0};
    std::atomic<int> arrived_{0}; // workers started since the last Start
    std::atomic<int64_t> crowdedUntil_{0}; // no idle spinning until then
    std::atomic<int64_t> partNs_{20'000};            // a part's run time
    std::atomic<int64_t> workerPartNs_{20'000};      // the same, on a worker
    std::atomic<int64_t> wakeNs_{kQuietWakeNs};      // from a wake-up call to the worker running
    std::atomic<int64_t> gapNs_{kMaxIdleSpinNs + 1}; // from the last part taken to the next job queued
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::thread> threads_;
    std::mutex kindsMutex_;
    std::unordered_map<std::type_index, std::unique_ptr<JobKind>> kinds_; // never shrinks
};

} // namespace

int JobSystem::WorkerCount() { return Pool::Instance().count(); }

void JobSystem::SetWorkerCount(int n) {
    if (Pool::Instance().count() == std::max(1, n)) return;
    Pool::Instance().Restart(n);
}

JobHandle JobSystem::Run(int parts, std::function<void(int)> part, JobHandle dependsOn) {
    auto state = std::make_shared<detail::JobState>();
    state->parts = std::max(parts, 0);
    state->part = std::move(part);
    state->remaining = state->parts + 1; // +1 released once the job is queued
    if (state->parts > 0) state->kind = Pool::Instance().KindOf(state->part);
    auto start = [state] {
        if (state->parts > 0) Pool::Instance().Push(state);
        state->FinishPart();
    };
    if (dependsOn.state_) dependsOn.state_->Then(std::move(start));
    else start();
    return JobHandle(state);
}

void JobHandle::Complete() {
    if (!state_) return;
    detail::JobState& job = *state_;
    auto done = [&job] { return job.done.load(std::memory_order_acquire); };
    if (done()) {
        if (job.timed.load(std::memory_order_relaxed) && !job.settled.exchange(true))
            job.kind->Settle(job.way, job.parts);
        return;
    }
    // Read once: a job still waiting on what it depends on is queued (and sampled) meanwhile, and
    // then is not counted.
    bool timed = job.timed.load(std::memory_order_relaxed);
    auto& pool = Pool::Instance();
    int64_t start = timed ? NowNs() : 0, ran = 0; // the parts run here count for their own kinds
    Claim claim;
    while (!done()) {
        if (pool.TryClaim(claim, &job)) {
            ran += pool.RunPart(claim, false, timed);
            continue;
        }
        // What is left runs on other threads and is usually about to end: spin before sleeping.
        if (SpinFor(pool.CompleteSpinNs(), [&] { return done() || pool.HasQueued(); }) == Spin::Ready) continue;
        std::unique_lock lock(job.mutex);
        job.cv.wait_for(lock, std::chrono::milliseconds(1), done);
    }
    if (timed && !job.settled.exchange(true)) {
        job.kind->AddCost(job.way, std::max<int64_t>(0, NowNs() - start - ran));
        job.kind->Settle(job.way, job.parts);
    }
}

bool JobHandle::IsCompleted() const {
    if (!state_ || state_->done.load(std::memory_order_acquire)) return true;
    Pool::Instance().Kick(*state_);
    return false;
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
