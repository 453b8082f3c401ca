/*
 * Runs the leaderboard manager inside a real engine runtime against a database file and checks
 * what reaches the cloud, the save and the screen. The fixture boots a game on one Database and
 * inspects or seeds the node through a second one, so a test can cut the game's network and still
 * read the stored state. Database answers arrive from another thread, so tests step frames until a
 * condition holds, while the manager's own time limits are reached by stepping the game clock
 * quickly. Separate tests at the end cover reading single records and formatting their dates,
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <thread>

#include "../../platform/cloud/CloudTestSupport.h"
#include "data/config/RemoteConfig.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/leaderboard/LeaderboardManager.h"

using namespace platform::cloud;
using namespace std::chrono_literals;

namespace {

const char* kNode = "leaderboard_week_7_2025"; // Wednesday 12 February 2025

// The timestamp is derived from the score, so a test can tell which record a time came from: 45
// points gives 638000000045.
Value Entry(const std::string& id, const std::string& name, int64_t point) {
    return Value(Value::Map{{"userId", id},
                            {"userName", name},
                            {"fishId", "shark"},
                            {"point", point},
                            {"timestamp", int64_t(638000000000 + point)}});
}

// Holds one cloud file and the game currently running on it. Boot replaces the runtime and
// reassigns uds and lb, so tests go through these members after a second Boot instead of keeping
// older pointers.
class LeaderboardManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::Clear();
        engine::PlayerPrefs::Close();
        engine::Time::Reset();
        // The clock is fixed before Boot so that the game sees this date from its first frame,
        // which is what makes kNode the right node.
        engine::DateTime::SetUtcNowOverride([] { return engine::DateTime::FromParts(2025, 2, 12, 10); });
        // Drops the week counted under an earlier test's clock, so it is worked out again from
        // this one.
        DateTimeUtil::ResetCurrentWeekCount();
        ::RemoteConfig::Set(config);
        db = std::make_unique<Database>(file);
        reader = std::make_unique<Database>(file);
        // Short polling lets a change made through one Database reach the other within a few
        // frames.
        db->SetPollInterval(10ms);
        reader->SetPollInterval(10ms);
        Boot(db.get(), "me-device", "Me");
    }
    void TearDown() override {
        // The callback captures the fixture, so it is removed while both the fixture and the
        // database still exist.
        if (watcher) db->GetReference(".info/connected").RemoveValueChanged(watcher);
        // The runtime ends before the override is cleared and before the databases are destroyed,
        // since the game in it works on one of them.
        rt.reset();
        engine::PlayerPrefs::Close();
        LeaderboardManager::DatabaseOverride = nullptr;
        ::RemoteConfig::Reset();
        engine::DateTime::ClearUtcNowOverride();
        DateTimeUtil::ResetCurrentWeekCount();
        engine::MainThread::Clear();
    }

    // A fresh game on the shared cloud file: its own engine, save folder and player.
    void Boot(Database* database, const std::string& uid, const std::string& name) {
        // Reset first: a plain assignment would build the new runtime while the old one was still
        // alive.
        rt.reset();
        engine::PlayerPrefs::Close();
        // The folder is named after the player, so booting the same uid again continues from its
        // earlier save.
        saveDir = dir.path / uid;
        std::filesystem::create_directories(saveDir);
        engine::Paths::SetDataDir(saveDir);
        rt = std::make_unique<engine::Runtime>();
        // Set before the manager is first asked for, so that it starts on this database.
        LeaderboardManager::DatabaseOverride = database;
        uds = UserDataService::Instance();
        rt->StartRoutine(uds->Init(), uds);
        // Init is a routine and needs frames to run; the user data is expected after two.
        rt->StepFrames(2, dt);
        ASSERT_NE(uds->UserData(), nullptr);
        uds->UserData()->PlayerName = name;
        uds->UserData()->FishIdSelected = "shark";
        // Holds for a new save folder. On a later boot of the same player the id comes from the
        // save.
        if (uds->UID().empty()) uds->SetUserID(uid, name);
        lb = LeaderboardManager::Instance();
        updates = 0;
        lb->OnLeaderBoardUpdate.Add([this] { ++updates; });
    }

    // Steps frames with real pauses so the database thread can answer. However long a loaded
    // machine takes, the stepped clock moves at most `maxStepped` seconds, so the manager is not
    // carried past its own time limits (fetch window, watchdog) while the test waits.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s, float maxStepped = 3.f) {
        auto end = std::chrono::steady_clock::now() + limit;
        float stepped = 0;
        while (std::chrono::steady_clock::now() < end) {
            // Once the allowance is used up, frames of zero length go on running. With a step of
            // 0.01 and the default of 3, that is after about 300 frames: answers are still
            // delivered but the game clock stands still.
            float step = stepped < maxStepped ? dt : 0.f;
            rt->Step(step);
            stepped += step;
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    // The database's own word on the connection. Registered after the manager's listener, it
    // hears each notice after the manager did.
    void WatchConnection() {
        watcher = db->GetReference(".info/connected").AddValueChanged([this](const ValueChangedEventArgs& e) {
            // The value is compared in its text form, where a boolean true reads "True".
            connected = e.snapshot.GetValue().ToString() == "True";
        });
    }
    // Steps until the manager has heard that the connection is `on`.
    bool StepUntilConnected(bool on) {
        // Before the first notice the optional is empty and equals neither true nor false, so this
        // waits for a real notice in both cases.
        return StepUntil([&] { return connected == on; });
    }
    // Steps without real pauses, so many game seconds pass in little real time. Use it to run into
    // a time limit, and StepUntil to wait for an answer.
    void StepSeconds(float s) {
        for (float t = 0; t < s; t += dt) rt->Step(dt);
    }

    // Reads through the second Database, so it works while the game's own is cut off and leaves
    // the game's connection alone. If no answer comes in time it returns an empty value, in which
    // CountId finds nothing.
    Value Node() {
        bool finished = false;
        Value out;
        reader->GetReference(kNode).GetValueAsync([&](TaskStatus, const DatabaseError&, const DataSnapshot& s) {
            out = s.GetValue();
            finished = true;
        });
        cloudtest::PumpUntil([&] { return finished; });
        return out;
    }
    // Replaces the whole node, including anything the game has already uploaded.
    void Seed(Value v) {
        bool finished = false;
        reader->GetReference(kNode).SetValueAsync(std::move(v),
                                                  [&](TaskStatus, const DatabaseError&) { finished = true; });
        ASSERT_TRUE(cloudtest::PumpUntil([&] { return finished; }));
    }
    static int CountId(const Value& node, const std::string& id) {
        int n = 0;
        if (node.IsList())
            for (const Value& e : node.AsList())
                if (e.IsMap() && e.AsMap().count("userId") && e.AsMap().at("userId").AsText() == id) ++n;
        return n;
    }
    bool Uploaded() { return lb->UploadStatus() == LeaderboardManager::UploadUserDataStatus::success; }

    const float dt = 0.01f;
    // Member order matters here: the file path is built from this folder, and destruction in
    // reverse order ends the runtime first, then the databases, and removes the folder after them.
    cloudtest::TempDir dir;
    std::filesystem::path file = dir.path / "cloud.db";
    std::filesystem::path saveDir;
    FirebaseConfig config;
    std::unique_ptr<Database> db, reader;
    std::unique_ptr<engine::Runtime> rt;
    UserDataService* uds = nullptr;
    LeaderboardManager* lb = nullptr;
    int updates = 0;
    // Zero means that no listener was registered.
    ListenerHandle watcher = 0;
    std::optional<bool> connected;
};

TEST_F(LeaderboardManagerTest, InitUploadsToThisWeeksNodeAndGoesOffline) {
    lb->Init();
    EXPECT_EQ(lb->NodeName(), kNode);
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    EXPECT_FALSE(lb->IsDirty());
    // The manager closes its connection once the upload is through.
    EXPECT_FALSE(lb->isOn());
    EXPECT_FALSE(lb->IsLoadingDatabase());
    Value node = Node();
    ASSERT_EQ(CountId(node, "me-device"), 1);
    // The node was empty before, so the player's record is the first entry.
    EXPECT_EQ(node.AsList()[0].AsMap().at("userName").AsText(), "Me");
    EXPECT_EQ(node.AsList()[0].AsMap().count("week"), 0u);
}

TEST_F(LeaderboardManagerTest, SyncOfflineKeepsMarkThenUploadsOnline) {
    db->SetNetworkReachable(false);
    lb->Init();
    WatchConnection();
    ASSERT_TRUE(StepUntilConnected(false));
    StepSeconds(2);
    // The node is read through the other Database, which still has its network.
    EXPECT_EQ(CountId(Node(), "me-device"), 0);
    EXPECT_TRUE(lb->IsDirty()); // the unanswered upload is still owed
    EXPECT_NE(lb->UploadStatus(), LeaderboardManager::UploadUserDataStatus::success);

    db->SetNetworkReachable(true);
    // Nothing asks for a sync again: the return of the connection alone must send the owed upload.
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    EXPECT_EQ(CountId(Node(), "me-device"), 1);
    EXPECT_FALSE(lb->isOn());
}

TEST_F(LeaderboardManagerTest, WatchdogFreesADownloadThatNeverConnects) {
    lb->Init();
    WatchConnection();
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    // Without this wait the notice left over from the upload could arrive in the middle of the
    // download being tested.
    ASSERT_TRUE(StepUntilConnected(false)); // the going-offline notice arrived
    db->SetNetworkReachable(false);
    ASSERT_TRUE(lb->RefreshPlayerList());
    StepSeconds(5);
    EXPECT_TRUE(lb->IsLoadingDatabase());
    EXPECT_EQ(updates, 0);
    // Brings the total to 45.5 seconds. The download still counted as loading after 5, so the
    // watchdog's limit lies between the two.
    StepSeconds(40.5f);
    EXPECT_FALSE(lb->IsLoadingDatabase());
    EXPECT_EQ(lb->LoadingTimeDatabase, 0.f);
    EXPECT_TRUE(engine::Debug::HistoryContains("[Leaderboard] Database Still loading, please check "));

    // The download was left listening: once the network is back it answers.
    db->SetNetworkReachable(true);
    ASSERT_TRUE(StepUntil([&] { return updates == 1; }));
    EXPECT_EQ(lb->GetAllUsersData().size(), 1u);
}

TEST_F(LeaderboardManagerTest, FailedUploadStaysMarkedAndTheNextSyncSendsIt) {
    lb->Init();
    WatchConnection();
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    ASSERT_TRUE(StepUntilConnected(false)); // the going-offline notice arrived
    uds->UserData()->leaderboardData->point = 500;
    // The error strikes a single operation: the first sync fails, and the one below succeeds
    // without anything being reset.
    db->ScriptError(DatabaseErrorCode::PermissionDenied);
    lb->SyncData(true);
    ASSERT_TRUE(StepUntil([&] { return lb->UploadStatus() == LeaderboardManager::UploadUserDataStatus::fail; }));
    EXPECT_TRUE(lb->IsDirty());
    EXPECT_FALSE(lb->IsLoadingDatabase());

    // No new change is announced here; the mark left by the failed upload is reason enough to
    // send.
    lb->SyncData(false);
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    EXPECT_FALSE(lb->IsDirty());
    EXPECT_EQ(Node().AsList()[0].AsMap().at("point").AsInt(), 500);
}

TEST_F(LeaderboardManagerTest, BackToBackUploadsLeaveNothingOwed) {
    // Each upload opens its connection right after the previous one closed, so the previous
    // connection's "disconnected" notice may arrive while the next upload runs.
    lb->Init();
    for (int64_t point = 10; point <= 50; point += 10) {
        ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
        std::this_thread::sleep_for(30ms); // the database posts "disconnected"; not delivered yet
        uds->UserData()->leaderboardData->point = point;
        lb->SyncData(true);
    }
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    // The condition never holds, so this just steps frames for 50 ms to let late notices arrive.
    // Its result is ignored on purpose.
    StepUntil([] { return false; }, 50ms);
    EXPECT_FALSE(lb->IsDirty());
    EXPECT_EQ(Node().AsList()[0].AsMap().at("point").AsInt(), 50);
}

TEST_F(LeaderboardManagerTest, UploadCutsAndCleansThePlayersTexts) {
    UserPoint& mine = *uds->UserData()->leaderboardData;
    // Ten megabytes behind an opening tag: the tag must be removed and the rest cut to the name
    // limit before upload.
    uds->UserData()->PlayerName = "<b>" + std::string(10 * 1024 * 1024, 'N');
    uds->UserData()->FishIdSelected = "shark\n" + std::string(1000, 'f');
    // A negative score is uploaded as 0.
    mine.point = -5;
    lb->SyncData(true);
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    Value node = Node();
    const Value::Map& entry = node.AsList()[0].AsMap();
    EXPECT_EQ(entry.at("userName").AsText(), std::string(LeaderboardBoard::MaxNameLength, 'N'));
    EXPECT_EQ(entry.at("fishId").AsText().size(), LeaderboardBoard::MaxFishIdLength);
    EXPECT_EQ(entry.at("point").AsInt(), 0);
    // Cleaning applies to the uploaded copy. The local text keeps the three characters of the tag
    // and its full length.
    EXPECT_EQ(mine.userName.size(), 3u + 10 * 1024 * 1024); // the save keeps what the player typed
}

TEST_F(LeaderboardManagerTest, DownloadOrdersLimitsCleansAndCaches) {
    // Five records are fetched but three are shown, so the two limits can be told apart.
    config.maxLeaderboardRecords = 5;
    config.maxLeaderboardUserShown = 3;
    ::RemoteConfig::Set(config);
    Value::List board;
    for (int i = 0; i < 6; ++i) board.push_back(Entry("p" + std::to_string(i), "P" + std::to_string(i), 10 * (i + 1)));
    board.push_back(Entry("me-device", "Me", 45)); // another device of mine scored higher
    board.push_back(Entry("evil", "<color=#ff0000>" + std::string(40, 'E') + "</color>\n", 55));
    // Its 99 points make it the highest record, so it takes one of the five places before it is
    // rejected for having no id. The places go to 99, 60, 55, 50 and 45, which leaves four usable
    // players.
    board.push_back(Value(Value::Map{{"userName", "no id"}, {"point", int64_t(99)}}));
    Seed(Value(board));

    ASSERT_TRUE(lb->RefreshPlayerList());
    ASSERT_TRUE(StepUntil([&] { return updates == 1 && !lb->IsLoadingDatabase(); }));
    EXPECT_TRUE(engine::Debug::HistoryContains("Bad data in sample."));

    // Only the five highest records came down; the top list shows three of them.
    auto top = lb->GetAllUsersData();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].userId, "p5");
    EXPECT_EQ(top[1].userId, "evil");
    EXPECT_EQ(top[1].userName, std::string(24, 'E'));
    EXPECT_EQ(top[2].userId, "p4");
    // Ranks count from 0: behind 60, 55 and 50 the player is at 3, which is known although the top
    // list ends before it.
    EXPECT_EQ(lb->GetMyUserRanking(), 3);
    ASSERT_NE(lb->GetMyUserData(), nullptr);
    EXPECT_EQ(uds->UserData()->leaderboardData->point, 45); // the board's higher score reached the save
    // The time is taken over together with the score, from the same record.
    EXPECT_EQ(uds->UserData()->leaderboardData->timestamp, 638000000045);
    EXPECT_FALSE(lb->isOn());

    // Within the window the cache answers at once.
    StepSeconds(3);
    // False means that no download was started. The update event is still raised, so the screen
    // gets its answer from the cache.
    EXPECT_FALSE(lb->RefreshPlayerList());
    EXPECT_EQ(updates, 2);
    // At least 11 seconds have now passed since the download, which is beyond the window, so a new
    // one starts.
    StepSeconds(8);
    EXPECT_TRUE(lb->RefreshPlayerList());
    ASSERT_TRUE(StepUntil([&] { return updates == 3; }));
}

TEST_F(LeaderboardManagerTest, DownloadErrorStillAnswersTheScreen) {
    lb->Init();
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    db->ScriptError(DatabaseErrorCode::PermissionDenied);
    ASSERT_TRUE(lb->RefreshPlayerList());
    // The update event is raised on failure too; otherwise a screen waiting for it would never
    // stop waiting.
    ASSERT_TRUE(StepUntil([&] { return updates == 1; }));
    EXPECT_TRUE(engine::Debug::HistoryContains("[Leaderboard] DatabaseError: "));
    EXPECT_FALSE(lb->IsLoadingDatabase());
    EXPECT_FALSE(lb->isOn());
}

TEST_F(LeaderboardManagerTest, TwoGamesOnOneCloudFileSeeEachOther) {
    Database second(file);
    second.SetPollInterval(10ms);
    lb->Init();
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));

    Boot(&second, "other-device", "Other");
    // Set before Init so that the first upload already carries the score.
    uds->UserData()->leaderboardData->point = 70;
    lb->Init();
    ASSERT_TRUE(StepUntil([&] { return Uploaded(); }));
    ASSERT_TRUE(lb->RefreshPlayerList());
    ASSERT_TRUE(StepUntil([&] { return updates == 1; }));
    auto seenBySecond = lb->GetAllUsersData();
    ASSERT_EQ(seenBySecond.size(), 2u);
    EXPECT_EQ(seenBySecond[0].userId, "other-device");
    EXPECT_EQ(seenBySecond[1].userId, "me-device");

    // Besides returning to the first player, this ends the second game while its database, a local
    // of this test, still exists.
    Boot(db.get(), "me-device", "Me");
    ASSERT_TRUE(lb->RefreshPlayerList());
    ASSERT_TRUE(StepUntil([&] { return updates == 1; }));
    EXPECT_EQ(lb->GetAllUsersData().size(), 2u);
    // Second place, since ranks count from 0 and the other player has 70 points.
    EXPECT_EQ(lb->GetMyUserRanking(), 1);
}

TEST_F(LeaderboardManagerTest, WeekAndYearOfTheNodeComeFromOneClockSample) {
    // The first reading is on New Year's Eve, every later one already in the new year.
    DateTimeUtil::ResetCurrentWeekCount();
    // Shared because the clock function stays installed until TearDown, after this test's locals
    // are gone.
    auto reads = std::make_shared<int>(0);
    engine::DateTime::SetUtcNowOverride([reads] {
        return (*reads)++ == 0 ? engine::DateTime::FromParts(2024, 12, 31, 23, 59, 59)
                               : engine::DateTime::FromParts(2025, 1, 1, 0, 0, 1);
    });
    lb->Init();
    // 31 December is day 366 of 2024, in the 53rd week. Taking the year from a second reading
    // would give the name week 53 of 2025, a node that no other player uses.
    EXPECT_EQ(lb->NodeName(), "leaderboard_week_53_2024");
    EXPECT_EQ(uds->CurrentWeek(), 53); // a new week started in the record
    EXPECT_TRUE(StepUntil([&] { return Uploaded(); }));
}

TEST(LeaderboardRecord, DownloadedChildReading) {
    using Snap = DataSnapshot;
    // The name literal is split after \x01 because a hex escape takes in every hex digit that
    // follows, and the b would become part of it.
    Snap good("3", Value(Value::Map{{"userId", "u1"},
                                    {"userName",
                                     "<b>Bo</b>\x01"
                                     "b"},
                                    {"fishId", std::string(100, 'f')},
                                    {"point", "abc"},
                                    {"data", Value::Map{{"note", "<i>hi</i>"}, {"n", int64_t(3)}}}}));
    auto p = LeaderboardManager::CreatePointFromRecord(&good);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->userId, "u1");
    EXPECT_EQ(p->userName, "Bob");
    EXPECT_EQ(p->fishId.size(), 64u);
    // A score that cannot be read becomes the smallest possible value, so it ranks below real
    // scores instead of passing for a 0.
    EXPECT_EQ(p->point, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(p->timestamp, 0);
    ASSERT_TRUE(p->data);
    // Texts inside the nested data are cleaned as well, while numbers pass through unchanged.
    EXPECT_EQ(p->data->at("note"), "hi");
    EXPECT_EQ(p->data->at("n"), 3);

    Snap noId("4", Value(Value::Map{{"point", int64_t(5)}, {"userName", "x"}}));
    // The userId is the one key a record cannot do without; the record above was accepted with no
    // timestamp and an unreadable score.
    EXPECT_FALSE(LeaderboardManager::CreatePointFromRecord(&noId));
    EXPECT_FALSE(LeaderboardManager::CreatePointFromRecord(nullptr));
}

TEST(LeaderboardRecord, MapFormReading) {
    UserPoint mine("u1", "Bo", 120, 63877204800);
    mine.fishId = "shark";
    auto back = LeaderboardManager::CreatePointFromMap(mine.ToDictionary());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, mine);
    EXPECT_EQ(back->userName, "Bo");
    EXPECT_EQ(back->fishId, "shark");
    ASSERT_TRUE(back->data);
    EXPECT_TRUE(back->data->empty()); // no "data": a new empty map

    // The map form follows the same fallbacks as the downloaded form: an unreadable score becomes
    // the minimum and a missing time becomes 0.
    auto odd = LeaderboardManager::CreatePointFromMap(
        engine::json::Json{{"userId", "u2"}, {"point", "many"}, {"data", {{"k", 1}}}});
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->point, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(odd->timestamp, 0);
    EXPECT_EQ(odd->data->at("k"), 1);
    EXPECT_FALSE(LeaderboardManager::CreatePointFromMap(engine::json::Json{{"point", 5}}));
}

TEST(LeaderboardRecord, ShortDateIsTheDevicesLocalTime) {
    const char* saved = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    std::string before = saved ? saved : "";
    // POSIX writes the offset with the sign reversed, so -9 means ahead of UTC.
    setenv("TZ", "JST-9", 1); // nine hours east of UTC
    tzset();
    UserPoint p("u", "n", 1, engine::DateTime::FromParts(2025, 3, 10, 20, 30).SecondsSinceYear1());
    // 20:30 UTC plus nine hours is 05:30 on the next day, so the date has to change along with the
    // hour.
    EXPECT_EQ(p.ShortDateString(), "03/11/2025 05:30");
    EXPECT_EQ(p.ToString(), "UserID: u, Score: 1, Timestamp: 03/11/2025 05:30");
    // The zone belongs to the whole process, so it is put back for later tests. An unset variable
    // is removed again, since an empty TZ is not the same as none.
    if (saved) setenv("TZ", before.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

} // namespace
