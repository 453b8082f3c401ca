/*
 * Runs web requests against an HTTP server on the loopback address and checks how answers, HTTP
 * errors, timeouts, refusals and being offline are reported. The server listens on its own thread,
 * while the test thread is bound as the main thread. An asynchronous request finishes in the
 * background, but its callback stays queued until Drain, so Fetch waits for idle first and drains
 * second.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/net/WebRequest.h"
#include "tests/support/Listening.h"

using namespace engine;

namespace {

class LoopbackServer : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::BindToCurrentThread();
        MainThread::Clear();
        // Forced, so that the outcome does not depend on the network of the machine running the
        // tests.
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        server_.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content("{\"status\":\"success\"}", "application/json");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Up to 100 * 10 ms = 1 s, far beyond the 0.2 s limit tried on it, and cut short at
            // teardown so that the server can stop promptly.
            for (int i = 0; i < 100 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        server_.Get("/to-file",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        server_.Get("/to-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // The system picks a free port, so runs side by side do not clash. It is stored before the
        // thread starts, as Url builds on it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the server listens would be missed and leave it running.
        ASSERT_TRUE(WaitUntilListening(server_));
    }
    void TearDown() override {
        // The order matters: the flag ends a /slow handler still sleeping, stop makes the listen
        // call return, and only then can the join finish.
        stopping_ = true;
        server_.stop();
        thread_.join();
        MainThread::Clear();
        Reachability::ClearOverride();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Runs one request through the asynchronous path and returns what reached the main thread.
    std::optional<WebResult> Fetch(const std::string& url, float timeout) {
        std::optional<WebResult> got;
        std::thread::id callbackThread;
        WebRequest::Get(url, timeout, [&](const WebResult& r) {
            got = r;
            callbackThread = std::this_thread::get_id();
        });
        EXPECT_TRUE(WebRequest::WaitIdle(10.f));
        EXPECT_FALSE(got.has_value()) << "answers wait for the main thread";
        MainThread::Drain();
        if (got) { EXPECT_EQ(callbackThread, std::this_thread::get_id()); }
        return got;
    }

    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> hits_{0};
    int port_ = 0;
};

} // namespace

TEST_F(LoopbackServer, ResultsByCase) {
    struct Case {
        const char* path;
        float timeout;
        bool success, connectionError, protocolError;
        long status;
        const char* text;
        const char* errorPart;
    };
    // A 404 keeps its status and body and counts as a protocol error; a timeout has neither and
    // counts as a connection error. If 0.0004 s were cut to 0 and taken as no limit, /slow would
    // answer after its second with status 200 and the text it serves.
    const Case cases[] = {
        {"/ok", 5.f, true, false, false, 200, "{\"status\":\"success\"}", ""},
        {"/to-ok", 5.f, true, false, false, 200, "{\"status\":\"success\"}", ""},
        {"/missing", 5.f, false, false, true, 404, "nothing here", "404"},
        {"/slow", 0.2f, false, true, false, 0, "", "timeout"},
        {"/slow", 0.0004f, false, true, false, 0, "", "timeout"}, // below a millisecond is still a limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = Fetch(Url(c.path), c.timeout);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->success, c.success);
        EXPECT_EQ(r->connectionError, c.connectionError);
        EXPECT_EQ(r->protocolError, c.protocolError);
        EXPECT_EQ(r->statusCode, c.status);
        EXPECT_EQ(r->text, c.text);
        // An empty errorPart is found in every string, so for successes the check that counts is
        // the next one.
        EXPECT_NE(r->error.find(c.errorPart), std::string::npos) << r->error;
        EXPECT_EQ(r->success, r->error.empty());
    }
}

TEST_F(LoopbackServer, RefusedAndForeignSchemesAreConnectionErrors) {
    // Nothing listens on port 1; file:// is never fetched, directly or through a redirect.
    for (std::string url : {std::string("http://127.0.0.1:1/"), std::string("file:///etc/hostname"), Url("/to-file")}) {
        SCOPED_TRACE(url);
        // GetNow blocks and returns the result itself, so nothing has to be drained here.
        WebResult r = WebRequest::GetNow(url, 5.f);
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.connectionError);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.text.find("localhost"), std::string::npos);
    }
}

TEST_F(LoopbackServer, OfflineSendsNothingAndFailsAsAConnectionError) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    auto r = Fetch(Url("/ok"), 5.f);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->connectionError);
    EXPECT_FALSE(r->success);
    EXPECT_FALSE(r->error.empty());
    // The server is up and would have counted a hit, so 0 shows that the request was never sent.
    EXPECT_EQ(hits_.load(), 0);
}

TEST(Reachability, OverrideAndEnvironment) {
    Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
    Reachability::ClearOverride();
    setenv("REEFBITE_OFFLINE", "1", 1);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
    // The environment belongs to the whole process: left set, it would put later tests that have
    // no override offline.
    unsetenv("REEFBITE_OFFLINE");
}
