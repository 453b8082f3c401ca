#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/Debug.h"
#include "engine/jobs/Jobs.h"
#include "engine/jobs/Native.h"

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
