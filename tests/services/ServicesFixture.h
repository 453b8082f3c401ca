/*
 * Gives each test a fresh runtime on its own data folder, with static engine state reset before
 * and after. Derived fixtures call this SetUp first and this TearDown last, since their own
 * objects need the runtime.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "engine/localization/Localization.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/TestDataDir.h"

// A fresh engine on an empty data folder, stepped at 60 frames per second.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestDataDir("rb_services_");
        engine::MainThread::BindToCurrentThread();
        engine::MainThread::Clear();
        engine::Localization::Reset();
        // Loopback servers answer whatever the machine's own network looks like.
        engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        // The runtime goes first, while the state it may use is still in place; PlayerPrefs is
        // closed before its folder is deleted.
        rt.reset();
        engine::Reachability::ClearOverride();
        engine::Device::SetSystemLanguageOverride(std::nullopt);
        engine::Localization::Reset();
        engine::MainThread::Clear();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6 frames even if the float product lands
    // just under 6.
    void Seconds(float s) { rt->StepFrames(static_cast<int>(s * 60.f + 0.5f), 1.f / 60.f); }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
};
