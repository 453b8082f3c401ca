#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameConfigManager.h"
#include "data/config/RemoteConfig.h"
#include "data/user/UserDataService.h"
#include "match/tutorial/EndlessTutorial.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/Scenes.h"
#include "match/app/GameService.h"
#include "match/bots/BotController.h"
#include "match/bots/BotManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "engine/core/Random.h"
#include "support/TestDataDir.h"

// A real boot on the stepped clock ("Initial", offline, in a fresh data folder), then the match
// scene "GamePlay" on the map and with the tutorial flags the test chooses.
class MatchTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 30.f;

    void SetUp() override {
        dir = FreshTestDataDir("rb_match_");
        setenv("REEFBITE_OFFLINE", "1", 1);
        setenv("REEFBITE_GEO_URL", "http://127.0.0.1:9/", 1);
        GameService::Hooks::Reset();
        RemoteConfig::Reset();
        engine::Time::Reset();
        engine::Random::InitState(1); // each match draws the same bots, whichever test ran before
        listener = engine::Debug::AddListener([this](engine::LogLevel, const std::string& l) { logs.push_back(l); });
    }
    void TearDown() override {
        rt.reset();
        engine::Debug::RemoveListener(listener);
        engine::WebRequest::WaitIdle(2.f);
        engine::Time::Reset();
        engine::PlayerPrefs::Close();
        GameService::Hooks::Reset();
        GamePlayHooks::Reset();
        RemoteConfig::Reset();
        std::filesystem::remove_all(dir);
    }

    // Every tutorial done and the tutorial matches over.
    static void FinishTutorials() {
        for (const char* key : {"IsFinishTutorial", "IsFinishTutorialGoldenFish", "IsFinishTutorialSecretJungle"})
            engine::PlayerPrefs::SetInt(key, 1);
        engine::PlayerPrefs::SetInt(UserDataService::USER_PLAYED_COUNT, 20);
        engine::PlayerPrefs::SetInt(EndlessTutorial::GamePlayCountKey, 3); // both endless hints seen
        EndlessTutorial::ResetCaches();
        engine::PlayerPrefs::Save();
    }

    // Boots until start-up is done; a fresh player is taken into a tutorial match by it.
    GameService* Boot() {
        rt = std::make_unique<engine::Runtime>();
        game::RegisterScenes(*rt);
        rt->LoadSceneNow("Initial");
        for (int n = 0; n < 30 * 30; ++n) {
            rt->Step(kDt);
            if (GameService::IsInstanceValid() && GameService::Instance()->startupDone) break;
        }
        rt->StepFrames(2, kDt); // a scene load start-up asked for happens at the end of a frame
        return GameService::Instance();
    }

    // A match on `map`: the session is set and the scene loaded; runs until the controller's first frame.
    // Without bots the scene loses its bot manager before the match starts.
    GamePlayManager* StartMatch(const std::string& map = "default", bool withBots = true) {
        GameService* gs = GameService::Instance();
        gs->CurrentSession.MapId = map;
        gs->CurrentSession.PlayerName = "Tester";
        gs->CurrentSession.FishId = GameConfigManager::Instance()->FishDataConfig.FishDatas.front().Id;
        rt->LoadSceneNow("GamePlay");
        if (!withBots)
            if (BotManager* bots = BotManager::Instance()) engine::DestroyImmediate(bots->gameObject());
        rt->Step(kDt);
        return GamePlayManager::Instance();
    }

    // The match without opponents: the bot manager stops and every bot leaves the roster.
    static void NoBots() {
        BotManager* bots = BotManager::Instance();
        if (!bots) return;
        bots->SetEnabled(false);
        std::vector<int> ids;
        for (auto& [id, bot] : bots->botList) ids.push_back(id);
        for (int id : ids) {
            if (BotController* bot = bots->botList[id].get()) bot->ReturnToPool();
            bots->BotDead(id);
        }
    }

    bool StepUntil(const std::function<bool()>& done, float seconds) { return rt->StepUntil(done, seconds, kDt); }

    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    std::vector<std::string> logs;
    int listener = 0;
};
