#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/config/RemoteConfig.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/Scenes.h"
#include "match/app/GameService.h"
#include "platform/cloud/App.h"
#include "platform/cloud/RemoteConfig.h"
#include "services/cloud/FirebaseManager.h"
#include "support/TestDataDir.h"

// Boots the real first scene on a stepped clock, over a fresh data folder, offline unless a test
// says otherwise. Web requests stay on the loopback.
class BootTest : public ::testing::Test {
public:
    static constexpr float kDt = 1.f / 30.f;

protected:
    void SetUp() override {
        dir = FreshTestDataDir("rb_app_");
        setenv("REEFBITE_OFFLINE", "1", 1);
        setenv("REEFBITE_GEO_URL", "http://127.0.0.1:9/", 1); // refused at once
        unsetenv("REEFBITE_REMOTE_CONFIG_URL");
        savedAssetsDir = engine::Paths::AssetsDir();
        ResetServices();
    }
    void TearDown() override {
        rt.reset();
        engine::WebRequest::WaitIdle(2.f);
        engine::PlayerPrefs::Close();
        engine::Reachability::ClearOverride();
        engine::Paths::SetAssetsDir(savedAssetsDir);
        unsetenv("REEFBITE_REMOTE_CONFIG_URL");
        ResetServices();
        std::filesystem::remove_all(dir);
    }
    static void ResetServices() {
        GameService::Hooks::Reset();
        platform::cloud::App::ResetForTests();
        platform::cloud::RemoteConfig::DefaultInstance().ResetForTests();
        FirebaseManager::isFirebaseAnalyticInitSuccess = false;
        FirebaseManager::onRemoteConfigFetchComplete = nullptr;
        ::RemoteConfig::Reset();
    }
    // A writable copy of the shipped assets, for tests that change what the game ships.
    std::filesystem::path CopyAssets() {
        auto copy = dir / "assets";
        std::filesystem::copy(savedAssetsDir, copy, std::filesystem::copy_options::recursive);
        engine::Paths::SetAssetsDir(copy);
        return copy;
    }

    // Boots "Initial" until start-up completes (at most 30 stepped seconds). `wired` runs after the
    // game installed its wiring, before the scene loads; `caps` gets every loading cap seen.
    GameService* Boot(std::vector<float>* caps = nullptr, int* frames = nullptr, float* saveRecordAt = nullptr,
                      const std::function<void()>& wired = nullptr) {
        rt.reset();
        engine::PlayerPrefs::Close();
        engine::Time::Reset();
        rt = std::make_unique<engine::Runtime>();
        game::RegisterScenes(*rt);
        if (wired) wired();
        rt->LoadSceneNow("Initial");
        GameService* gs = nullptr;
        // With real time per frame, the stepped clock also holds while the remote configuration
        // fetch is out, so a slow answer is not mistaken for the start-up's own time limit.
        bool fetchAnswered = false;
        if (realMsPerFrame > 0)
            FirebaseManager::onRemoteConfigFetchComplete = [&fetchAnswered](bool) { fetchAnswered = true; };
        auto holdEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int n = 0;
        for (; n < 30 * 30; ++n) {
            while (realMsPerFrame > 0 && !fetchAnswered && FirebaseManager::IsInstanceValid() &&
                   FirebaseManager::Instance()->IsInitialized() && std::chrono::steady_clock::now() < holdEnd) {
                rt->Step(0.f);
                std::this_thread::sleep_for(std::chrono::milliseconds(realMsPerFrame));
            }
            rt->Step(kDt);
            if (realMsPerFrame > 0) std::this_thread::sleep_for(std::chrono::milliseconds(realMsPerFrame));
            gs = GameService::IsInstanceValid() ? GameService::Instance() : nullptr;
            if (gs && caps && (caps->empty() || caps->back() != gs->progressMax)) caps->push_back(gs->progressMax);
            if (gs && saveRecordAt && *saveRecordAt < 0 && gs->progressMax >= 0.2f) *saveRecordAt = (n + 1) * kDt;
            if (gs && gs->startupDone) break;
        }
        FirebaseManager::onRemoteConfigFetchComplete = nullptr;
        if (frames) *frames = n;
        return gs;
    }

    int CountInAnalytics(const std::string& name) {
        std::ifstream in(dir / "analytics.jsonl");
        std::string line;
        int count = 0;
        while (std::getline(in, line))
            if (line.find("\"" + name + "\"") != std::string::npos) ++count;
        return count;
    }
    void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::trunc) << text;
    }
    std::string Cache() { return engine::PlayerPrefs::GetString(FirebaseManager::CONFIG_FIREBASE_LOCAL, "<none>"); }

    // Real time given to each stepped frame, for answers that come from other threads (web GETs).
    int realMsPerFrame = 0;
    std::filesystem::path dir;
    std::filesystem::path savedAssetsDir;
    std::unique_ptr<engine::Runtime> rt;
};
