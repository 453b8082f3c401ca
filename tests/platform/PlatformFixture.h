#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/common/Hub.h"
#include "support/TestDataDir.h"

// A fresh engine and an empty data folder per test.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestDataDir("rb_platform_");
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        rt.reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    // Simulates quitting and starting the game again on the same data folder.
    void Restart() {
        rt.reset();
        engine::PlayerPrefs::Close();
        rt = std::make_unique<engine::Runtime>();
    }
    void Seconds(float s) { rt->StepFrames(static_cast<int>(s * 60.f + 0.5f), 1.f / 60.f); }
    platform::Hub& hub() { return platform::Hub::Get(); }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
};
