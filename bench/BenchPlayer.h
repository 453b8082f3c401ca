#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "game/Scenes.h"
#include "match/app/GameService.h"

// A headless, offline game for a benchmark: its own temporary data folder, holding a player who has
// finished every tutorial and played 100 matches. The folder and the store go with the object.
class BenchPlayer {
public:
    explicit BenchPlayer(const std::string& tag) {
        setenv("REEFBITE_OFFLINE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card needed
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        dir_ = std::filesystem::temp_directory_path() / ("reefbite_" + tag + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Paths::SetDataDir(dir_);
        for (const char* key : {"IsFinishTutorial", "IsFinishTutorialGoldenFish", "IsFinishTutorialSecretJungle"})
            engine::PlayerPrefs::SetInt(key, 1);
        engine::PlayerPrefs::SetInt(UserDataService::USER_PLAYED_COUNT, 100);
    }
    ~BenchPlayer() {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }
    BenchPlayer(const BenchPlayer&) = delete;
    BenchPlayer& operator=(const BenchPlayer&) = delete;

    // Saves what was set, quiets the log and boots to the end of start-up (at most a minute of game
    // time); false when start-up did not finish.
    static bool Boot(engine::Runtime& rt) {
        engine::PlayerPrefs::Save();
        engine::Debug::SetEcho(false);
        engine::ui::UIScreen::SetSize(540, 960);
        game::RegisterScenes(rt);
        rt.LoadSceneNow("Initial");
        auto done = [] { return GameService::IsInstanceValid() && GameService::Instance()->startupDone; };
        for (int n = 0; n < 60 * 60 && !done(); ++n) rt.Step(1.f / 60.f);
        return done();
    }

private:
    std::filesystem::path dir_;
};
