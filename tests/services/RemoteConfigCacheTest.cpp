/*
 * Runs the cloud step of start-up and checks which source the configuration comes from: fetched
 * values, the text cached in PlayerPrefs, the shipped resource or the built-in defaults. A test
 * prepares the sources, calls StartUp and compares both the returned configuration and the cached
 * text. Restart drops the runtime and static state but keeps the folders, so a second StartUp acts
 * as the next launch. The cache is what carries values from one launch to the next.
 */
#include <httplib.h>

#include "ServiceTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "services/cloud/CloudStartup.h"

namespace {

class RemoteConfigCacheTest : public ServiceTest {
protected:
    // Runs start-up's cloud step to its end; returns the run's configuration.
    FirebaseConfig StartUp(float* steppedSeconds = nullptr) {
        // The result comes through a callback some frames later. If it does not come in time the
        // expectation fails and a default configuration is returned.
        bool finished = false;
        FirebaseConfig out;
        rt->StartRoutine(CloudStartup::Run([&](const FirebaseConfig& c) {
            out = c;
            finished = true;
        }));
        // Measured on the engine clock that StepUntil advances, not in real time, so the limits
        // the tests put on it do not depend on how busy the machine is.
        float before = engine::Time::unscaledTime();
        EXPECT_TRUE(StepUntil([&] { return finished; }));
        if (steppedSeconds) *steppedSeconds = engine::Time::unscaledTime() - before;
        return out;
    }
    std::string Cache() { return engine::PlayerPrefs::GetString(FirebaseManager::CONFIG_FIREBASE_LOCAL, "<none>"); }
};

TEST_F(RemoteConfigCacheTest, FetchedValuesReplaceNestedRecordsAndListsAndSurviveAnOfflineRestart) {
    httplib::Server server;
    server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"maxLeaderboardRecords":30,"recordRankingMaps":["a","b"],"offerInfo":{"sessions":[7]}})",
                        "application/json");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // The port is chosen by the system, so the address can be set only after binding. SetUp and
    // TearDown both clear the variable, which keeps it from reaching other tests.
    setenv("REEFBITE_REMOTE_CONFIG_URL", ("http://127.0.0.1:" + std::to_string(port) + "/config").c_str(), 1);

    FirebaseConfig cfg = StartUp();
    // StartUp has returned, so the fetch is over. The thread must be joined before it leaves
    // scope, since destroying a joinable std::thread ends the process.
    server.stop();
    serving.join();

    // The cache holds the reply as it was sent, with the same keys in the same order and no
    // defaults mixed in.
    EXPECT_EQ(Cache(), R"({"maxLeaderboardRecords":30,"recordRankingMaps":["a","b"],"offerInfo":{"sessions":[7]}})");
    EXPECT_EQ(cfg.maxLeaderboardRecords, 30);
    EXPECT_EQ(cfg.recordRankingMaps, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cfg.offerInfo.sessions, (std::vector<int32_t>{7}));
    EXPECT_EQ(cfg.AdsInterval, 20);  // untouched keys keep their defaults
    EXPECT_EQ(cfg.sessionTutorial.FishId, (std::vector<std::string>{"shark", "muscle"}));

    // Next start with no server: the cached text is what the run reads.
    unsetenv("REEFBITE_REMOTE_CONFIG_URL");
    Restart();
    FirebaseConfig again = StartUp();
    EXPECT_EQ(again.maxLeaderboardRecords, 30);
    EXPECT_EQ(again.recordRankingMaps, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(engine::Debug::HistoryContains("[RemoteConfig] Fetch encountered an error."));
}

// Three kinds of odd value meet here. AppId is text that is not JSON and is dropped alone; IosSkin
// is the text "true", which parses to a boolean. The key with escaped quotes reads
// x","AdsFirstShow":99,"y once decoded, so pasting it unescaped between quotes would create an
// AdsFirstShow member of 99.
TEST_F(RemoteConfigCacheTest, BadRemoteValueIsLeftOutAndTheRestApplied) {
    // The stand-in keeps text values raw: "plain word" is not JSON, "\"text\"" is.
    WriteFile(root / "data" / "remote_config.json",
              R"({"AdsInterval":45,"AppId":"plain word","EnableRating":true,)"
              R"("x\",\"AdsFirstShow\":99,\"y":1,"IosSkin":"true"})");
    // Cleared so that a message from earlier work cannot satisfy the history check below.
    engine::Debug::ClearHistory();

    FirebaseConfig cfg = StartUp();

    EXPECT_EQ(cfg.AdsInterval, 45);
    EXPECT_TRUE(cfg.EnableRating);
    EXPECT_TRUE(cfg.IosSkin);
    EXPECT_EQ(cfg.AppId, FirebaseConfig{}.AppId);
    EXPECT_EQ(cfg.AdsFirstShow, 2);  // a key cannot smuggle in members
    EXPECT_TRUE(engine::Debug::HistoryContains("\"AppId\" is not JSON"));

    auto cached = nlohmann::ordered_json::parse(Cache());
    // Five keys were sent and AppId was dropped. The four left are AdsInterval, EnableRating,
    // IosSkin and the key with quotes in it, kept as one key.
    EXPECT_EQ(cached.size(), 4u);
    EXPECT_FALSE(cached.contains("AppId"));
    EXPECT_FALSE(cached.contains("AdsFirstShow"));
    EXPECT_EQ(cached["AdsInterval"], 45);

    Restart();  // offline now: the cache alone still carries the good values
    std::filesystem::remove(root / "data" / "remote_config.json");
    EXPECT_EQ(StartUp().AdsInterval, 45);
}

