#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"

using namespace engine;

// A viewer that stops listening must never be called afterwards, even while a worker keeps logging.
TEST(Debug, RemovedListenerIsNeverCalledAgain) {
    Debug::SetEcho(false);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) Debug::Log("worker line");
    });
    int late = 0;
    for (int round = 0; round < 300; ++round) {
        std::atomic<bool> removed{false};
        std::atomic<int> lateCalls{0};
        int id = Debug::AddListener([&](LogLevel, const std::string&) {
            if (removed) ++lateCalls;
        });
        std::this_thread::yield();
        Debug::RemoveListener(id);
        removed = true;
        std::this_thread::yield();
        late += lateCalls;
    }
    stop = true;
    worker.join();
    Debug::SetEcho(true);
    EXPECT_EQ(late, 0);
}

TEST(MainThread, ThrowingPostedActionIsLoggedAndTheRestRun) {
    MainThread::Clear();
    int ran = 0;
    MainThread::Post([] { throw 42; }); // not a std::exception
    MainThread::Post([&] { ++ran; });
    Debug::ClearHistory();
    EXPECT_NO_THROW(MainThread::Drain());
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(Debug::HistoryContains("posted action threw"));
}

// Game code may throw anything; the frame loop logs it and goes on.
TEST(Runtime, NonStandardThrowsFromHooksScenesTemplatesAndWaitsAreContained) {
    Runtime rt;
    int frames = 0;
    rt.AddHook(Phase::PreUpdate, [] { throw 1; });
    rt.AddHook(Phase::PreUpdate, [&] { ++frames; });
    rt.RegisterScene("Broken", [] { throw 2; });
    RegisterTemplate("broken", [](Transform*) -> GameObject* { throw 3; });
    rt.StartRoutine([]() -> Routine { co_await WaitUntil([]() -> bool { throw 4; }); }());
    Debug::ClearHistory();
    EXPECT_NO_THROW({
        SceneManager::LoadScene("Broken");
        EXPECT_EQ(Instantiate("broken"), nullptr);
        rt.StepFrames(2, 0.1f);
    });
    EXPECT_EQ(frames, 2);
    for (const char* line :
         {"frame hook threw", "building scene 'Broken' threw", "template 'broken' threw", "wait condition threw"})
        EXPECT_TRUE(Debug::HistoryContains(line)) << line;
}

// Contained failures are logged with their place and the caller goes on; the place's text of a
// lazy caller is built only when something was thrown.
TEST(Contain, LogsWhatWasThrownUnderItsPlaceAndGoesOn) {
    Debug::ClearHistory();
    int built = 0;
    auto where = [&] {
        ++built;
        return std::string("[Test] step threw: ");
    };
    EXPECT_TRUE(Contain(where, [] {}));
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(Contain(where, [] { throw std::runtime_error("reef closed"); }));
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(Debug::HistoryContains("[Test] step threw: reef closed"));
    EXPECT_FALSE(Contain("[Test] odd throw: ", [] { throw 42; }));
    EXPECT_TRUE(Debug::HistoryContains("[Test] odd throw: unknown error"));
}
