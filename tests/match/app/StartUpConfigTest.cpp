// The remote configuration as the real start-up reads it: fetched within the wait, else the cache
// of an earlier run, else the shipped resource, parsed once into the run's one record.
#include <httplib.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "BootFixture.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "services/leaderboard/LeaderboardManager.h"

namespace {

class StartUpConfigTest : public BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        Online(true);
    }
    void Online(bool online) {
        engine::Reachability::SetOverride(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                 : engine::NetworkReachability::NotReachable);
    }
    // Boots to the end of start-up; the stepped seconds it took go to `stepped`.
    const FirebaseConfig& StartUp(float* stepped = nullptr) {
        int frames = 0;
        GameService* gs = Boot(nullptr, &frames);
        EXPECT_TRUE(gs && gs->startupDone);
        EXPECT_TRUE(::RemoteConfig::IsParsed());
        if (stepped) *stepped = frames * kDt;
        return ::RemoteConfig::Current();
    }
    // Seconds stepped from the start until the save record step (cap 0.2), which follows the parse.
    float ParsedAfter() {
        float at = -1;
        Boot(nullptr, nullptr, &at);
        return at;
    }
};

TEST_F(StartUpConfigTest, FetchedValuesReplaceNestedRecordsAndListsAndSurviveAnOfflineRestart) {
    const std::string served =
        R"({"maxLeaderboardRecords":30,"recordRankingMaps":["a","b"],"offerInfo":{"sessions":[7]}})";
    httplib::Server server;
    server.Get("/config",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(served, "application/json"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    realMsPerFrame = 1; // the answer comes from the web thread
    setenv("REEFBITE_REMOTE_CONFIG_URL", ("http://127.0.0.1:" + std::to_string(port) + "/config").c_str(), 1);

    FirebaseConfig cfg = StartUp();
    server.stop();
    serving.join();

    EXPECT_EQ(Cache(), served);
    EXPECT_EQ(cfg.maxLeaderboardRecords, 30);
    EXPECT_EQ(cfg.recordRankingMaps, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cfg.offerInfo.sessions, (std::vector<int32_t>{7}));
    EXPECT_EQ(cfg.offerInfo.stepOutSession, 4);
    EXPECT_EQ(cfg.AdsInterval, 20); // untouched keys keep their defaults
    EXPECT_EQ(cfg.sessionTutorial.FishId, (std::vector<std::string>{"shark", "muscle"}));

    // Next start with no server: the cached text is what the run reads.
    unsetenv("REEFBITE_REMOTE_CONFIG_URL");
    ResetServices();
    engine::Debug::ClearHistory();
    FirebaseConfig again = StartUp();
    EXPECT_EQ(again.maxLeaderboardRecords, 30);
    EXPECT_EQ(again.recordRankingMaps, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(engine::Debug::HistoryContains("[RemoteConfig] Fetch encountered an error."));
}

TEST_F(StartUpConfigTest, BadRemoteValueIsLeftOutAndTheRestApplied) {
    // The stand-in keeps text values raw: "plain word" is not JSON, "\"text\"" is.
    WriteFile(dir / "remote_config.json", R"({"AdsInterval":45,"AppId":"plain word","EnableRating":true,)"
                                          R"("x\",\"AdsFirstShow\":99,\"y":1,"IosSkin":"true"})");
    realMsPerFrame = 1; // the stand-in answers from its own thread
    engine::Debug::ClearHistory();

    FirebaseConfig cfg = StartUp();

    EXPECT_EQ(cfg.AdsInterval, 45);
    EXPECT_TRUE(cfg.EnableRating);
    EXPECT_TRUE(cfg.IosSkin);
    EXPECT_EQ(cfg.AppId, FirebaseConfig{}.AppId);
    EXPECT_EQ(cfg.AdsFirstShow, 2); // a key cannot smuggle in members
    EXPECT_TRUE(engine::Debug::HistoryContains("\"AppId\" is not JSON"));

    auto cached = nlohmann::ordered_json::parse(Cache());
    EXPECT_EQ(cached.size(), 4u);
    EXPECT_FALSE(cached.contains("AppId"));
    EXPECT_FALSE(cached.contains("AdsFirstShow"));
    EXPECT_EQ(cached["AdsInterval"], 45);

    // offline now: the cache alone still carries the good values
    std::filesystem::remove(dir / "remote_config.json");
    ResetServices();
    Online(false);
    EXPECT_EQ(StartUp().AdsInterval, 45);
}

TEST_F(StartUpConfigTest, FirstRunWithoutNetworkReadsTheShippedResourceElseDefaults) {
    Online(false);
    auto assets = CopyAssets();
    struct Case {
        const char* resource; // null: none shipped
        int adsInterval;
    } cases[] = {{R"({"AdsInterval":33,"recordRankingMaps":[]})", 33}, {nullptr, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource ? c.resource : "no resource");
        std::filesystem::remove(assets / "configs" / "firebaseconfig.json");
        if (c.resource) WriteFile(assets / "configs" / "firebaseconfig.json", c.resource);
        ResetServices();
        engine::Debug::ClearHistory();
        float parsedAt = ParsedAfter();
        EXPECT_EQ(::RemoteConfig::Current().AdsInterval, c.adsInterval);
        // the consent flow stays off by default
        EXPECT_FALSE(engine::Debug::HistoryContains("[UserMessagingPlatformManager] SetHasUserConsent: "));
        EXPECT_GT(parsedAt, 0.f);
        EXPECT_LT(parsedAt, 2.f); // the attribution SDK's start, but no 5 s fetch wait without network
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(FirebaseManager::CONFIG_FIREBASE_LOCAL));
    }
}

TEST_F(StartUpConfigTest, StartUpGoesOnWhenTheCloudSdkNeverReportsReady) {
    platform::cloud::App::SetScriptedDependencyStatus(platform::cloud::DependencyStatus::UnavailableMissing);
    WriteFile(dir / "remote_config.json", R"({"AdsInterval":45})");
    float parsedAt = ParsedAfter();
    EXPECT_FALSE(FirebaseManager::Instance()->IsInitialized());
    EXPECT_FALSE(FirebaseManager::isFirebaseAnalyticInitSuccess);
    EXPECT_EQ(::RemoteConfig::Current().AdsInterval, 20);
    // the cloud wait is bounded, and so is the fetch wait after it (plus the attribution SDK's start)
    EXPECT_GE(parsedAt, GameService::CloudWaitSeconds - 0.1f);
    EXPECT_LT(parsedAt, GameService::CloudWaitSeconds + GameService::FetchWaitSeconds + 2.f);
}

TEST_F(StartUpConfigTest, CachedValuesReachTheLeaderboardTheLaunchInterstitialAndConsent) {
    Online(false);
    engine::PlayerPrefs::SetString(
        FirebaseManager::CONFIG_FIREBASE_LOCAL,
        R"({"maxLeaderboardRecords":7,"maxLeaderboardUserShown":3,"EnableOpenAd":true,"enableConsentForm":true})");
    engine::PlayerPrefs::Save();
    // a player past the tutorial matches: the launch interstitial is theirs
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    gs->SetFinishTutorial(true);
    UserDataService::Instance()->SetUserPlayedCount(5);
    UserDataService::Instance()->Save(true);
    engine::PlayerPrefs::Save();
    EXPECT_EQ(CountInAnalytics("af_inters_api_called"), 0); // a new player got none

    ResetServices();
    engine::Debug::ClearHistory();
    gs = Boot();
    ASSERT_NE(gs, nullptr);
    EXPECT_TRUE(engine::Debug::HistoryContains("[UserMessagingPlatformManager] SetHasUserConsent: "));
    auto* lb = LeaderboardManager::Instance();
    EXPECT_TRUE(lb->IsInit());
    EXPECT_EQ(lb->MaxLeaderboardRecords(), 7);
    EXPECT_EQ(lb->MaxUserShowned(), 3);
    rt->StepFrames(8 * 30, kDt); // past the launch check's own time limit
    EXPECT_EQ(CountInAnalytics("af_inters_api_called"), 1);
}

} // namespace

