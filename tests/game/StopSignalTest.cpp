// The real game binary, headless, asked to stop by SIGTERM or SIGINT: it saves, says so and exits 0
// within a second, leaving a readable record.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "data/user/UserData.h"
#include "data/user/UserDataService.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/TestDataDir.h"

namespace {

struct Game {
    pid_t pid = -1;
    int out = -1;
    std::string log;
};

Game Start(const std::filesystem::path& dir) {
    const std::string binary = std::string(REEFBITE_TEST_BINARY_DIR) + "/../reefbite";
    int fds[2];
    Game g;
    if (pipe(fds) != 0) return g;
    fflush(nullptr);
    g.pid = fork();
    if (g.pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("REEFBITE_OFFLINE", "1", 1);
        setenv("REEFBITE_GEO_URL", "http://127.0.0.1:9/", 1);
        // Under the sanitizers this measures how the game stops, not what a whole run leaves
        // allocated at exit (the suites of each part check their own leaks).
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
        execl(binary.c_str(), binary.c_str(), "--headless", "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    g.out = fds[0];
    return g;
}

// Reads the game's output until `line` shows, the output ends or `seconds` pass. True when it showed.
bool ReadUntil(Game& g, const std::string& line, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (g.log.find(line) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{g.out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        ssize_t n = read(g.out, buf, sizeof buf);
        if (n <= 0) return g.log.find(line) != std::string::npos;
        g.log.append(buf, static_cast<size_t>(n));
    }
    return true;
}

// Reads to the end of the output (the game's exit) within `seconds`; true when it ended in time.
bool ReadToEnd(Game& g, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{g.out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        ssize_t n = read(g.out, buf, sizeof buf);
        if (n <= 0) return true;
        g.log.append(buf, static_cast<size_t>(n));
    }
}

TEST(StopSignalTest, TermAndIntSaveAndExitZeroWithinASecond) {
    struct Case {
        int signal;
        const char* name;
        const char* when; // the line after which the stop is asked
    } cases[] = {
        {SIGTERM, "SIGTERM", "[GameService] start-up complete"},
        {SIGINT, "SIGINT", "[GameService] start-up complete"},
        // A first start goes straight into the tutorial match: stopped while it plays.
        {SIGTERM, "SIGTERM", "CurState:: ReadyToPlay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " after " + c.when);
        auto dir = FreshTestDataDir(std::string("rb_stop_") + c.name);
        Game g = Start(dir);
        ASSERT_GT(g.pid, 0);
        ASSERT_TRUE(ReadUntil(g, c.when, 60)) << g.log;
        auto asked = std::chrono::steady_clock::now();
        kill(g.pid, c.signal);
        bool ended = ReadToEnd(g, 5);
        int status = 0;
        waitpid(g.pid, &status, 0);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        close(g.out);
        ASSERT_TRUE(ended) << g.log;
        EXPECT_LT(took, 1.0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string said = std::string("[Game] ") + c.name + ": saving and quitting";
        ASSERT_NE(g.log.find(said), std::string::npos) << g.log;
        // The quit's own steps ran (the record is written there when it changed) before the exit.
        EXPECT_NE(g.log.find("[Game] stopped cleanly", g.log.find(said)), std::string::npos);
        engine::PlayerPrefs::Close();
        UserData stored;
        EXPECT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString(UserDataService::USER_DATA_PREF, "")));
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
}

} // namespace
