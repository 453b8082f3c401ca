/*
 * Checks work that completes on the main thread: queued actions, screenshots and web replies.
 * Apart from the file-name test, each one makes a request, steps the runtime by some frames and
 * then compares what happened. The action queue is static and web replies can arrive late, so the
 * fixtures run or drop what is left over before the runtime goes away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "framework/TempData.h"
#include "framework/Utils/DoOnMainThread.h"
#include "framework/Utils/TakingScreenShot.h"
#include "framework/Utils/WebRequestAwaiter.h"
#include "support/LoopbackServer.h"

using namespace engine;
using namespace Korvalkit::Utils;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.f / 60.f;

class DoOnMainThreadTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        DoOnMainThread::RunQueued();
        GameObject::Create("Services")->AddComponent<DoOnMainThread>();
        rt->Step(kFrame);
    }
    // Repeats until the count is zero, as an action may queue another while it runs. One that
    // requeues itself without end would hang here, so a test has to stop it first.
    void TearDown() override {
        while (DoOnMainThread::PendingCount() > 0) DoOnMainThread::RunQueued();
        FrameworkTest::TearDown();
    }
};

TEST_F(DoOnMainThreadTest, WorkerActionsRunInOrderOnTheMainThreadNextFrame) {
    std::vector<std::pair<int, int>> ran;
    const auto mainId = std::this_thread::get_id();
    // Atomic because an action run on the wrong thread would set it from a worker. The vector ran
    // needs no lock as long as actions run only on the main thread.
    std::atomic<bool> offMain{false};
    auto produce = [&](int worker) {
        for (int i = 0; i < 1000; ++i)
            DoOnMainThread::QueueOnMainThread([&, worker, i] {
                if (std::this_thread::get_id() != mainId) offMain = true;
                ran.emplace_back(worker, i);
            });
    };
    std::thread a(produce, 0), b(produce, 1);
    a.join();
    b.join();
    EXPECT_TRUE(ran.empty());
    // One frame must take all 2 x 1000 actions, so the cap per frame may not drop below 2000.
    rt->Step(kFrame);
    ASSERT_EQ(ran.size(), 2000u);
    int next[2] = {0, 0};
    // Only the order within one worker is fixed. next holds the index each worker is due, so any
    // interleaving of the two passes, but a swapped action does not.
    for (auto [worker, i] : ran) EXPECT_EQ(i, next[worker]++) << "worker " << worker;
    EXPECT_FALSE(offMain);
}

TEST_F(DoOnMainThreadTest, ActionQueuedByAnActionRunsInTheSameFrame) {
    std::vector<int> ran;
    DoOnMainThread::QueueOnMainThread([&] {
        ran.push_back(1);
        DoOnMainThread::QueueOnMainThread([&] { ran.push_back(2); });
    });
    rt->Step(kFrame);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(DoOnMainThreadTest, SelfRequeuingActionLetsTheFrameEndAndAFailureDoesNotStopTheRest) {
    int runs = 0;
    bool stop = false;
    std::function<void()> again = [&] {
        ++runs;
        if (!stop) DoOnMainThread::QueueOnMainThread(again);
    };
    DoOnMainThread::QueueOnMainThread(again);
    rt->Step(kFrame);
    // The queue never runs dry, so the frame ends only through the cap; the action left over
    // starts the next frame's batch.
    EXPECT_EQ(runs, DoOnMainThread::MaxActionsPerFrame);
    EXPECT_TRUE(Debug::HistoryContains("actions ran this frame"));
    rt->Step(kFrame);
    EXPECT_EQ(runs, 2 * DoOnMainThread::MaxActionsPerFrame);
    stop = true;
    // Runs the last queued copy, which now queues nothing. Otherwise the queue would still refer
    // to locals of this test after it returns.
    rt->Step(kFrame);

    bool after = false;
    DoOnMainThread::QueueOnMainThread([] { throw std::runtime_error("broken action"); });
    DoOnMainThread::QueueOnMainThread([&] { after = true; });
    rt->Step(kFrame);
    EXPECT_TRUE(after);
    EXPECT_TRUE(Debug::HistoryContains("[DoOnMainThread] action failed: broken action"));
}

// ---------------- screenshots ----------------

class TakingScreenShotTest : public FrameworkTest {
protected:
    TakingScreenShot* Make() { return GameObject::Create("Shot")->AddComponent<TakingScreenShot>(); }
    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
    fs::path Shots() const { return dir / "screenshots"; }
};

TEST_F(TakingScreenShotTest, UniqueFilenameNeverNamesAnExistingFile) {
    struct Case {
        const char* name;
        std::vector<const char*> existing;
        std::vector<const char*> expected;
    };
    // The next number is the highest in use for that size plus one. Gaps stay empty, so 0 and 2
    // give 3, not 1. The name with 1920x10800 begins like one with 1920x1080, which checks that
    // the size is compared whole.
    const std::vector<Case> cases = {
        {"empty folder", {}, {"screen_1920x1080_0.png", "screen_1920x1080_1.png"}},
        {"gap after a deleted capture",
         {"screen_1920x1080_1.png"},
         {"screen_1920x1080_2.png", "screen_1920x1080_3.png"}},
        {"other sizes do not count",
         {"screen_1920x10800_0.png", "screen_1280x720_0.png", "screen_1280x720_1.png"},
         {"screen_1920x1080_0.png", "screen_1920x1080_1.png"}},
        {"a free slot below a taken one",
         {"screen_1920x1080_0.png", "screen_1920x1080_2.png"},
         {"screen_1920x1080_3.png", "screen_1920x1080_4.png"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(Shots());
        fs::create_directories(Shots());
        for (const char* f : c.existing) Touch(Shots() / f);
        auto* shot = Make();
        for (const char* want : c.expected) {
            std::string got = shot->uniqueFilename(1920, 1080);
            EXPECT_EQ(got, (Shots() / want).string()) << c.name;
            // Takes the name on disk, so the second call has to move on to the next number.
            Touch(got);
        }
        DestroyImmediate(shot->gameObject());
    }
}

TEST_F(TakingScreenShotTest, CaptureHidesObjectsForTheSavedFrameOnly) {
    ASSERT_TRUE(RenderDevice::InitSoftware(64, 48));
    auto& render = rt->Service<RenderSystem>();
    GameObject* hud = GameObject::Create("Hud");
    std::vector<bool> hudActiveAtRender;
    // Called during rendering, so it records the state the frame was drawn with, not the state
    // between frames.
    render.AddOverlay(0, [&] { hudActiveAtRender.push_back(hud->activeSelf()); });
    auto* shot = Make();
    shot->hideGameObject.emplace_back(hud);
    rt->Step(kFrame);
    shot->CaptureScreenshot();
    rt->Step(kFrame);
    rt->Step(kFrame);
    EXPECT_EQ(hudActiveAtRender, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_TRUE(render.presentEachFrame);
    ASSERT_FALSE(shot->lastSaved().empty());
    EXPECT_TRUE(fs::exists(shot->lastSaved()));
    EXPECT_EQ(fs::path(shot->lastSaved()).parent_path(), Shots());
    RenderDevice::Shutdown();
}

// ---------------- web-request awaiter ----------------

class WebRequestAwaiterTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        web_.server.Get("/table", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Level\tFishToNextLevel\n1\t10\n", "text/plain");
        });
        web_.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Answers after about 100 ms, which leaves time to destroy the caller first, but ends
            // early when the server stops so that teardown is not held up.
            for (int i = 0; i < 10 && !web_.stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(web_.Start());
    }
    void TearDown() override {
        // The order matters: stop the server, wait for open requests, then drop what they posted
        // to the main thread, all before the base class tears down.
        web_.Stop();
        WebRequest::WaitIdle(5.f);
        MainThread::Clear();
        FrameworkTest::TearDown();
    }
    std::string Url(const std::string& path) const { return web_.Url(path); }
    // Lets the answer reach the main thread and the routines run.
    void Settle() {
        ASSERT_TRUE(WebRequest::WaitIdle(5.f));
        rt->StepFrames(3);
    }

    LoopbackServer web_;
};

class Downloader : public Component {
public:
    // url is taken by value because the routine outlives the temporaries of the call. reply and
    // resumed are only pointed at and must live until the routine ends.
    Routine Fetch(std::string url, std::string* reply, int* resumed) {
        auto request = WebRequestOperation::Get(url, 5.f);
        co_await request;
        ++*resumed;
        *reply = request.result().text;
    }
};

TEST_F(WebRequestAwaiterTest, RoutineGetsTheReplyAndContinuationsRunOnce) {
    auto* d = GameObject::Create("Dev")->AddComponent<Downloader>();
    std::string reply;
    int resumed = 0;
    d->StartCoroutine(d->Fetch(Url("/table"), &reply, &resumed));

    auto direct = WebRequestOperation::Get(Url("/table"));
    auto awaiter = ExtensionMethods::GetAwaiter(direct);
    int continued = 0;
    awaiter.OnCompleted([&] { ++continued; });
    // No frame has run since the request was made, so even a quick reply cannot have been
    // delivered yet.
    EXPECT_FALSE(awaiter.IsCompleted());
    Settle();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(reply, "Level\tFishToNextLevel\n1\t10\n");
    EXPECT_TRUE(awaiter.IsCompleted());
    EXPECT_EQ(continued, 1);
    awaiter.OnCompleted([&] { ++continued; }); // already done: runs at once
    EXPECT_EQ(continued, 2);
}

TEST_F(WebRequestAwaiterTest, RoutineOfADestroyedComponentIsNeverResumed) {
    GameObject* go = GameObject::Create("Dev");
    auto* d = go->AddComponent<Downloader>();
    std::string reply;
    int resumed = 0;
    d->StartCoroutine(d->Fetch(Url("/slow"), &reply, &resumed));
    rt->Step(kFrame);
    DestroyImmediate(go);
    // Waits for the late reply all the same: only after its delivery does a count of 0 show that
    // the routine was not resumed.
    Settle();
    EXPECT_EQ(resumed, 0);
    EXPECT_TRUE(reply.empty());
}

} // namespace
