#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/jobs/Jobs.h"
#include "engine/jobs/Native.h"
#include "engine/jobs/SpreadChoice.h"

using namespace engine;

namespace {

struct SquareJob {
    NativeArray<long long> values;
    NativeArray<long long> squares;
    void Execute(int i) { squares[i] = values[i] * values[i]; }
};

struct SumJob {
    NativeArray<long long> squares;
    NativeArray<long long> total;
    void Execute() { total[0] = std::accumulate(squares.begin(), squares.end(), 0LL); }
};

} // namespace

TEST(Jobs, ParallelThenDependentSumMatchesSerial) {
    // Batches of 1, uneven and larger than the count all cover every index exactly once.
    for (int batch : {1, 7, 64, 5000}) {
        SCOPED_TRACE(batch);
        const int n = 4099;
        NativeArray<long long> values(n), squares(n), total(1);
        long long serial = 0;
        for (int i = 0; i < n; ++i) {
            values[i] = i - 1000;
            serial += static_cast<long long>(i - 1000) * (i - 1000);
        }
        JobHandle squaresDone = ScheduleParallel(SquareJob{values, squares}, n, batch);
        JobHandle sumDone = Schedule(SumJob{squares, total}, squaresDone);
        sumDone.Complete();
        EXPECT_TRUE(squaresDone.IsCompleted());
        EXPECT_EQ(total[0], serial);
        sumDone.Complete(); // again: returns at once, result unchanged
        EXPECT_EQ(total[0], serial);
        values.Dispose();
        squares.Dispose();
        total.Dispose();
    }
    JobHandle none;
    none.Complete();
    EXPECT_TRUE(none.IsCompleted());
}

TEST(Jobs, PersistentListSurvivesFramesUntilDisposed) {
    struct AppendJob {
        NativeList<int> list;
        int frame;
        void Execute() { list.Add(frame); }
    };
    NativeList<int> list(Allocator::Persistent);
    for (int frame = 0; frame < 5; ++frame) {
        JobHandle h = Schedule(AppendJob{list, frame}); // scheduled in Update ...
        h.Complete();                                   // ... completed in LateUpdate
    }
    ASSERT_EQ(list.Length(), 5);
    list.RemoveRange(0, 2);
    EXPECT_EQ(list[0], 2);
    list.Dispose();
    EXPECT_FALSE(list.IsCreated());
    Debug::ClearHistory();
    list.Add(1);           // after release: logged, ignored
    EXPECT_EQ(list[0], 0); // scratch value, no crash
    EXPECT_TRUE(Debug::HistoryContains("used after Dispose"));
}

TEST(Jobs, ThrowingJobCompletesAndLogs) {
    struct Boom {
        void Execute() { throw std::runtime_error("boom"); }
    };
    Debug::ClearHistory();
    JobHandle h = Schedule(Boom{});
    h.Complete();
    EXPECT_TRUE(h.IsCompleted());
    EXPECT_TRUE(Debug::HistoryContains("boom"));
}

TEST(Jobs, JobsInFlightTogetherCompleteInAnyOrder) {
    // Each caller runs its own parts first, wherever its job stands in the queue; every part runs once.
    struct CountJob {
        NativeArray<int> hits;
        void Execute(int i) { hits[i] += 1; }
    };
    const int jobs = 40, n = 37;
    std::vector<NativeArray<int>> hits;
    std::vector<JobHandle> handles;
    for (int j = 0; j < jobs; ++j) {
        hits.emplace_back(n);
        JobHandle after = j % 3 == 2 ? handles.back() : JobHandle{}; // some wait for the job before
        handles.push_back(ScheduleParallel(CountJob{hits.back()}, n, 1 + j % 5, after));
    }
    for (int j = jobs - 1; j >= 0; --j) {
        handles[static_cast<size_t>(j)].Complete();
        for (int i = 0; i < n; ++i) ASSERT_EQ(hits[static_cast<size_t>(j)][i], 1) << "job " << j << " index " << i;
    }
    for (auto& h : hits) h.Dispose();
}

TEST(Jobs, PollingAloneFinishesSmallJobs) {
    // Work too small to wake a worker for still runs when its owner only asks whether it is done.
    struct MarkJob {
        NativeArray<int> mark;
        void Execute() { mark[0] = 1; }
    };
    NativeArray<int> mark(1);
    for (int round = 0; round < 10; ++round) {
        mark[0] = 0;
        // Idle a few milliseconds first so the workers have gone to sleep (the result does not
        // depend on it: it only lets the case a worker has to be woken for come up).
        for (auto idle = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
             std::chrono::steady_clock::now() < idle;)
            std::this_thread::yield();
        JobHandle h = Schedule(MarkJob{mark});
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!h.IsCompleted() && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
        ASSERT_TRUE(h.IsCompleted()) << "round " << round;
        EXPECT_EQ(mark[0], 1);
    }
    mark.Dispose();
}

