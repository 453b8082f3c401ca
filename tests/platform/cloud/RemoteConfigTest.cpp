/*
 * Tests the remote config client: where a fetch gets its data, when fetched values take effect and
 * what a failure leaves in place. A fetch only stores values; Activate makes them current, so most
 * cases fetch, activate and then read. The source is a server named by an environment variable, a
 * file in the data folder or a scripted result. The instance is shared by the whole process, so
 * the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "CloudTestSupport.h"
#include "platform/cloud/RemoteConfig.h"

using namespace platform::cloud;
using namespace std::chrono_literals;
using cloudtest::PumpUntil;

namespace {

// The web GET the game installs, here over cpp-httplib against a loopback server.
WebFetcher LoopbackFetcher() {
    return [](const std::string& url, double timeout, std::function<void(bool, long, std::string, std::string)> done) {
        // The detached thread can outlive this call, so it holds its own copies of the URL,
        // timeout and callback.
        std::thread([url, timeout, done] {
            const std::string prefix = "http://127.0.0.1:";
            auto rest = url.substr(prefix.size());
            auto slash = rest.find('/');
            int port = std::stoi(rest.substr(0, slash));
            httplib::Client client("127.0.0.1", port);
            client.set_connection_timeout(static_cast<time_t>(timeout));
            client.set_read_timeout(static_cast<time_t>(timeout));
            auto res = client.Get(rest.substr(slash).c_str());
            // Only a missing response counts as a failed request here. A 500 is passed on as true
            // with its status, and the client has to judge it.
            if (!res) done(false, 0, "", httplib::to_string(res.error()));
            else done(true, res->status, res->body, "");
        }).detach();
    };
}

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::Clear();
        // A value inherited from the shell would send fetches to a server the test did not choose.
        unsetenv("REEFBITE_REMOTE_CONFIG_URL");
        rc.ResetForTests();
    }
    void TearDown() override {
        unsetenv("REEFBITE_REMOTE_CONFIG_URL");
        rc.ResetForTests();
        engine::MainThread::Clear();
    }

    std::pair<TaskStatus, std::string> Fetch(std::chrono::seconds cacheAge = 0s) {
        bool finished = false;
        std::pair<TaskStatus, std::string> out;
        rc.FetchAsync(cacheAge, [&](TaskStatus s, const std::string& e) {
            out = {s, e};
            finished = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return finished; }));
        return out;
    }

    // Returns whether newly fetched values took effect, so a second call without a new fetch gives
    // false.
    bool Activate() {
        bool finished = false, activated = false;
        rc.ActivateAsync([&](TaskStatus, bool a) {
            activated = a;
            finished = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return finished; }));
        return activated;
    }

    cloudtest::TempDir dir;
    RemoteConfig& rc = RemoteConfig::DefaultInstance();
};

TEST_F(RemoteConfigTest, FetchesFromLoopbackServerAndKeepsKeyOrder) {
    httplib::Server server;
    // Atomic because the handler counts on a server thread while the test reads it.
    std::atomic<int> hits{0};
    server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content(
            R"({"maxLeaderboardRecords":"30","recordRankingMaps":"[\"a\",\"b\"]","enableConsentForm":"true"})",
            "application/json");
    });
    server.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    // Binding before the thread starts makes the port known in time to build the URL.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });

    rc.SetWebFetcher(LoopbackFetcher());
    rc.SetDefaultsAsync({{"zeta", "1"}, {"maxLeaderboardRecords", "20"}});
    setenv("REEFBITE_REMOTE_CONFIG_URL", ("http://127.0.0.1:" + std::to_string(port) + "/config").c_str(), 1);

    EXPECT_EQ(rc.GetValue("maxLeaderboardRecords").source, ValueSource::DefaultValue);
    auto [status, error] = Fetch();
    EXPECT_EQ(status, TaskStatus::Completed) << error;
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(rc.GetValue("maxLeaderboardRecords").StringValue(), "20"); // not active yet
    EXPECT_TRUE(Activate());
    EXPECT_FALSE(Activate()); // nothing new
    // Remote keys come first in the order of the JSON, then keys that exist only as defaults.
    // maxLeaderboardRecords is in both and is listed once.
    EXPECT_EQ(rc.Keys(),
              (std::vector<std::string>{"maxLeaderboardRecords", "recordRankingMaps", "enableConsentForm", "zeta"}));
    EXPECT_EQ(rc.GetValue("recordRankingMaps").StringValue(), R"(["a","b"])");
    EXPECT_EQ(rc.GetValue("maxLeaderboardRecords").source, ValueSource::RemoteValue);
    EXPECT_EQ(rc.GetValue("missing").source, ValueSource::StaticValue);

    // A young cache answers without asking the server; zero always asks.
    Fetch(3600s);
    EXPECT_EQ(hits, 1);
    Fetch(0s);
    EXPECT_EQ(hits, 2);

    setenv("REEFBITE_REMOTE_CONFIG_URL", ("http://127.0.0.1:" + std::to_string(port) + "/broken").c_str(), 1);
    auto failed = Fetch();
    EXPECT_EQ(failed.first, TaskStatus::Faulted);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(rc.Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(rc.GetValue("maxLeaderboardRecords").StringValue(), "30"); // active values stay

    server.stop();
    // stop makes the listening call return, which lets the join finish.
    serving.join();
}

TEST_F(RemoteConfigTest, FetchesFromDataFolderFileOrFailsOffline) {
    // With neither a URL nor a file there is no source, so the fetch fails as "offline".
    auto [status, error] = Fetch();
    EXPECT_EQ(status, TaskStatus::Faulted);
    EXPECT_EQ(error, "offline");
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_FALSE(Activate());
    EXPECT_TRUE(rc.Keys().empty());

    // The number 5 reads back as the text "5", while the quotes inside "a" belong to its value and
    // stay.
    std::ofstream(dir.path / "remote_config.json") << R"({"b":"1","a":"\"x\"","n":5})";
    rc.SetLatency(30ms);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch().first, TaskStatus::Completed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_TRUE(Activate());
    EXPECT_EQ(rc.Keys(), (std::vector<std::string>{"b", "a", "n"}));
    EXPECT_EQ(rc.GetValue("a").StringValue(), "\"x\"");
    EXPECT_EQ(rc.GetValue("n").StringValue(), "5");

    std::ofstream(dir.path / "remote_config.json") << "not json";
    EXPECT_EQ(Fetch().first, TaskStatus::Faulted);
    // The unparsable file fails the fetch without disturbing the active values.
    EXPECT_EQ(rc.GetValue("b").StringValue(), "1");
}

TEST_F(RemoteConfigTest, ScriptedOutcomes) {
    FetchScript throttled;
    throttled.lastFetchStatus = LastFetchStatus::Failure;
    throttled.reason = FetchFailureReason::Throttled;
    throttled.throttle = 60s;
    rc.ScriptNextFetch(throttled);
    // The task completes although the fetch is recorded as a failure: the script sets the two
    // results separately, and a throttled fetch shows up only in Info.
    EXPECT_EQ(Fetch().first, TaskStatus::Completed);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(rc.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // The throttle lasts 60 s; comparing with 50 s leaves room for the time spent pumping.
    EXPECT_GT(rc.Info().throttledEndTime, std::chrono::system_clock::now() + 50s);

    FetchScript canceled;
    canceled.status = TaskStatus::Canceled;
    rc.ScriptNextFetch(canceled);
    EXPECT_EQ(Fetch().first, TaskStatus::Canceled);
    // The script is used once.
    EXPECT_EQ(Fetch().second, "offline");
}

} // namespace
