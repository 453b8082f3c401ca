#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Paths.h"
#include "engine/storage/PlayerPrefs.h"

// A fresh, empty data folder for the running test (named after it and the process), made the
// game's data folder, with the preference store closed so the next read opens the one inside it.
inline std::filesystem::path FreshTestDataDir(const std::string& prefix) {
    auto dir =
        std::filesystem::temp_directory_path() /
        (prefix + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::PlayerPrefs::Close();
    engine::Paths::SetDataDir(dir);
    return dir;
}
