/*
 * Prepares and clears away the world that the service tests run in, and records what the service
 * reports. SetUp replaces the clock, the configuration hooks and the analytics hooks before it
 * builds the Runtime; a test then calls Boot to start the service. The hooks are static and point
 * into the fixture object, so TearDown has to detach them before the fixture goes away.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/user/AnalyticsHook.h"
#include "data/user/DateTimeUtil.h"
#include "data/user/UserDataConfig.h"
#include "data/user/UserDataService.h"
#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/TestDataDir.h"

// A fresh engine with its store in a temporary folder, a small item catalogue, a fixed UTC clock
// and the analytics events and save lines recorded.
class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestDataDir("rb_user_");
        engine::Time::Reset();
        SetNow(engine::DateTime::FromParts(2025, 3, 10, 12, 0, 0));
        // The week number is kept for the whole process, so one found under an earlier test's
        // clock has to be dropped.
        DateTimeUtil::ResetCurrentWeekCount();

        UserDataConfig::Reset();
        UserDataConfig::FirstFishId = [] { return std::optional<std::string>("minnow"); };
        UserDataConfig::FirstMapId = [] { return std::optional<std::string>("reef"); };
        UserDataConfig::HasItem = [this](const std::string& id, ShopItemType t) {
            return catalogue.count({t, id}) > 0;
        };
        UserDataConfig::MapTrackingEvent = [](const std::string& id) {
            return id == "atlantic" ? std::string("atlantic") : std::string();
        };
        // Six rules give the indexes 0 to 5, which makes 5 the highest difficulty level in the
        // tests.
        for (int i = 0; i < 6; ++i) tuning.BotSpawnConfig.SpawnRulesByLevels.emplace_back();
        // Hands out the address of the member, not a copy, so a test can still change tuning or
        // pass after SetUp.
        UserDataConfig::GamePlay = [this] { return &tuning; };
        UserDataConfig::BattlePass = [this] { return &pass; };

        AnalyticsHook::Reset();
        AnalyticsHook::LogEvent = [this](const std::string& name, int module) { events.emplace_back(name, module); };
        AnalyticsHook::EndlessEndEvent = [this](int round, bool played) { endlessEvents.emplace_back(round, played); };
        UserDataService::GamePlayManagerExists = nullptr;
        listener = engine::Debug::AddListener([this](engine::LogLevel, const std::string& line) {
            // rfind with position 0 matches only at the start of a line. Saves are counted by this
            // log text, so a new wording in the service would leave the count at 0.
            if (line.rfind("-----> save! ", 0) == 0) ++writes;
            logs.push_back(line);
        });
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        // The engine goes first, while the hooks, clock and listener it may still use are in
        // place. The store is closed before its folder is deleted.
        rt.reset();
        engine::Debug::RemoveListener(listener);
        UserDataConfig::Reset();
        AnalyticsHook::Reset();
        UserDataService::GamePlayManagerExists = nullptr;
        engine::DateTime::ClearUtcNowOverride();
        DateTimeUtil::ResetCurrentWeekCount();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }

    void SetNow(engine::DateTime t) {
        now = t;
        // Reads the member at each call, so the clock stands still until a test moves it.
        engine::DateTime::SetUtcNowOverride([this] { return now; });
    }
    // One frame is enough for Init to finish. Only the write count starts over here; logs and
    // events from start-up, or from an earlier run in the same test, stay and can still match.
    UserDataService* Boot() {
        UserDataService* s = UserDataService::Instance();
        rt->StartRoutine(s->Init(), s);
        rt->Step(1.f / 60);
        writes = 0;
        return s;
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    // Held by pointer so that a test can end one run and start another over the same store.
    std::unique_ptr<engine::Runtime> rt;
    engine::DateTime now;
    // The type is part of the key, so an id counts as known only for its own type. Ids such as
    // "ghost" and "pack1" are left out so that tests can use them as unknown items.
    std::set<std::pair<ShopItemType, std::string>> catalogue{
        {ShopItemType::Fish, "minnow"}, {ShopItemType::Fish, "shark"},      {ShopItemType::Fish, "lunar_protector"},
        {ShopItemType::Hat, "turban"},  {ShopItemType::Trail, "trail_ice"}, {ShopItemType::Map, "reef"},
        {ShopItemType::Map, "atlantic"}};
    GamePlayConfig tuning;
    XmasBattlePassConfig pass;
    std::vector<std::pair<std::string, int>> events;
    std::vector<std::pair<int, bool>> endlessEvents;
    std::vector<std::string> logs;
    int listener = 0;
    int writes = 0;
};
