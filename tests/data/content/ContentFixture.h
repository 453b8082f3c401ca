/*
 * Points the engine at a scratch data directory named by process id, starts a runtime and loads
 * the authored configuration into the game's config singleton before each test. Teardown ends the
 * runtime, closes the preferences and then deletes the directory, in that order. Tests read the
 * loaded content through data(), assets() and cfg.
 */
#pragma once
// The shipped content, loaded as the game loads it, for the checks of the Content suite.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/config/GameConfigManager.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"

class Content : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rb_content_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        engine::PlayerPrefs::Close();
        engine::Paths::SetDataDir(dir);
        engine::Time::Reset();
        rt = std::make_unique<engine::Runtime>();
        cfg = GameConfigManager::Instance();
        ASSERT_NE(cfg, nullptr);
        // A failed ASSERT here makes gtest skip the test body, so no check runs on partly loaded
        // content; TearDown still runs.
        ASSERT_TRUE(cfg->LoadAuthored(GameConfigManager::AuthoredDir())) << "an authored asset failed to load";
    }
    void TearDown() override {
        rt.reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    const FishDataConfig& data() const { return cfg->FishDataConfig; }
    FishAssetsConfig& assets() { return cfg->FishAssetsConfig; }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    GameConfigManager* cfg = nullptr;
};