namespace {

TEST_F(StartUpConfigTest, DeeplyNestedServerTextOrCacheFallsBackAndSaysWhy) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    WriteFile(dir / "remote_config.json", R"({"AdsInterval":45,"recordRankingMaps":)" + deep + "}");
    engine::PlayerPrefs::SetString(FirebaseManager::CONFIG_FIREBASE_LOCAL, R"({"AdsInterval":33})");
    engine::Debug::ClearHistory();
    EXPECT_EQ(StartUp().AdsInterval, 33); // the cache stays in force
    EXPECT_TRUE(
        engine::Debug::HistoryContains("[RemoteConfig] Fetch encountered an error. remote configuration is "
                                       "not a JSON object: nested deeper than 256 levels"));
    EXPECT_EQ(Cache(), R"({"AdsInterval":33})");

    std::filesystem::remove(dir / "remote_config.json");
    engine::PlayerPrefs::SetString(FirebaseManager::CONFIG_FIREBASE_LOCAL, R"({"AdsInterval":33,"x":)" + deep + "}");
    ResetServices();
    engine::Debug::ClearHistory();
    EXPECT_EQ(StartUp().AdsInterval, 20);
    EXPECT_TRUE(engine::Debug::HistoryContains("ParseConfig: error: nested deeper than 256 levels"));
}

} // namespace
