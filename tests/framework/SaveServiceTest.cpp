/*
 * Tests a service that loads a player record from the preference store and writes it back when
 * forced, on a timer, on pause and on quit. Changes are made directly on the record, and SetDirty
 * tells the service that there is something to write. Results are observed in two ways: a listener
 * counts the log lines that announce a save, and a separate SQLite connection reads the file on
 * disk. Old data has to be in the store before Boot, which runs the service's Init.
 */
#include <sqlite3.h>

#include "TempData.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "framework/GameData/UserDataServiceBase.h"

using namespace engine;
using Korvalkit::GameData::UserDataServiceBase;

namespace {
struct Inner {
    int level = 1;
    RB_FIELDS(level)
};
// Mixes a number, a text, a list and a nested struct, so that one round trip covers these kinds of
// field. The initial values are what a new player starts with.
struct Record : Korvalkit::GameData::UserDataBase {
    int coins = 10;
    std::string name = "Player1";
    std::vector<std::string> listFishUnlocked{"shark"};
    Inner progress;
    RB_FIELDS_BASE(Korvalkit::GameData::UserDataBase, coins, name, listFishUnlocked, progress)
};
class Service : public UserDataServiceBase<Service, Record> {
public:
    // Tests set this to act as if a match were running, which holds autosave back.
    bool playing = false;
    bool GamePlayIsPlaying() const override { return playing; }
};

// What the file on disk holds, read past the engine's in-memory copy.
std::optional<std::string> OnDisk(const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    // Opening read-only does not create a missing file. If the file, the table or the key is
    // absent, the result stays empty.
    if (sqlite3_open_v2(PlayerPrefs::StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sval FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // sqlite3_column_text returns null for an SQL NULL, which must not be turned into a
            // string.
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
    }
    // Placed outside the branch because a failed open usually still leaves a handle to release;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

class SaveService : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        listener = Debug::AddListener([this](LogLevel, const std::string& line) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            if (line.rfind("-----> save! ", 0) == 0) ++writes;
        });
    }
    void TearDown() override {
        Debug::RemoveListener(listener);
        FrameworkTest::TearDown();
    }
    Service* Boot() {
        Service* s = Service::Instance();
        rt->StartRoutine(s->Init(), s);
        // Gives the Init routine a frame to finish, so callers get a service that is ready.
        rt->Step(1.f / 60);
        return s;
    }
    int listener = 0;
    int writes = 0;
};
} // namespace

TEST_F(SaveService, NewPlayerThenRoundTripThroughTheStore) {
    Service* s = Boot();
    EXPECT_TRUE(s->IsInitedFlag());
    EXPECT_TRUE(s->IsNewUser());
    EXPECT_EQ(s->UserData()->coins, 10);
    // A new player's record exists in memory only; nothing is stored until the first save.
    EXPECT_FALSE(PlayerPrefs::HasKey("USER_DATA_PREF"));

    s->UserData()->coins = 99;
    s->UserData()->listFishUnlocked.push_back("orca");
    s->UserData()->progress.level = 4;
    s->Save(true); // forced: written although clean, and flushed
    EXPECT_EQ(writes, 1);
    ASSERT_TRUE(OnDisk("USER_DATA_PREF"));

    auto loaded = Korvalkit::Utils::StorageDataBase::LoadData<Record>("USER_DATA_PREF");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->coins, 99);
    EXPECT_EQ(loaded->listFishUnlocked, (std::vector<std::string>{"shark", "orca"}));
    EXPECT_EQ(loaded->progress.level, 4);
    EXPECT_EQ(*OnDisk("USER_DATA_PREF"), Korvalkit::Utils::StorageDataBase::ToJSonString(*loaded));
}

TEST_F(SaveService, AutosaveEveryFiveSecondsOutsideMatches) {
    Service* s = Boot();
    s->SetDirty();
    rt->StepFrames(49, 0.1f); // about 4.9 s: not past the interval yet
    EXPECT_EQ(writes, 0);
    // Three more frames make 5.2 s, just past the 5 s interval.
    rt->StepFrames(3, 0.1f);
    EXPECT_EQ(writes, 1);
    rt->StepFrames(60, 0.1f); // clean: nothing more
    EXPECT_EQ(writes, 1);

    s->playing = true;
    s->SetDirty();
    // 12 s would cover two intervals. The record stays dirty through the match and is written once
    // after it ends.
    rt->StepFrames(120, 0.1f);
    EXPECT_EQ(writes, 1);
    s->playing = false;
    rt->StepFrames(60, 0.1f);
    EXPECT_EQ(writes, 2);

    s->SetDirty();
    Time::SetTimeScale(0); // frozen game time holds the clock
    rt->StepFrames(100, 0.1f);
    EXPECT_EQ(writes, 2);
    Time::SetTimeScale(1);
}

TEST_F(SaveService, PauseAndQuitWriteAChangedRecordToDisk) {
    Service* s = Boot();
    s->UserData()->coins = 7;
    s->SetDirty();
    rt->SetPaused(true);
    // No frame is stepped in between: the write happens inside the pause call.
    EXPECT_EQ(writes, 1);
    ASSERT_TRUE(OnDisk("USER_DATA_PREF"));
    EXPECT_NE(OnDisk("USER_DATA_PREF")->find("\"coins\":7"), std::string::npos);
    rt->SetPaused(false);

    // A new value after the pause save means that finding 8 on disk proves the write on quit.
    s->UserData()->coins = 8;
    s->SetDirty();
    rt->Quit();
    EXPECT_NE(OnDisk("USER_DATA_PREF")->find("\"coins\":8"), std::string::npos);
}

TEST_F(SaveService, UnreadableRecordIsBackedUpNotOverwritten) {
    PlayerPrefs::SetString("USER_DATA_PREF", "{not json");
    PlayerPrefs::Save();
    Service* s = Boot();
    EXPECT_TRUE(s->IsNewUser());
    EXPECT_TRUE(Debug::HistoryContains("USER_DATA_PREF_unreadable"));
    EXPECT_EQ(OnDisk("USER_DATA_PREF_unreadable"), std::optional<std::string>("{not json"));
    // The forced save writes the main key again and must leave the backup alone.
    s->Save(true);
    EXPECT_EQ(PlayerPrefs::GetString("USER_DATA_PREF_unreadable"), "{not json");
}

TEST_F(SaveService, SecondUnreadableRecordKeepsTheFirstBackup) {
    // A backup already holds the first name, so the next broken text has to go to the name ending
    // in _2.
    PlayerPrefs::SetString("USER_DATA_PREF_unreadable", "{first broken");
    PlayerPrefs::SetString("USER_DATA_PREF", "{second broken");
    PlayerPrefs::Save();
    Boot();
    EXPECT_EQ(OnDisk("USER_DATA_PREF_unreadable"), std::optional<std::string>("{first broken"));
    EXPECT_EQ(OnDisk("USER_DATA_PREF_unreadable_2"), std::optional<std::string>("{second broken"));
}
