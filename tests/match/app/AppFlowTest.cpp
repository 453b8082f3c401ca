#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <set>
#include <stdexcept>
#include <string>

#include "BootFixture.h"
#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/device/Device.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "framework/Services/FrameworkServices.h"
#include "platform/cloud/Analytics.h"
#include "services/analytics/UserPropertiesTracker.h"

namespace {

namespace fs = std::filesystem;
using AppFlowTest = BootTest;
constexpr float kDt = BootTest::kDt;

TEST_F(AppFlowTest, OfflineBootReachesTheEndWithRisingCapsAndTheMinimumTime) {
    std::vector<float> caps;
    int frames = 0;
    float saveRecordAt = -1;
    GameService* gs = Boot(&caps, &frames, &saveRecordAt);
    ASSERT_NE(gs, nullptr);
    ASSERT_TRUE(gs->startupDone);
    // offline, the remote-configuration wait (5 s at most) ends at once: the save record step follows soon
    EXPECT_GT(saveRecordAt, 0.f);
    EXPECT_LT(saveRecordAt, 3.f);
    // the bar's cap only rises, through every step, and ends full
    // steps finishing in one frame raise several caps at once, so only these are sure to be seen
    std::string seen;
    for (float c : caps) seen += std::to_string(c) + " ";
    SCOPED_TRACE("caps " + seen + " frames " + std::to_string(frames));
    std::vector<float> expected{0.1f, 0.2f, 1.f};
    for (float c : expected)
        EXPECT_NE(std::find_if(caps.begin(), caps.end(), [c](float v) { return std::abs(v - c) < 1e-6f; }), caps.end())
            << "cap " << c;
    EXPECT_TRUE(std::is_sorted(caps.begin(), caps.end()));
    // at least 6000 ms of loading
    EXPECT_GE(frames * kDt, 6.f - kDt);
    // every wait is bounded and the offline fetch wait ends at once: only the minimum time remains
    EXPECT_LT(frames * kDt, 6.5f);
    EXPECT_NE(gs->FirebaseRemoteConfig(), nullptr);
    rt->StepFrames(30, kDt); // the bar climbs one full bar per second up to the cap
    EXPECT_FLOAT_EQ(gs->progress, 1.f);
    EXPECT_EQ(CountInAnalytics("d0_first_open"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isFirstOpen", 0), 1);
    engine::PlayerPrefs::Save();

    // a second boot on the same data does not log the first open again
    ASSERT_NE(Boot(), nullptr);
    EXPECT_EQ(CountInAnalytics("d0_first_open"), 1);
}

TEST_F(AppFlowTest, OfflineBootSendsNothingAndAFirstLaunchKilledAfterTheEventLogsItOnce) {
    // Both outside addresses point at a loopback server that counts what reaches it.
    httplib::Server server;
    std::atomic<int> requests{0};
    server.Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(R"({"status":"success","countryCode":"JP","AdsInterval":45})", "application/json");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    setenv("REEFBITE_GEO_URL", (base + "/geo").c_str(), 1);
    setenv("REEFBITE_REMOTE_CONFIG_URL", (base + "/config").c_str(), 1);

    // Stop the first launch in the frame its first-open event is written, and take the folder as a
    // kill would leave it: nothing saved after that frame.
    rt = std::make_unique<engine::Runtime>();
    game::RegisterScenes(*rt);
    rt->LoadSceneNow("Initial");
    for (int n = 0; n < 30 * 30 && CountInAnalytics("d0_first_open") == 0; ++n) rt->Step(kDt);
    ASSERT_EQ(CountInAnalytics("d0_first_open"), 1);
    fs::path killed = dir.string() + "_killed";
    fs::remove_all(killed);
    fs::copy(dir, killed, fs::copy_options::recursive);
    for (int n = 0; n < 30 * 10; ++n) rt->Step(kDt);
    rt.reset();
    engine::WebRequest::WaitIdle(2.f);
    engine::PlayerPrefs::Close();
    EXPECT_EQ(requests.load(), 0);

    engine::Paths::SetDataDir(killed);
    fs::path first = dir;
    dir = killed;
    ASSERT_NE(Boot(), nullptr);
    EXPECT_EQ(CountInAnalytics("d0_first_open"), 1);
    rt.reset();
    engine::PlayerPrefs::Close();
    fs::remove_all(killed);
    dir = first;
    EXPECT_EQ(requests.load(), 0);

    server.stop();
    serving.join();
    unsetenv("REEFBITE_REMOTE_CONFIG_URL");
}

TEST_F(AppFlowTest, TwoGamesOnOneFreshFolderLogTheFirstOpenOnceAndShareTheDeviceId) {
    // This game has loaded the fresh folder; the other one then claims the first open and the device
    // id in the file. What this one does next is decided by the file, not by what it loaded.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("isFirstOpen"));
    const std::string theirs(32, 'a');
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 3000);
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO prefs (key, type, ival) VALUES ('isFirstOpen', 0, 1);"
                           "INSERT INTO prefs (key, type, sval) VALUES ('engine.deviceUniqueIdentifier', 2, "
                           "'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    rt = std::make_unique<engine::Runtime>();
    game::RegisterScenes(*rt);
    rt->LoadSceneNow("Initial");
    for (int n = 0; n < 30 * 30 && !(GameService::IsInstanceValid() && GameService::Instance()->startupDone); ++n)
        rt->Step(kDt);
    ASSERT_TRUE(GameService::Instance()->startupDone);
    EXPECT_EQ(CountInAnalytics("d0_first_open"), 0);
    EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), theirs);
}