TEST(Jobs, PartsThatStallOnHelpersEndUpOnTheCompletingThread) {
    // A helper the machine deschedules holds up the thread waiting on it: here a worker stalls two
    // milliseconds on one part in eight it takes, and otherwise runs a part as fast as the
    // completing thread does. The pool learns to keep the job to the completing thread; results
    // never depend on who ran a part.
    struct StallJob {
        NativeArray<int> hits;
        NativeArray<int> onWorker;
        std::thread::id caller;
        void Execute(int i) {
            thread_local int taken = 0;
            bool helper = std::this_thread::get_id() != caller;
            bool stall = helper && ++taken % 8 == 0;
            auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(stall ? 2000 : 5);
            while (std::chrono::steady_clock::now() < until) {
            }
            hits[i] += 1;
            onWorker[i] += helper ? 1 : 0;
        }
    };
    const int jobs = 200, n = 64;
    NativeArray<int> hits(n), onWorker(n);
    int lateOnWorker = 0;
    for (int j = 0; j < jobs; ++j) {
        for (int i = 0; i < n; ++i) onWorker[i] = 0;
        ScheduleParallel(StallJob{hits, onWorker, std::this_thread::get_id()}, n, 1).Complete();
        if (j >= jobs / 2)
            for (int i = 0; i < n; ++i) lateOnWorker += onWorker[i];
    }
    for (int i = 0; i < n; ++i) ASSERT_EQ(hits[i], jobs) << "index " << i;
    EXPECT_LE(lateOnWorker, jobs / 2 * n / 10) << "of the last " << jobs / 2 * n << " parts";
    hits.Dispose();
    onWorker.Dispose();
}

namespace {
// Runs `trials` trials on costs per way, returns how many ran each way.
std::array<int, 3> RunTrials(detail::SpreadChoice& choice, std::array<double, 3> cost, int trials) {
    std::array<int, 3> ran{};
    for (int t = 0; t < trials; ++t) {
        int way = choice.current();
        ++ran[static_cast<size_t>(way)];
        choice.Next(cost[static_cast<size_t>(way)]);
    }
    return ran;
}
} // namespace

TEST(SpreadChoice, SettlesOnTheCheapestWayAndSpendsLittleOnTheOthers) {
    struct Case {
        std::array<double, 3> cost;
        int cheapest;
    } cases[] = {
        {{1, 3, 5}, 0},    // a crowded machine: helpers only hold the caller up
        {{3, 1, 2}, 1},    // one helper pays, more get in each other's way
        {{5, 3, 1}, 2},    // a quiet machine
        {{1, 1, 1}, 0},    // helpers that do not pay are not called
        {{1, 0.97, 0.96}, 0}, // nor those that barely pay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cheapest);
        detail::SpreadChoice choice;
        RunTrials(choice, c.cost, 40);
        std::array<int, 3> ran = RunTrials(choice, c.cost, 2000);
        EXPECT_GE(ran[static_cast<size_t>(c.cheapest)], 1850); // the rest is trying the ways next to it
    }
}

TEST(SpreadChoice, FollowsAMachineThatChangesButNotOneDearTrial) {
    detail::SpreadChoice choice;
    RunTrials(choice, {5, 3, 1}, 500);
    ASSERT_EQ(choice.current(), 2);
    choice.Next(4); // one helper descheduled once
    EXPECT_EQ(choice.current(), 2);
    choice.Next(1);
    // The machine fills up: widest is now the dearest, and within a few trials it is left.
    std::array<int, 3> ran = RunTrials(choice, {1, 3, 5}, 12);
    EXPECT_LE(ran[2], 3);
    EXPECT_EQ(choice.current(), 0);
}

TEST(SpreadChoice, WaysCloseWhenThereAreFewHelpers) {
    detail::SpreadChoice none(1), one(2);
    EXPECT_EQ(RunTrials(none, {1, 1, 1}, 50)[0], 50);
    std::array<int, 3> ran = RunTrials(one, {5, 1, 0}, 500);
    EXPECT_EQ(ran[2], 0);
    EXPECT_GE(ran[1], 480);
}

TEST(SpreadChoice, FollowsPartsThatGrow) {
    // Small parts are cheapest on the completing thread alone; once they are large, helpers pay.
    // The parts grow slowly, as a snake's trail does, so no single trial looks out of line: the
    // way kept is still tried against the others now and then.
    detail::SpreadChoice choice;
    auto cost = [](double size) { return std::array<double, 3>{size, 0.6 * size + 2, 0.4 * size + 4}; };
    ASSERT_GE(RunTrials(choice, cost(1), 600)[0], 550);
    int widest = 0; // trials spread widest once that is clearly the cheapest (size 14 on)
    for (int t = 0; t < 400; ++t) widest += RunTrials(choice, cost(1 + t * 0.05), 1)[2] * (t >= 260 ? 1 : 0);
    EXPECT_GE(widest, 100);
    EXPECT_GE(RunTrials(choice, cost(21), 100)[2], 95);
}

TEST(SpreadChoice, KeepsTheCheapestWayThroughNoisyTrials) {
    // Each trial's cost strays up to 15 % either way (a helper descheduled, another program's
    // burst). Ways a tenth dearer, or dearer by far, must not win on a lucky trial.
    struct Case {
        std::array<double, 3> cost;
        int cheapest;
        double share; // of the trials that run the cheapest way
    } cases[] = {
        {{1.1, 1.0, 1.1}, 1, 0.85},
        {{1.0, 1.05, 1.12}, 0, 0.96},
        {{1, 3, 5}, 0, 0.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cheapest);
        int ran = 0, trials = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::mt19937 rng(seed);
            auto noisy = [&](int way) {
                return c.cost[static_cast<size_t>(way)] * (0.85 + 0.3 * static_cast<double>(rng()) / 4294967296.0);
            };
            detail::SpreadChoice choice;
            for (int t = 0; t < 40; ++t) choice.Next(noisy(choice.current()));
            for (int t = 0; t < 2000; ++t, ++trials) {
                ran += choice.current() == c.cheapest ? 1 : 0;
                choice.Next(noisy(choice.current()));
            }
        }
        EXPECT_GE(static_cast<double>(ran) / trials, c.share);
    }
}
