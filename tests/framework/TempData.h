/*
 * Starts each framework test with a reset clock and its own runtime; derived fixtures call this
 * SetUp before their own work and this TearDown after it.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/TestDataDir.h"

// A fresh engine with its preference store in a temporary folder.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestDataDir("rb_fw_");
        engine::Time::Reset();
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        // The runtime ends first and the store is closed next, before its folder is deleted.
        rt.reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
};