TEST_F(AppFlowTest, NewPlayerGoesIntoATutorialMatchAndPastTutorialLandsOnHome) {
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    rt->StepFrames(3, kDt);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GamePlay");
    EXPECT_EQ(gs->CurrentSession.FishId, "shark"); // first tutorial fish

    // past the tutorial matches: home over "Initial", loading screen hidden
    gs->SetFinishTutorial(true);
    UserDataService::Instance()->SetUserPlayedCount(5);
    UserDataService::Instance()->Save(true);
    engine::PlayerPrefs::Save();
    gs = Boot();
    ASSERT_NE(gs, nullptr);
    rt->StepFrames(3, kDt);
    auto* gui = Korvalkit::GUI::GUIManagerBase::instance();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Initial");
    EXPECT_TRUE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_ChoseFishHandler));
    EXPECT_FALSE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_LoadingHandler));
}

TEST_F(AppFlowTest, ModeTableDecidesOnlineAndTheMatchingScreen) {
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    auto* uds = UserDataService::Instance();
    struct Case {
        bool tutorialDone;
        int playedBefore; // two tutorial fish: the third match (2 -> 3) is past the tutorial matches
        bool abMatching;
        bool online;
        bool expectOnline;
    } cases[] = {
        {false, 5, false, true, false}, {true, 0, false, true, false},  {true, 1, false, true, false},
        {true, 2, false, true, true},   {true, 2, false, false, false}, {true, 0, true, true, true},
        {true, 0, true, false, false},  {false, 0, true, true, false},
    };
    for (const auto& c : cases) {
        gs->isFinishTutorial = c.tutorialDone;
        FirebaseConfig cfg;
        cfg.AB_Matching = c.abMatching;
        gs->SetFirebaseRemoteConfig(cfg);
        uds->SetUserPlayedCount(c.playedBefore);
        engine::Reachability::SetOverride(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : engine::NetworkReachability::NotReachable);
        int before = gs->matchingScreensOpened;
        gs->ShowGamePlay();
        SCOPED_TRACE(testing::Message() << "done=" << c.tutorialDone << " played=" << c.playedBefore
                                        << " ab=" << c.abMatching << " online=" << c.online);
        // From a match scene the flow goes home first and decides there.
        rt->StepUntil([&] { return uds->UserPlayedCount() == c.playedBefore + 1; }, 5.f, kDt);
        EXPECT_EQ(uds->UserPlayedCount(), c.playedBefore + 1);
        EXPECT_EQ(gs->GameplayMode(), c.expectOnline ? GameMode::Online : GameMode::Offline);
        EXPECT_EQ(gs->matchingScreensOpened - before, c.expectOnline ? 1 : 0);
        rt->StepFrames(3, kDt);
    }
    engine::Reachability::ClearOverride();
}

TEST_F(AppFlowTest, XmasMapBecomesDefaultWhileTheBattlePassIsOff) {
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    GameService::Hooks::EnableXmas = [] { return false; };
    gs->PlayGame("", "shark", "xmas", 0);
    EXPECT_EQ(gs->CurrentSession.MapId, "default");
    EXPECT_EQ(UserDataService::Instance()->UserData()->MapIdSelected, "default");
    EXPECT_EQ(CountInAnalytics("play_game_default"), 1);
    EXPECT_EQ(CountInAnalytics("play_game_xmas"), 0);

    GameService::Hooks::EnableXmas = [] { return true; };
    rt->StepFrames(3, kDt);
    gs->PlayGame("P", "shark", "xmas", 0);
    EXPECT_EQ(gs->CurrentSession.MapId, "xmas");
}