// The same nesting is tried first in the remote text and then in the cache. Each text is refused
// as a whole, including the sound AdsInterval beside the nested value: the first start gives the
// cached 33 and not 45, the second gives the default 20 and not 33.
TEST_F(RemoteConfigCacheTest, DeeplyNestedServerTextOrCacheFallsBackAndSaysWhy) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    WriteFile(root / "data" / "remote_config.json", R"({"AdsInterval":45,"recordRankingMaps":)" + deep + "}");
    engine::PlayerPrefs::SetString(FirebaseManager::CONFIG_FIREBASE_LOCAL, R"({"AdsInterval":33})");
    engine::Debug::ClearHistory();
    EXPECT_EQ(StartUp().AdsInterval, 33); // the cache stays in force
    EXPECT_TRUE(engine::Debug::HistoryContains("[RemoteConfig] Fetch encountered an error. remote configuration is "
                                               "not a JSON object: nested deeper than 256 levels"));
    // A refused fetch must leave the cache as it was, or the next start would lose the good
    // values.
    EXPECT_EQ(Cache(), R"({"AdsInterval":33})");

    Restart();
    std::filesystem::remove(root / "data" / "remote_config.json");
    engine::PlayerPrefs::SetString(FirebaseManager::CONFIG_FIREBASE_LOCAL, R"({"AdsInterval":33,"x":)" + deep + "}");
    engine::Debug::ClearHistory();
    EXPECT_EQ(StartUp().AdsInterval, 20);
    EXPECT_TRUE(engine::Debug::HistoryContains("ParseConfig: error: nested deeper than 256 levels"));
}

TEST_F(RemoteConfigCacheTest, FirstRunWithoutNetworkReadsTheShippedResourceElseDefaults) {
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    struct Case {
        const char* resource;  // null: none shipped
        int adsInterval;
    } cases[] = {{R"({"AdsInterval":33,"recordRankingMaps":[]})", 33}, {nullptr, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource ? c.resource : "no resource");
        // Without this the second case would still find the first one's resource and read 33
        // instead of 20.
        std::filesystem::remove(root / "assets" / "configs" / "firebaseconfig.json");
        if (c.resource) WriteFile(root / "assets" / "configs" / "firebaseconfig.json", c.resource);
        float stepped = 0;
        FirebaseConfig cfg = StartUp(&stepped);
        EXPECT_EQ(cfg.AdsInterval, c.adsInterval);
        EXPECT_LT(stepped, 1.f);  // no 5 s wait without network
        // Values from the resource or the defaults are not written to the cache. The second case
        // relies on this too: a cached 33 would hide the missing resource.
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(FirebaseManager::CONFIG_FIREBASE_LOCAL));
        // Restart leaves the reachability override alone, so the next case is offline as well.
        Restart();
    }
}

// A remote value of 45 is there to be fetched, so getting 20 shows that start-up went on with
// defaults. The time limits check that it waited for the SDK about as long as InitWaitSeconds, and
// that both waits together still end.
TEST_F(RemoteConfigCacheTest, StartUpGoesOnWhenTheCloudSdkNeverReportsReady) {
    platform::cloud::App::SetScriptedDependencyStatus(platform::cloud::DependencyStatus::UnavailableMissing);
    WriteFile(root / "data" / "remote_config.json", R"({"AdsInterval":45})");
    float stepped = 0;
    FirebaseConfig cfg = StartUp(&stepped);
    EXPECT_FALSE(FirebaseManager::Instance()->IsInitialized());
    EXPECT_FALSE(FirebaseManager::isFirebaseAnalyticInitSuccess);
    EXPECT_EQ(cfg.AdsInterval, 20);
    EXPECT_GE(stepped, CloudStartup::InitWaitSeconds - 0.1f);
    EXPECT_LT(stepped, CloudStartup::InitWaitSeconds + CloudStartup::FetchWaitSeconds + 1.f);
}

} // namespace
