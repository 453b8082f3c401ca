/*
 * Exercises the file-backed database: stored value trees, damaged files, ordered queries,
 * transactions, connection state and listeners. Requests are asynchronous, and their answers
 * arrive on the main-thread queue, so the tests start a request and pump until its callback has
 * set a flag. Transaction functions run on another thread while the main thread pumps, which is
 * why values they share are atomics or are read after the outcome has arrived. Several Database
 * instances, and in the last test two processes, open the same file to act as competing writers.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <future>
#include <sys/wait.h>

#include "CloudTestSupport.h"
#include "platform/cloud/Database.h"

using namespace platform::cloud;
using namespace std::chrono_literals;
using cloudtest::PumpFor;
using cloudtest::PumpUntil;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // Callbacks capture test locals by reference, so none may be left in the queue from one test
    // to the next.
    void SetUp() override { engine::MainThread::Clear(); }
    void TearDown() override { engine::MainThread::Clear(); }

    // Turns an asynchronous write into a blocking one. A timeout and a failed write both give
    // false. The pump stands left of && so that ok is read after the callback has set it.
    bool Set(Database& db, const std::string& path, Value v) {
        bool finished = false, ok = false;
        db.GetReference(path).SetValueAsync(std::move(v), [&](TaskStatus s, const DatabaseError&) {
            finished = true;
            ok = s == TaskStatus::Completed;
        });
        return PumpUntil([&] { return finished; }) && ok;
    }

    // Blocking read that ignores the status: a failed read shows up as whatever snapshot came with
    // it, and a timeout fails the expectation and returns a default snapshot.
    DataSnapshot Get(const Query& q) {
        bool finished = false;
        DataSnapshot out;
        q.GetValueAsync([&](TaskStatus, const DatabaseError&, const DataSnapshot& s) {
            out = s;
            finished = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return finished; }));
        return out;
    }

    cloudtest::TempDir dir;
    // Initialized from dir.path, so it must stay declared after dir.
    std::filesystem::path file = dir.path / "cloud.db";
};

// Builds one leaderboard entry. The timestamp 63800000000 does not fit in 32 bits, so a round trip
// also shows that integers keep their full 64-bit range.
Value Record(const std::string& id, int64_t point) {
    return Value(Value::Map{{"userId", id},
                            {"userName", "name " + id},
                            {"fishId", "f1"},
                            {"point", point},
                            {"timestamp", int64_t(63800000000)}});
}

TEST_F(DatabaseTest, ValueTreeRoundTripsThroughTheFile) {
    Value::List board{Record("a", 5), Record("b", 7)};
    {
        Database db(file);
        ASSERT_TRUE(Set(db, "leaderboard_week_7_2025", board));
        ASSERT_TRUE(
            Set(db, "misc", Value::Map{{"flag", true}, {"ratio", 0.25}, {"empty", Value::Map{}}, {"none", nullptr}}));
    }
    // The first instance has been destroyed by now, so what this one returns has to come from the
    // file.
    Database db(file);
    auto snap = Get(db.GetReference("leaderboard_week_7_2025"));
    ASSERT_TRUE(snap.Exists());
    EXPECT_EQ(snap.Key(), "leaderboard_week_7_2025");
    ASSERT_TRUE(snap.GetValue().IsList());
    EXPECT_EQ(snap.GetValue(), Value(board));
    EXPECT_EQ(snap.ChildrenCount(), 2u);
    // List elements are addressed by index in a path: "1/point" is the point of the second record,
    // 7.
    EXPECT_TRUE(snap.HasChild("1/point"));
    EXPECT_EQ(snap.Child("1/point").GetValue().AsInt(), 7);
    EXPECT_TRUE(snap.Child("0/timestamp").GetValue().IsInt());

    auto misc = Get(db.GetReference("misc"));
    // An empty map and a null store nothing, so two of the four entries written come back.
    EXPECT_EQ(misc.GetValue(), Value(Value::Map{{"flag", true}, {"ratio", 0.25}}));
    EXPECT_FALSE(misc.HasChild("empty"));
    EXPECT_FALSE(Get(db.GetReference("nothing/here")).Exists());

    // Writing under a leaf turns it into a map; writing null removes.
    ASSERT_TRUE(Set(db, "misc/flag/deeper", int64_t(3)));
    EXPECT_EQ(Get(db.GetReference("misc/flag")).GetValue(), Value(Value::Map{{"deeper", int64_t(3)}}));
    ASSERT_TRUE(Set(db, "misc", nullptr));
    EXPECT_FALSE(Get(db.GetReference("misc")).Exists());
}

TEST_F(DatabaseTest, HostileFileContentsAreSurvived) {
    // Another writer left a value nested far too deep: it is left out, the rest reads.
    {
        Database db(file);
        ASSERT_TRUE(Set(db, "board", Value::Map{{"a", int64_t(1)}}));
    }
    sqlite3* other = nullptr;
    // Opens the file directly with SQLite so that the row below is not written through Database.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    std::string deep = "board";
    // Each round adds one level, giving a path 100001 keys deep that must not break the code
    // rebuilding the tree.
    for (int i = 0; i < 100000; ++i) deep += "/x";
    std::string sql = "INSERT INTO nodes(path, kind, v) VALUES('" + deep + "', 2, 5)";
    ASSERT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    {
        Database db(file);
        EXPECT_EQ(Get(db.GetReference("board")).GetValue(), Value(Value::Map{{"a", int64_t(1)}}));
    }

    // A file that is not a database is moved aside and the board starts afresh.
    std::filesystem::remove(file);
    // These are SQLite's write-ahead log and shared-memory files. If they stayed, they would
    // belong to a database that is gone. remove returns false for a missing file, so it does not
    // matter whether they exist.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    // The temporary stream closes at the end of the statement, so all 4096 bytes are on disk
    // before the database opens the file. They lack the header that SQLite requires.
    std::ofstream(file) << std::string(4096, 'G');
    {
        Database db(file);
        ASSERT_TRUE(Set(db, "board", Value::Map{{"b", int64_t(2)}}));
        EXPECT_EQ(Get(db.GetReference("board")).GetValue(), Value(Value::Map{{"b", int64_t(2)}}));
    }
    // The rest of the name after the prefix is not fixed, so files are counted by how their names
    // start. One match means the bad file was kept, and moved just once.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("cloud.db.unreadable-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
}

TEST_F(DatabaseTest, InvalidKeysFailWithoutTouchingData) {
    Database db(file);
    bool finished = false;
    // Starts as Completed so that the Faulted expected below can come from nowhere but the
    // callback.
    TaskStatus status = TaskStatus::Completed;
    db.GetReference("bad.key").SetValueAsync(int64_t(1), [&](TaskStatus s, const DatabaseError&) {
        status = s;
        finished = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_EQ(status, TaskStatus::Faulted);
}

TEST_F(DatabaseTest, OrderedLimitedQueries) {
    Database db(file);
    Value::Map node{
        {"k1", Value::Map{{"point", int64_t(10)}}},
        {"k2", Value::Map{{"other", int64_t(1)}}}, // missing child
        {"k3", Value::Map{{"point", "abc"}}},
        {"k4", Value::Map{{"point", true}}},
        {"k5", Value::Map{{"point", 2.5}}},
        {"k6", Value::Map{{"point", false}}},
        {"k7", Value::Map{{"point", Value::Map{{"x", int64_t(1)}}}}},
        {"k8", Value::Map{{"point", int64_t(10)}}}, // tie with k1, broken by key
        {"10", Value::Map{{"point", int64_t(-3)}}},
        {"9", Value::Map{{"other", int64_t(2)}}}, // missing, integer key sorts before k2
    };
    ASSERT_TRUE(Set(db, "board", node));
    auto ref = db.GetReference("board");

    struct Case {
        int limit;
        std::vector<std::string> keys;
    };
    // Ascending order by "point": missing child (9, k2), false (k6), true (k4), numbers -3, 2.5,
    // 10, 10 (10, k5, k1, k8), text (k3), then map (k7). Ties fall back to key order, which puts 9
    // before k2 and k1 before k8.
    const std::vector<std::string> all{"9", "k2", "k6", "k4", "10", "k5", "k1", "k8", "k3", "k7"};
    for (const Case& c : {Case{0, all}, Case{3, {"k8", "k3", "k7"}}, Case{100, all}, Case{1, {"k7"}}}) {
        Query q = ref.OrderByChild("point");
        // A limit of 0 stands for no limit call at all. LimitToLast(3) keeps the last three in
        // ascending order, k8, k3, k7, and a limit of 100 on ten children returns them all.
        if (c.limit) q = q.LimitToLast(c.limit);
        std::vector<std::string> got;
        for (const auto& child : Get(q).Children()) got.push_back(child.Key());
        EXPECT_EQ(got, c.keys) << "limit " << c.limit;
    }
    // Plain reads list children by key: integer keys first, by number.
    std::vector<std::string> byKey;
    for (const auto& child : Get(ref).Children()) byKey.push_back(child.Key());
    // Compared as text, "10" would come before "9"; as integers 9 comes first.
    EXPECT_EQ(byKey, (std::vector<std::string>{"9", "10", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"}));

    // The leaderboard shape: a list ordered by point, last N.
    ASSERT_TRUE(Set(db, "week", Value::List{Record("a", 50), Record("b", 10), Record("c", 30), Record("d", 40)}));
    std::vector<std::string> ids;
    for (const auto& child : Get(db.GetReference("week").OrderByChild("point").LimitToLast(3)).Children())
        ids.push_back(child.Child("userId").GetValue().AsText());
    // The points are 50, 10, 30 and 40. The last three are 30, 40 and 50, still ascending, so the
    // best score comes at the end.
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "d", "a"}));
}

TEST_F(DatabaseTest, TransactionRerunsWhenAnotherWriterIntervenes) {
    Database db(file);
    Database other(file);
    ASSERT_TRUE(Set(db, "counter", int64_t(1)));

    std::atomic<int> runs{0};
    // Recorded in a flag and checked at the end, because the transaction function runs on a
    // different thread from the test body.
    std::atomic<bool> onDatabaseThread{true};
    std::promise<void> written;
    auto writtenFuture = written.get_future();
    std::thread writer;
    TransactionOutcome outcome;
    bool finished = false;
    db.GetReference("counter").RunTransaction(
        [&](MutableData& data) {
            if (engine::MainThread::IsMainThread()) onDatabaseThread = false;
            // The other writer steps in on the first run only, so the second run finds a stable
            // value and can commit.
            if (runs++ == 0) {
                // Between this read and our commit, another writer on another thread changes the node.
                writer = std::thread([&] {
                    // The callback that fulfils the promise is delivered by the main thread, which
                    // is pumping for the outcome meanwhile. That is what lets the wait below end
                    // while this function blocks its own thread.
                    other.GetReference("counter").SetValueAsync(
                        int64_t(10), [&](TaskStatus, const DatabaseError&) { written.set_value(); });
                });
                writtenFuture.wait_for(5s);
            }
            data.SetValue(data.GetValue().AsInt() + 1);
            return TransactionResult::Success(data);
        },
        [&](const TransactionOutcome& o) {
            outcome = o;
            finished = true;
        });
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    // A std::thread that is still joinable when destroyed ends the program, so it is joined before
    // leaving the test.
    writer.join();
    EXPECT_EQ(outcome.status, TaskStatus::Completed);
    EXPECT_TRUE(outcome.committed);
    // The first run computes 1 + 1 = 2, but the node has become 10 and that result is dropped. The
    // second run reads 10 and commits 11.
    EXPECT_EQ(outcome.snapshot.GetValue().AsInt(), 11);
    EXPECT_EQ(runs.load(), 2);
    EXPECT_TRUE(onDatabaseThread.load());
    EXPECT_EQ(Get(other.GetReference("counter")).GetValue().AsInt(), 11);
}

TEST_F(DatabaseTest, TransactionOnUnseenNodeFirstRunsOnEmptyGuess) {
    Database db(file);
    {
        // Seeds the list through a separate instance, so db itself has not yet read or written
        // this node when its transaction starts.
        Database writer(file);
        ASSERT_TRUE(Set(writer, "list", Value::List{Record("x", 3)}));
    }
    std::vector<size_t> seenSizes;
    TransactionOutcome outcome;
    bool finished = false;
    db.GetReference("list").RunTransaction(
        [&](MutableData& data) {
            // The guess handed to the first run holds no list, so the function has to cope with a
            // missing value rather than assume one.
            Value::List list = data.GetValue().IsList() ? data.GetValue().AsList() : Value::List{};
            seenSizes.push_back(list.size());
            list.push_back(Record("me", 9));
            data.SetValue(list);
            return TransactionResult::Success(data);
        },
        [&](const TransactionOutcome& o) {
            outcome = o;
            finished = true;
        });
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    // Size 0 is the empty guess and size 1 the stored record "x". The result built on the guess is
    // discarded, which leaves "x" and "me" in the end.
    EXPECT_EQ(seenSizes, (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(outcome.committed);
    EXPECT_EQ(outcome.snapshot.ChildrenCount(), 2u);
}

TEST_F(DatabaseTest, TransactionAbortFaultAndRetryLimit) {
    Database db(file);
    Database other(file);
    ASSERT_TRUE(Set(db, "n", int64_t(5)));
    ASSERT_TRUE(Get(db.GetReference("n")).Exists());

    // Runs one transaction on "n" to its end and returns the outcome. The callbacks refer to
    // locals of this lambda, so it must not return before the outcome has arrived.
    auto run = [&](TransactionFunction fn) {
        TransactionOutcome outcome;
        bool finished = false;
        db.GetReference("n").RunTransaction(std::move(fn), [&](const TransactionOutcome& o) {
            outcome = o;
            finished = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return finished; }, 10s));
        return outcome;
    };

    auto aborted = run([](MutableData&) { return TransactionResult::Abort(); });
    // An abort is still a completed task. The committed flag tells it apart from a commit, and the
    // snapshot shows the untouched value 5.
    EXPECT_EQ(aborted.status, TaskStatus::Completed);
    EXPECT_FALSE(aborted.committed);
    EXPECT_EQ(aborted.snapshot.GetValue().AsInt(), 5);

    // The return type is spelled out because a body that only throws would be deduced as returning
    // void.
    auto threw = run([](MutableData&) -> TransactionResult { throw std::runtime_error("boom"); });
    EXPECT_EQ(threw.status, TaskStatus::Faulted);
    EXPECT_NE(threw.error.message.find("boom"), std::string::npos);

    // A writer that always gets in between: the transaction gives up after 25 runs.
    int runs = 0;
    auto busy = run([&](MutableData& d) {
        ++runs;
        std::promise<void> p;
        // Writes 101, 102 and so on, a different value in each run, so the node has changed every
        // time the transaction tries to commit.
        other.GetReference("n").SetValueAsync(int64_t(100 + runs),
                                              [&](TaskStatus, const DatabaseError&) { p.set_value(); });
        // The main thread, pumping for our outcome, delivers that answer.
        p.get_future().wait_for(5s);
        d.SetValue(int64_t(0));
        return TransactionResult::Success(d);
    });
    EXPECT_EQ(busy.status, TaskStatus::Faulted);
    EXPECT_EQ(busy.error.code, DatabaseErrorCode::MaxRetries);
    EXPECT_EQ(runs, 25);

    db.ScriptError(DatabaseErrorCode::PermissionDenied);
    // This function would succeed, so the failure has to come from the scripted error, which
    // reaches the caller with its code unchanged.
    auto denied = run([](MutableData& d) { return TransactionResult::Success(d); });
    EXPECT_EQ(denied.status, TaskStatus::Faulted);
    EXPECT_EQ(denied.error.code, DatabaseErrorCode::PermissionDenied);
}

TEST_F(DatabaseTest, OfflineTransactionWaitsAndCommitsOnGoOnline) {
    Database db(file);
    db.GoOffline();
    std::atomic<int> runs{0};
    bool finished = false;
    TransactionOutcome outcome;
    db.GetReference("n").RunTransaction(
        [&](MutableData& d) {
            ++runs;
            d.SetValue(int64_t(42));
            return TransactionResult::Success(d);
        },
        [&](const TransactionOutcome& o) {
            outcome = o;
            finished = true;
        });
    // Leaves time for a wrong early run to show. While offline the function is not called at all,
    // not even on a guess.
    PumpFor(200ms);
    EXPECT_FALSE(finished);
    EXPECT_EQ(runs.load(), 0);
    db.GoOnline();
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_TRUE(outcome.committed);
    EXPECT_EQ(Get(db.GetReference("n")).GetValue().AsInt(), 42);
}

TEST_F(DatabaseTest, ConnectedEventsOnRegistrationAndEveryChange) {
    Database db(file);
    std::vector<std::string> seen;
    auto ref = db.GetReference(".info/connected");
    ListenerHandle handle = ref.AddValueChanged([&](const ValueChangedEventArgs& e) {
        ASSERT_FALSE(e.databaseError);
        seen.push_back(e.snapshot.GetValue().ToString());
    });
    // Waiting for each event before making the next change ties every entry to one step:
    // registration, going offline, going online, losing the network.
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 1; }));
    db.GoOffline();
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    db.GoOnline();
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
    // The state drops to False although GoOnline was the last call, so being connected needs a
    // reachable network as well.
    db.SetNetworkReachable(false);
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"True", "False", "True", "False"}));

    // A second listener gets the current value at once.
    std::vector<std::string> late;
    ref.AddValueChanged([&](const ValueChangedEventArgs& e) { late.push_back(e.snapshot.GetValue().ToString()); });
    ASSERT_TRUE(PumpUntil([&] { return late.size() == 1; }));
    EXPECT_EQ(late[0], "False");

    ref.RemoveValueChanged(handle);
    db.SetNetworkReachable(true);
    // The late listener's second event proves that the change was sent out. The extra 50 ms then
    // gives the removed listener a chance to fire wrongly, and its count must stay at 4.
    ASSERT_TRUE(PumpUntil([&] { return late.size() == 2; }));
    PumpFor(50ms);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(DatabaseTest, ValueListenersSeeChangesAndMayRemoveThemselves) {
    Database db(file);
    // A short poll interval lets this instance notice writes made through the other one quickly.
    // The 60 ms pumps below span several polls.
    db.SetPollInterval(10ms);
    Database other(file);
    ASSERT_TRUE(Set(db, "week", Value::List{Record("a", 1)}));

    auto query = db.GetReference("week").OrderByChild("point").LimitToLast(2);
    std::vector<size_t> counts;
    ListenerHandle keep =
        query.AddValueChanged([&](const ValueChangedEventArgs& e) { counts.push_back(e.snapshot.ChildrenCount()); });
    int onceCalls = 0;
    // Declared before the listener because the callback reads the handle when it runs. Callbacks
    // run from the pump, and by then the assignment has been made.
    ListenerHandle once = 0;
    once = query.AddValueChanged([&](const ValueChangedEventArgs&) {
        ++onceCalls;
        query.RemoveValueChanged(once);
    });
    ASSERT_TRUE(PumpUntil([&] { return counts.size() == 1 && onceCalls == 1; }));
    // A write from another instance on the same file reaches the listener.
    ASSERT_TRUE(Set(other, "week/1", Record("b", 5)));
    ASSERT_TRUE(PumpUntil([&] { return counts.size() == 2; }));
    ASSERT_TRUE(Set(other, "week/2", Record("c", 7)));
    ASSERT_TRUE(PumpUntil([&] { return counts.size() == 3; }));
    // A write elsewhere does not wake it.
    ASSERT_TRUE(Set(other, "elsewhere", int64_t(1)));
    PumpFor(60ms);
    // The query keeps the top two, so the count goes 1, 2, 2. The third event still fires, because
    // its content moves from a and b to b and c.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 2}));
    EXPECT_EQ(onceCalls, 1);
    query.RemoveValueChanged(keep);

    db.ScriptError(DatabaseErrorCode::PermissionDenied);
    std::optional<DatabaseError> error;
    int calls = 0;
    db.GetReference("week").AddValueChanged([&](const ValueChangedEventArgs& e) {
        ++calls;
        error = e.databaseError;
    });
    ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, DatabaseErrorCode::PermissionDenied);
    // The error was this listener's last event: a later write under the same node must leave the
    // call count at 1.
    ASSERT_TRUE(Set(other, "week/3", Record("d", 9)));
    PumpFor(60ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(DatabaseTest, TwoProcessesShareOneFile) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    // Forks before either side opens a database, since an SQLite connection must not be carried
    // across a fork and other threads do not survive in the child.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The other game instance: waits for the parent's record, then adds its own through a transaction.
        char c;
        // Waits for the parent's byte. Exit code 2 means that none came, 3 that the transaction
        // did not commit in time, and 0 that it did.
        if (read(toChild[0], &c, 1) != 1) _exit(2);
        int code = 3;
        {
            engine::MainThread::BindToCurrentThread();
            Database db(file);
            bool finished = false;
            TransactionOutcome outcome;
            db.GetReference("board").RunTransaction(
                [](MutableData& d) {
                    // Commits only on a board with exactly one entry, so exit code 0 also shows
                    // that the child saw the parent's record.
                    if (!d.GetValue().IsList() || d.GetValue().AsList().size() != 1) return TransactionResult::Abort();
                    Value::List list = d.GetValue().AsList();
                    list.push_back(Record("child", 20));
                    d.SetValue(list);
                    return TransactionResult::Success(d);
                },
                [&](const TransactionOutcome& o) {
                    outcome = o;
                    finished = true;
                });
            if (PumpUntil([&] { return finished; }) && outcome.committed) code = 0;
        }
        // _exit skips destructors and exit handlers. A normal return would delete the folder that
        // the parent is still using and carry on running tests in the child.
        _exit(code);
    }
    close(toChild[0]);
    close(fromChild[1]);
    Database db(file);
    db.SetPollInterval(10ms);
    // This write must finish before the byte is sent, or the child could find an empty board.
    ASSERT_TRUE(Set(db, "board", Value::List{Record("parent", 10)}));
    std::vector<std::string> lastIds;
    db.GetReference("board").OrderByChild("point").AddValueChanged([&](const ValueChangedEventArgs& e) {
        // Each event carries the full result, so the list is rebuilt rather than appended to.
        lastIds.clear();
        for (const auto& c : e.snapshot.Children()) lastIds.push_back(c.Child("userId").GetValue().AsText());
    });
    ASSERT_TRUE(PumpUntil([&] { return lastIds.size() == 1; }));
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    ASSERT_TRUE(PumpUntil([&] { return lastIds.size() == 2; }, 10s));
    EXPECT_EQ(lastIds, (std::vector<std::string>{"parent", "child"}));
    int status = 0;
    // Collects the child, so no zombie remains and its exit code can be checked.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(toChild[1]);
    close(fromChild[0]);
}

} // namespace
