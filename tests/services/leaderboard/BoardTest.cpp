/*
 * Checks the leaderboard's list logic without a running game: how one uploaded score changes a
 * stored list, how player text is cleaned, and how a score upload behaves inside a database
 * transaction. The first two are tables of inputs and expected results run through ApplyUpload and
 * CleanText. The transaction test uses two Database objects on one temporary file, so that a
 * second writer can change the node while the first is still computing. Small helpers build the
 * records and reduce a stored list to its ids for comparison.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "../../platform/cloud/CloudTestSupport.h"
#include "services/leaderboard/LeaderboardBoard.h"

using namespace platform::cloud;
using namespace LeaderboardBoard;
using namespace std::chrono_literals;

namespace {

// Builds a record with five keys. The broken or odd records in the tests are written out as maps
// instead, because they need keys missing or of another type.
Value Entry(const std::string& id, Value point) {
    return Value(Value::Map{{"userId", id},
                            {"userName", "n" + id},
                            {"fishId", "shark"},
                            {"point", point},
                            {"timestamp", int64_t(638000000000)}});
}

// The score sits both in the record's own field and inside the entry map, so both are set from one
// argument and cannot disagree.
UploadRecord Mine(int64_t point) {
    UploadRecord r;
    r.userId = "me";
    r.point = point;
    r.entry = Entry("me", point).AsMap();
    return r;
}

// 20 other players scoring 100, 101, ... 119, in list order.
Value::List Board(size_t n = 20, int64_t low = 100) {
    Value::List l;
    // Points rise with the index, so p0 holds the lowest score. The eviction cases rely on this
    // when they name p0 as the id that must go.
    for (size_t i = 0; i < n; ++i) l.push_back(Entry("p" + std::to_string(i), int64_t(low + int64_t(i))));
    return l;
}

// An entry without a userId yields "?" instead of being skipped, so an index into the result is
// also the index in the stored list.
std::vector<std::string> Ids(const Value& v) {
    std::vector<std::string> out;
    for (const Value& e : v.AsList())
        out.push_back(e.IsMap() && e.AsMap().count("userId") ? e.AsMap().at("userId").AsText() : "?");
    return out;
}

TEST(LeaderboardBoard, UploadDecisionTable) {
    Value::List withMe = Board();
    withMe[5] = Entry("me", int64_t(150));
    Value::List broken = Board();
    broken[3] = Value(Value::Map{{"userId", "x"}, {"point", int64_t(1)}}); // too few keys
    broken[7] = Entry("   ", int64_t(500));                                // blank id
    // The middle record has four keys but no point. It still counts as a record, and a new score
    // of 0 is enough to push it out when the limit is 3.
    Value::List oddPoints = Board(3);
    oddPoints[1] = Value(Value::Map{{"userId", "t"}, {"userName", "t"}, {"fishId", "f"}, {"timestamp", int64_t(1)}});
    // Plain numbers are neither removed nor counted towards the limit: 20 of them plus the new
    // record make 21, with no eviction.
    Value::List junk(20, Value(int64_t(7)));
    Value::List idNotText = Board(2);
    idNotText.push_back(
        Value(Value::Map{{"userId", int64_t(5)}, {"userName", "a"}, {"fishId", "f"}, {"point", int64_t(1)}}));

    struct Case {
        const char* name;
        Value current;
        int64_t point;
        int limit;
        UploadDecision decision;
        // Length of the stored list. It is 0 and goes unchecked for decisions that store nothing.
        size_t size;
        std::string removed; // id that must be gone
    };
    // A tie with the lowest score gets in (100 evicts p0) while 99 is refused. Broken records are
    // dropped before the limit is applied: 20 less 2 plus the new one is 19. A limit of zero or
    // below still lets a first score in, and with records present it swaps one for one instead of
    // shrinking the list.
    const std::vector<Case> cases{
        {"empty node", Value(), 5, 20, UploadDecision::Appended, 1, ""},
        {"not full", Value(Board(19)), 1, 20, UploadDecision::Appended, 20, ""},
        {"full, equal to lowest", Value(Board()), 100, 20, UploadDecision::EvictedLowest, 20, "p0"},
        {"full, below lowest", Value(Board()), 99, 20, UploadDecision::BelowMinimum, 0, ""},
        {"own entry replaced in place", Value(withMe), 200, 20, UploadDecision::Replaced, 20, ""},
        {"own entry higher on the board", Value(withMe), 149, 20, UploadDecision::KeptHigher, 0, ""},
        {"broken entries dropped", Value(broken), 1, 20, UploadDecision::Appended, 19, "x"},
        {"point missing counts lowest", Value(oddPoints), 0, 3, UploadDecision::EvictedLowest, 3, "t"},
        {"userId not text is broken", Value(idNotText), 0, 20, UploadDecision::Appended, 3, ""},
        {"full of non-records", Value(junk), 1, 20, UploadDecision::Appended, 21, ""},
        {"limit 0, empty", Value(), 1, 0, UploadDecision::Appended, 1, ""},
        {"limit -3, records", Value(Board(2)), 100, -3, UploadDecision::EvictedLowest, 2, "p0"},
        {"limit -3, low score", Value(Board(2)), 1, -3, UploadDecision::BelowMinimum, 0, ""},
        {"scalar node left alone", Value("oops"), 1, 20, UploadDecision::BadNode, 0, ""},
        {"sparse list as map keeps records",
         Value(Value::Map{{"0", Entry("a", int64_t(1))}, {"7", Entry("b", int64_t(2))}}), 3, 20,
         UploadDecision::Appended, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UploadResult r = ApplyUpload(c.current, Mine(c.point), c.limit);
        EXPECT_EQ(r.decision, c.decision);
        if (!r.Stores()) continue;
        ASSERT_TRUE(r.value.IsList());
        EXPECT_EQ(r.value.AsList().size(), c.size);
        auto ids = Ids(r.value);
        // The player must appear once, whether the score was appended, swapped in or replaced.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "me"), 1);
        if (!c.removed.empty()) { EXPECT_EQ(std::count(ids.begin(), ids.end(), c.removed), 0); }
    }
    // In place means same slot, others untouched.
    UploadResult r = ApplyUpload(Value(withMe), Mine(200), 20);
    EXPECT_EQ(Ids(r.value)[5], "me");
    EXPECT_EQ(r.value.AsList()[5].AsMap().at("point").AsInt(), 200);
    EXPECT_EQ(r.value.AsList()[6], withMe[6]);
}

// Forces a conflict: the first run of the handler sees the old node while another writer stores a
// full board. If that run's result were committed, the twenty other players would be lost, so the
// handler has to run again on the new data.
TEST(LeaderboardBoard, TransactionRerunAfterSecondWriterKeepsBoth) {
    engine::MainThread::Clear();
    cloudtest::TempDir dir;
    Database db(dir.path / "cloud.db");
    Database other(dir.path / "cloud.db");
    const std::string node = "leaderboard_week_3_2025";

    std::atomic<int> runs{0};
    std::promise<void> written;
    auto writtenFuture = written.get_future();
    std::thread writer;
    UploadRecord mine = Mine(100);
    bool finished = false;
    TransactionOutcome outcome;
    db.GetReference(node).RunTransaction(
        [&, mine](MutableData& data) {
            // Only the first run starts the writer. A rerun that assigned to the still joinable
            // thread would terminate the process.
            if (runs++ == 0) {
                writer = std::thread([&] {
                    other.GetReference(node).SetValueAsync(
                        Value(Board(20)), [&](TaskStatus, const DatabaseError&) { written.set_value(); });
                });
                // Holds the first run until the other write is reported, which puts that write
                // between this run's read and its commit. The time limit keeps a lost write from
                // hanging the test.
                writtenFuture.wait_for(5s);
            }
            return AddScoreTransaction(data, mine, 20);
        },
        [&](const TransactionOutcome& o) {
            outcome = o;
            finished = true;
        });
    ASSERT_TRUE(cloudtest::PumpUntil([&] { return finished; }));
    writer.join();
    // At least two, since further reruns are harmless.
    EXPECT_GE(runs.load(), 2);
    ASSERT_TRUE(outcome.committed);
    auto ids = Ids(outcome.snapshot.GetValue());
    // The score of 100 ties with p0, the lowest of the full board, so p0 leaves and the size stays
    // 20.
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "me"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "p0"), 0);
    engine::MainThread::Clear();
}

TEST(LeaderboardBoard, CleanTextTable) {
    struct Case {
        std::string in;
        // Counted in characters, not bytes: three characters of three bytes each, cut at 2, leave
        // six bytes.
        size_t cap;
        std::string out;
    };
    // Tags and control characters vanish without a space in their place, so the spaces around a
    // removed "< b >" both stay. Trimming comes after the cut, because the cut itself can expose a
    // trailing space, as in the last two rows.
    const std::vector<Case> cases{
        {"Nemo", 24, "Nemo"},
        {"<color=#FF0000>Red</color> fish", 24, "Red fish"},
        {"<b><size=200>BIG", 24, "BIG"},
        {"a < b > c", 24, "a  c"},
        {"lone < bracket", 24, "lone  bracket"},
        {"tab\there\nnew\x7f", 24, "tabherenew"},
        {"bad \xff\xfe utf8 \xc3", 24, "bad  utf8"},
        {"\xc0\xaf overlong", 24, "overlong"},
        {"  padded  ", 24, "padded"},
        {"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86", 2, "\xe3\x81\x82\xe3\x81\x84"},
        {std::string(300, 'x'), 24, std::string(24, 'x')},
        {"rtl\xe2\x80\xaeoverride", 24, "rtloverride"},
        {"abc\xc2\xa0"
         "def",
         4, "abc"}, // the cut ends on a no-break space
        {"ab\xe3\x80\x80 cd", 3, "ab"},
    };
    for (const Case& c : cases) {
        std::string once = CleanText(c.in, c.cap);
        EXPECT_EQ(once, c.out) << c.in;
        // Names are cleaned on upload and again on download, so a second pass must not shorten
        // them further.
        EXPECT_EQ(CleanText(once, c.cap), once) << "cleaning twice changes nothing: " << c.in;
    }
}

} // namespace