TEST_F(AppFlowTest, SelectionRepairFallsBackForNotAllowedAndKeepsUnknownIds) {
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    auto* cm = GameConfigManager::Instance();
    auto& u = *UserDataService::Instance()->UserData();
    ASSERT_GE(cm->FishDataConfig.FishDatas.size(), 3u);
    ASSERT_FALSE(cm->FishDataConfig.HatDatas.empty());
    std::string lockedFish = cm->FishDataConfig.FishDatas[2].Id;
    std::string hat = cm->FishDataConfig.HatDatas.front().Id;

    u.FishIdSelected = lockedFish; // known but not unlocked
    u.HatIdSelected = hat;
    u.TrailIdSelected = "no_such_trail";
    gs->CheckSeletedIds();
    EXPECT_EQ(u.FishIdSelected, "shark");
    EXPECT_EQ(u.HatIdSelected, "");
    EXPECT_EQ(u.TrailIdSelected, "no_such_trail");

    UserDataService::Instance()->UnlockFish(lockedFish);
    UserDataService::Instance()->UnlockHat(hat);
    u.FishIdSelected = lockedFish;
    u.HatIdSelected = hat;
    cm->FishDataConfig.GetFishShopById(lockedFish)->ShopData.UnlockType = ShopUnlockType::Lock;
    gs->CheckSeletedIds();
    EXPECT_EQ(u.FishIdSelected, "shark"); // locked by the configuration even though unlocked
    EXPECT_EQ(u.HatIdSelected, hat);
    u.FishIdSelected = "no_such_fish";
    gs->CheckSeletedIds();
    EXPECT_EQ(u.FishIdSelected, "no_such_fish");
}

TEST_F(AppFlowTest, CorruptSaveRecordIsKeptUnderItsBackupKey) {
    const std::string bad = "{\"Level\": 3, \"Coin\": oops";
    engine::PlayerPrefs::SetString("USER_DATA_PREF", bad);
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Close();
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    EXPECT_TRUE(gs->startupDone);
    EXPECT_EQ(engine::PlayerPrefs::GetString("USER_DATA_PREF_unreadable", ""), bad);
    ASSERT_NE(UserDataService::Instance()->UserData(), nullptr);
}

TEST_F(AppFlowTest, FailingStepsAreLoggedAndStartUpGoesOn) {
    // a cloud SDK that throws on every call, and a progression step that throws out of itself:
    // each is logged under its step, the next steps still run and start-up reaches the end
    bool battlePassRan = false;
    engine::Debug::ClearHistory();
    platform::cloud::Analytics::SetScriptedThrow("cloud down");
    GameService* gs = Boot(nullptr, nullptr, nullptr, [&] {
        GameService::Hooks::ProgressionInit = [] { throw std::runtime_error("progression down"); };
        GameService::Hooks::BattlePassInit = [&] { battlePassRan = true; };
    });
    platform::cloud::Analytics::ClearScriptedThrow();
    ASSERT_NE(gs, nullptr);
    EXPECT_TRUE(gs->startupDone);
    EXPECT_TRUE(engine::Debug::HistoryContains("IServiceProcessing ProgressionManager: progression down"));
    EXPECT_TRUE(battlePassRan);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isFirstOpen", 0), 1);
}

} // namespace

TEST_F(AppFlowTest, ForegroundTimeIsRecordedFromTheFirstScene) {
    auto now = std::chrono::system_clock::now();
    UserPropertiesTracker::Now = [&] { return now; };
    ASSERT_NE(Boot(), nullptr);
    rt->SetPaused(true); // starts the measurement
    rt->SetPaused(false);
    now += std::chrono::seconds(30);
    rt->SetPaused(true);
    rt->SetPaused(false);
    UserPropertiesTracker::Now = [] { return std::chrono::system_clock::now(); };
    EXPECT_FLOAT_EQ(UserPropertiesTracker::GetCachedFloat("total_time"), 30.f);
}

TEST_F(AppFlowTest, BotNameSelfCheckSaysFineOncePerFrameAfterItsFirstSecond) {
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    gs->OnInitComplete(); // the social-login stub starts and stays logged out
    EXPECT_FALSE(Korvalkit::Services::FacebookManager::Instance()->IsLogin());

    int fine = 0, wrong = 0;
    int listener = engine::Debug::AddListener([&](engine::LogLevel, const std::string& line) {
        if (line == "fine") ++fine;
        if (line.rfind("Something wrong", 0) == 0) ++wrong;
    });
    gs->StartCoroutine(gs->delayTest());
    rt->StepFrames(20, kDt);
    EXPECT_EQ(fine, 0); // the check waits its first second
    rt->StepFrames(20, kDt);
    engine::Debug::RemoveListener(listener);
    // (a country that runs short borrows names, so the shipped lists always give ten)
    EXPECT_GE(fine, 5);
    EXPECT_EQ(wrong, 0);
}

TEST_F(AppFlowTest, LogViewerShowsAtStartOnlyWhenAskedFor) {
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    ASSERT_TRUE(gs->reporter);
    EXPECT_FALSE(gs->reporter->isShowing());

    engine::PlayerPrefs::SetInt("show_reporter_onstart", 1);
    engine::PlayerPrefs::Save();
    gs = Boot();
    ASSERT_NE(gs, nullptr);
    ASSERT_TRUE(gs->reporter);
    EXPECT_TRUE(gs->reporter->isShowing());
    EXPECT_TRUE(engine::Debug::IsEnabled());
}
