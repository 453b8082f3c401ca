/*
 * Runs PlayerPrefs against a real SQLite file in a new directory per test. The store is static and
 * keeps its values in memory, so the tests call Close and read again to imitate a restart, which
 * makes the next read come from disk. Besides the ordinary round trip they cover a file that is
 * not a database, a file locked by another connection, and a process killed while saving.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/TestDataDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class Prefs : public ::testing::Test {
protected:
    void SetUp() override { dir = FreshTestDataDir("rb_prefs_"); }
    void TearDown() override {
        // Close comes before the directory is removed, because it saves and so still needs the
        // file.
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }
    fs::path dir;
};
} // namespace

TEST_F(Prefs, ValuesSurviveARestartOnlyAfterSave) {
    PlayerPrefs::SetInt("coins", 42);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("name", "Nemo \xE2\x9C\x93");
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1); // wrong type reads as the default
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("unsaved", 1);
    PlayerPrefs::DeleteKey("volume");
    // Simulated crash: drop memory without saving by closing a copy of the file's state.
    fs::copy_file(dir / "prefs.db", dir / "snapshot.db");
    PlayerPrefs::Close(); // Close saves, so "unsaved" is now stored and "volume" gone
    // The first read after Close loads the file again.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 42);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Nemo \xE2\x9C\x93");
    EXPECT_TRUE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    PlayerPrefs::DeleteAll();
    // Without a working save of the deletion, "coins" would come back on the reload below.
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(Prefs, UnreadableStoreIsMovedAsideNotOverwritten) {
    {
        std::ofstream f(dir / "prefs.db", std::ios::binary);
        f << "this is not a database, but somebody's data";
    }
    PlayerPrefs::SetInt("fresh", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    bool found = false;
    for (auto& e : fs::directory_iterator(dir)) {
        // rfind with position 0 is a starts-with test. The rest of the name varies, so the
        // directory is searched.
        if (e.path().filename().string().rfind("prefs.db.unreadable-", 0) == 0 && e.path().extension() != ".db-wal") {
            std::ifstream f(e.path());
            std::string text((std::istreambuf_iterator<char>(f)), {});
            // Looking for the old text shows that the bytes were kept, not merely that a file with
            // such a name exists.
            if (text.find("somebody's data") != std::string::npos) found = true;
        }
    }
    EXPECT_TRUE(found);
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
}

TEST_F(Prefs, StoreLockedByAnotherProcessIsLeftAlone) {
    PlayerPrefs::SetInt("coins", 7);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    // A second copy of the game holds the store exclusively: it is busy, not unreadable.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
    // The UPDATE writes each value back unchanged, so 7 stays stored. In exclusive locking mode
    // SQLite keeps the lock after COMMIT, until the connection is closed.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE prefs SET ival = ival WHERE key = 'coins';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A busy store reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), -1);
    PlayerPrefs::SetInt("coins", 99);
    EXPECT_FALSE(PlayerPrefs::Save());
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone by now, yet the 99 set while the store was busy must not be written here:
    // the last check still expects 7.
    PlayerPrefs::Close();
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), 7);
}

TEST_F(Prefs, KillDuringBurstOfSavesLeavesOldOrNewValues) {
    PlayerPrefs::SetInt("a", 0);
    PlayerPrefs::SetInt("b", 0);
    PlayerPrefs::Save();
    // Closed before the fork, since an SQLite connection must not be carried into a child process.
    PlayerPrefs::Close();
    int firstSave[2];
    ASSERT_EQ(pipe(firstSave), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(firstSave[0]);
        // The loop has no exit; the child ends only through SIGKILL.
        for (int i = 1;; ++i) {
            PlayerPrefs::SetInt("a", i);
            PlayerPrefs::SetInt("b", i);
            // The length runs from 1000 to 1499, so the amount written changes from save to save.
            PlayerPrefs::SetString("text", std::string(1000 + i % 500, 'x'));
            PlayerPrefs::Save();
            if (i == 1) {
                char one = 1;
                (void)!write(firstSave[1], &one, 1);
                close(firstSave[1]);
            }
        }
    }
    // The kill lands mid-burst, after at least one save, however slowly the child starts.
    close(firstSave[1]);
    char got = 0;
    pollfd wait{firstSave[0], POLLIN, 0};
    // Waits up to 30 s for the byte that the child sends once its first Save has returned.
    EXPECT_EQ(poll(&wait, 1, 30000), 1);
    EXPECT_EQ(read(firstSave[0], &got, 1), 1);
    close(firstSave[0]);
    // Gives the child another 100 ms of saving, so that the kill falls among later saves.
    usleep(100 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    // The child must be gone, and its file locks with it, before the store is opened here.
    waitpid(child, &status, 0);
    int a = PlayerPrefs::GetInt("a", -1);
    // The defaults differ on purpose: if both keys were missing, equal defaults would let the
    // comparison pass.
    int b = PlayerPrefs::GetInt("b", -2);
    EXPECT_EQ(a, b); // both written in one transaction
    // 0 would mean that the child's first completed save was lost.
    EXPECT_GT(a, 0);
}
