#include <chrono>
#include <functional>
#include <thread>

#include "data/progression/ProgressionManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/device/Device.h"
#include "engine/net/WebRequest.h"
#include "screens/debug/ProgressionConfigUI.h"
#include "tests/screens/home/HomeFixture.h"
#include "tests/support/LoopbackServer.h"

namespace {

const char* kTwoLevels = "Level\tFishToNextLevel\trewards\n1\t10\t\n2\t25\t\n";
const char* kThreeLevels = "Level\tFishToNextLevel\n1\t5\n2\t6\n3\t7\n";

class ProgressionConfigUITest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // The game runs offline; the loopback server is reachable all the same.
        engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        server.server.Get("/table", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kTwoLevels, "text/tab-separated-values");
        });
        server.server.Get("/header", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Level\tFishToNextLevel\n", "text/plain");
        });
        server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 40 && !server.stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(kThreeLevels, "text/plain");
        });
        ASSERT_TRUE(server.Start());
        engine::GameObject* host = engine::ui::CreateUIObject("ProgressionTool");
        tool = host->AddComponent<ProgressionConfigUI>();
        tool->content.Reset(host->AddComponent<engine::ui::Text>());
        tool->configUrl.Reset(host->AddComponent<engine::ui::InputField>());
    }
    void TearDown() override {
        server.Stop();
        engine::Reachability::ClearOverride();
        HomeTest::TearDown();
    }
    std::string Output() const { return tool->content->text(); }
    // Steps the game until the output settles on something other than the waiting text.
    void Download(const std::string& url) {
        tool->configUrl->SetText(url);
        tool->DownloadData();
        WaitForAnswer();
    }
    void WaitForAnswer() {
        StepWhile([&] { return Output() == "Downloading..." || !settled(); }, 400);
    }
    // Answers come from the server's thread and take wall time: a frame, then a short wait, at most
    // `steps` times while `waiting` holds.
    void StepWhile(const std::function<bool()>& waiting, int steps) {
        for (int n = 0; n < steps && waiting(); ++n) {
            rt->Step(kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool settled() const {
        return Output().rfind("Download data error!", 0) == 0 || Output().find("\"progressions\"") != std::string::npos;
    }

    LoopbackServer server;
    ProgressionConfigUI* tool = nullptr;
};

TEST_F(ProgressionConfigUITest, ATwoLevelTableIsShownAsJsonAndAppliedToTheTrackInUse) {
    Download(server.Url("/table"));
    ASSERT_TRUE(tool->loadedConfig.has_value());
    ASSERT_EQ(tool->loadedConfig->progressions.size(), 2u);
    EXPECT_EQ(tool->loadedConfig->progressions[1].FishToNextLevel, 25);
    EXPECT_NE(Output().find("\"FishToNextLevel\": 25"), std::string::npos) << Output();
    EXPECT_TRUE(engine::Debug::HistoryContains("check all id: 2"));
    tool->Copy();
    EXPECT_EQ(engine::Clipboard::Get(), Output());

    // The current step points into the list that Apply frees; it is found again in the new one.
    ProgressionManager* pm = ProgressionManager::Instance();
    const int level = record().progressionLevel;
    const std::string stepBefore = engine::json::ToJsonString(*record().currentProgression);
    ASSERT_NE(pm->CurrentProgressItem(), nullptr);
    tool->Apply();
    EXPECT_EQ(Output().rfind("APPLIED!\n", 0), 0u);
    EXPECT_EQ(pm->progressionConfig().Count(), 2);
    const auto* current = pm->CurrentProgressItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current, &pm->progressionConfig().progressions[static_cast<size_t>(level - 1)]);
    pm->RefreshProgressStatus();
    EXPECT_EQ(record().progressionLevel, level);
    EXPECT_EQ(engine::json::ToJsonString(*record().currentProgression), stepBefore);
}

TEST_F(ProgressionConfigUITest, BadAddressesEmptyTablesAndTheClipboard) {
    for (const std::string& url : {std::string(), std::string("http://127.0.0.1:9/")}) {
        SCOPED_TRACE(url);
        Download(url);
        EXPECT_EQ(Output(), "Download data error!");
    }
    Download(server.Url("/header"));
    EXPECT_TRUE(tool->loadedConfig->progressions.empty());
    tool->Apply();
    EXPECT_EQ(Output(), "data is empty! Please download again.");

    // Rewards the asset configuration does not know are only logged.
    engine::Clipboard::Set(kThreeLevels);
    tool->LoadFormClipboard();
    EXPECT_EQ(tool->loadedConfig->progressions.size(), 3u);
    ProgressionConfigUI::CheckAllId({{1, 10, {{"Fish", "no_such_fish"}, {"Spell", "x"}, {"Coin", "5"}}}});
    EXPECT_TRUE(engine::Debug::HistoryContains("fish config null: no_such_fish"));
    EXPECT_TRUE(engine::Debug::HistoryContains("item type not define: Spell"));
}

TEST_F(ProgressionConfigUITest, OnlyTheLatestOfTwoOverlappingDownloadsIsUsed) {
    tool->configUrl->SetText(server.Url("/slow"));
    tool->DownloadData();
    tool->configUrl->SetText(server.Url("/table"));
    tool->DownloadData();
    // Both answered (the slow one last), then handed to the main thread.
    ASSERT_TRUE(engine::WebRequest::WaitIdle(20.f));
    // The answers reach the tool through the main thread's queue and its parse routine, which
    // take longer on a busy machine: wait in wall time, not a count of frames. Once one is in, a
    // stale one would land within a few more frames.
    auto filled = [&] { return tool->loadedConfig.has_value() && !tool->loadedConfig->progressions.empty(); };
    StepWhile([&] { return !filled(); }, 2000);
    StepWhile([] { return true; }, 30);
    ASSERT_TRUE(tool->loadedConfig.has_value());
    EXPECT_EQ(tool->loadedConfig->progressions.size(), 2u);
    EXPECT_NE(Output().find("\"FishToNextLevel\": 25"), std::string::npos);
}

} // namespace
