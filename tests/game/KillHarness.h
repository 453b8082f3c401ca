#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/user/UserData.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/Scenes.h"
#include "game/ScriptedInput.h"
#include "match/app/GameService.h"

// Runs the real game in child processes over one data folder, the way a player's device would:
// a first run that is killed (SIGKILL) as a chosen log line is written, then a next start that
// boots to home and quits. The test process itself never boots, so it never forks with threads.
namespace killharness {

inline constexpr float kDt = 1.f / 30.f;
inline constexpr const char* kBegins = "[KillTest] grant begins";
inline constexpr const char* kDone = "[KillTest] grant done";
inline constexpr const char* kSaved = "-----> save!";

// The runtime of the child: booted offline past the tutorial, up to the home screen.
inline std::unique_ptr<engine::Runtime>& Runtime() {
    static std::unique_ptr<engine::Runtime> rt;
    return rt;
}

inline void BootHome() {
    setenv("REEFBITE_OFFLINE", "1", 1);
    setenv("REEFBITE_GEO_URL", "http://127.0.0.1:9/", 1);
    // The children are quiet unless asked (KILLTEST_ECHO=1), so a failing run can be read.
    engine::Debug::SetEcho(std::getenv("KILLTEST_ECHO") != nullptr);
    if (!engine::PlayerPrefs::HasKey("IsFinishTutorial")) {
        engine::PlayerPrefs::SetInt("IsFinishTutorial", 1);
        engine::PlayerPrefs::SetInt("USER_PLAYED_COUNT", 5);
        engine::PlayerPrefs::Save();
    }
    engine::Time::Reset();
    auto& rt = Runtime();
    rt = std::make_unique<engine::Runtime>();
    game::RegisterScenes(*rt);
    rt->LoadSceneNow("Initial");
    for (int n = 0; n < 30 * 30 && !(GameService::IsInstanceValid() && GameService::Instance()->startupDone); ++n)
        rt->Step(kDt);
    rt->StepFrames(3, kDt);
}

inline void Steps(int frames) { Runtime()->StepFrames(frames, kDt); }

inline bool StepUntil(const std::function<bool()>& done, float seconds) {
    return Runtime()->StepUntil(done, seconds, kDt);
}

// Taps the named object the way a player would: down on one frame, up on the next.
inline void Tap(const std::string& name) {
    game::ScriptedInput tap;
    tap.text = name;
    tap.frame = 0;
    for (int f = 0; f < 2; ++f) {
        game::FeedScriptedInput({tap}, f);
        Runtime()->Step(kDt);
    }
}

inline UserDataService* Uds() { return UserDataService::Instance(); }
inline UserData& Record() { return *Uds()->UserData(); }

// Forks; the child runs `body` and exits with its answer, never returning to the test. The parent
// gets the child's exit code, or -signal when a signal ended it.
inline int InChild(const std::function<int()>& body) {
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int code = body();
        fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Where the first run dies: the `occurrence`-th line holding `line`, counted from the grant's begin
// (the begin line itself is occurrence 1 of its own text). Occurrence 0: no kill, a normal quit.
struct KillPoint {
    std::string line;
    int occurrence = 0;
};

// What one grant path needs: the record it starts from, the grant driven through the game, and
// how the next start's stored record reads it.
struct GrantPath {
    const char* name;
    // After the first boot, before the grant; the harness saves it.
    std::function<void()> seed;
    // The grant, through the screens and services a player reaches.
    std::function<void()> grant;
    // Whether the stored record marks the grant made, and what it paid (in coins, either way).
    std::function<bool(const UserData&)> marked;
    std::function<int(const UserData&)> paid;
    int payment = 0; // what one grant pays
    // Switches a child sets before it boots (remote values, clocks).
    std::function<void()> beforeBoot = nullptr;
};

// The first run: boot, seed, then the grant, killed at `at`. Returns how many saves the grant made
// (with no kill point), or the negative signal that ended it.
inline int FirstRun(const GrantPath& path, const KillPoint& at) {
    return InChild([&] {
        if (path.beforeBoot) path.beforeBoot();
        BootHome();
        path.seed();
        Uds()->SetDirty();
        Uds()->Save(true);
        bool begun = false;
        int seen = 0;
        int saves = 0;
        engine::Debug::AddListener([&](engine::LogLevel, const std::string& text) {
            if (text.find(kBegins) != std::string::npos) begun = true;
            if (!begun) return;
            if (text.find(kSaved) != std::string::npos) ++saves;
            if (at.occurrence > 0 && text.find(at.line) != std::string::npos && ++seen == at.occurrence)
                raise(SIGKILL);
        });
        engine::Debug::Log(kBegins);
        path.grant();
        int made = saves;
        engine::Debug::Log(kDone);
        Runtime()->Quit();
        engine::PlayerPrefs::Close();
        return made;
    });
}

// The next start: boot to home and quit, as a returning player would.
inline int NextStart(const GrantPath& path) {
    return InChild([&] {
        if (path.beforeBoot) path.beforeBoot();
        BootHome();
        Steps(10);
        Runtime()->Quit();
        engine::PlayerPrefs::Close();
        return 0;
    });
}

inline UserData StoredRecord() {
    engine::PlayerPrefs::Close();
    UserData stored;
    EXPECT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString(UserDataService::USER_DATA_PREF, "")));
    engine::PlayerPrefs::Close();
    return stored;
}

} // namespace killharness
