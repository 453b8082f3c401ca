#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/config/ConfigHooks.h"
#include "data/config/RemoteConfig.h"
#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/cloud/App.h"
#include "platform/cloud/RemoteConfig.h"
#include "services/analytics/AnalyticService.h"
#include "services/analytics/UserPropertiesTracker.h"
#include "services/cloud/FirebaseManager.h"

// A fresh engine, an empty data folder and an empty assets folder per test; the cloud stand-in
// reads its remote values from `remote_config.json` there, or finds nothing (offline).
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            std::filesystem::temp_directory_path() / ("rb_services_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "assets");
        unsetenv("REEFBITE_REMOTE_CONFIG_URL");
        engine::PlayerPrefs::Close();
        // Restored afterwards so tests that read the shipped assets work in the same process.
        savedDataDir = engine::Paths::DataDir();
        savedAssetsDir = engine::Paths::AssetsDir();
        engine::Paths::SetDataDir(root / "data");
        engine::Paths::SetAssetsDir(root / "assets");
        engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        Clean();
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        rt.reset();
        Clean();
        engine::Reachability::ClearOverride();
        unsetenv("REEFBITE_REMOTE_CONFIG_URL");
        engine::PlayerPrefs::Close();
        engine::Paths::SetDataDir(savedDataDir);
        engine::Paths::SetAssetsDir(savedAssetsDir);
        std::filesystem::remove_all(root);
    }
    static void Clean() {
        engine::MainThread::Clear();
        platform::cloud::App::ResetForTests();
        platform::cloud::RemoteConfig::DefaultInstance().ResetForTests();
        FirebaseManager::isFirebaseAnalyticInitSuccess = false;
        FirebaseManager::onRemoteConfigFetchComplete = nullptr;
        ConfigHooks::Reset();
        RemoteConfig::Reset();
        AnalyticsHooks::Reset();
        UserPropertiesTracker::Now = [] { return std::chrono::system_clock::now(); };
    }
    // Quit and start again on the same folders.
    void Restart() {
        rt.reset();
        Clean();
        engine::PlayerPrefs::Close();
        rt = std::make_unique<engine::Runtime>();
    }
    // Steps frames (1/60 s each) while SDK answers arrive from their threads. The stepped clock
    // stops at `maxStepped`; real time (for a loaded machine) is allowed up to 20 s.
    bool StepUntil(const std::function<bool()>& done, float maxStepped = 20.f) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        float stepped = 0;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            float step = stepped < maxStepped ? 1.f / 60.f : 0.f;
            rt->Step(step);
            stepped += step;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::trunc) << text;
    }
    // Every JSON line of a destination's file in the data folder.
    std::vector<nlohmann::ordered_json> Lines(const std::string& file) {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(root / "data" / file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
    std::vector<nlohmann::ordered_json> Named(const std::string& file, const std::string& name,
                                              const char* field = "name") {
        std::vector<nlohmann::ordered_json> out;
        for (auto& l : Lines(file))
            if (l.contains(field) && l[field] == name) out.push_back(l);
        return out;
    }

    std::filesystem::path root;
    std::filesystem::path savedDataDir, savedAssetsDir;
    std::unique_ptr<engine::Runtime> rt;
};
