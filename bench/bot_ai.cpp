// 40 bots over every behaviour level and the player in the authored arena, in Playing, for 3600
// stepped frames. Prints the time of the bots' own decisions (scans, steering, avoidance) per frame
// and the whole frame's time. Eaten bots are replaced between frames, outside both clocks' bots part.
//   bench_bot_ai [--frames N] [--bots N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchPlayer.h"
#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "game/Scenes.h"
#include "match/app/GameService.h"
#include "match/bots/BotController.h"
#include "match/bots/BotManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"

namespace {
constexpr float kDt = 1.f / 60.f;

// Tops the arena up to `count` living bots. Null and dead entries of botList don't count, so with
// 40 wanted and 37 alive the loop runs i = 37 to 39 and tries three spawns. A spawn that returns
// null is not retried here; the next frame's call sees the gap again.
void Fill(BotManager& m, int count) {
    const auto& levels = GameConfigManager::Instance()->BotLevelConfig.BotLevels;
    BotSpawnConfig::BotSpawnRule rule{77, 1, BotSpawnConfig::SpawnType::RandomRange, 0, 5, 200};
    int alive = 0;
    for (auto& [id, bot] : m.botList) alive += bot && !bot->isDead;
    // The level follows BotID modulo the number of levels, so consecutive ids walk through them in
    // turn: with 10 levels, id 23 gets levels[3]. With no levels loaded the bot keeps the one it
    // spawned with.
    for (int i = alive; i < count; ++i)
        if (BotController* bot = m.SpawnBotWithRule(rule, false); bot && !levels.empty())
            bot->BotLevel = levels[static_cast<size_t>(bot->BotID) % levels.size()];
}
} // namespace

int main(int argc, char** argv) {
    int frames = 3600, bots = 40;
    // Flags are read in pairs, so a last flag without a value is ignored and an unknown one is
    // skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--frames") frames = std::atoi(argv[i + 1]);
        else if (a == "--bots") bots = std::atoi(argv[i + 1]);
    }
    BenchPlayer player("bot_ai");
    int rc = 0;
    {
        // The inner block destroys the runtime before `player`, whose destructor closes the store
        // and deletes the data folder.
        engine::Runtime rt;
        BenchPlayer::Boot(rt);
        // Seeded after start-up, so draws made while booting don't shift the match's sequence.
        engine::Random::InitState(7);
        GameConfigManager::Instance()->BotLevelConfig.RandomBotAppear(100);
        GameConfigManager::Instance()->BotNameConfig.RandomNewBotName("us");
        GameService::Instance()->CurrentSession.MapId = "default";
        GameService::Instance()->CurrentSession.FishId =
            GameConfigManager::Instance()->FishDataConfig.FishDatas.front().Id;
        rt.LoadSceneNow("GamePlay");
        GamePlayManager* gp = GamePlayManager::Instance();
        // Waits at most 600 steps, ten seconds of game time; the check below tells a match in play
        // from a wait that ran out.
        for (int n = 0; n < 600 && gp && gp->CurState() != GameState::Playing; ++n) rt.Step(kDt);
        BotManager* m = BotManager::Instance();
        if (!gp || !m || gp->CurState() != GameState::Playing) {
            std::fprintf(stderr, "no match to measure\n");
            rc = 1;
        } else {
            m->SetEnabled(false); // the bench keeps the count itself
            gp->SettimeGamePlay(1e6f);
            double decide = 0, frame = 0;
            // Points at a local, so it is set back to null once the loop ends. Setting it only now
            // keeps the frames before play out of the sum.
            BotController::decideSeconds = &decide;
            for (int n = 0; n < frames; ++n) {
                Fill(*m, bots);
                if (PlayerController* p = gp->Player.get()) p->importalTimeout = 1e6f; // the match must not end
                auto start = std::chrono::steady_clock::now();
                rt.Step(kDt);
                frame += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            BotController::decideSeconds = nullptr;
            std::printf("bots=%d frames=%d decide_ms_per_frame=%.4f frame_ms=%.4f\n", bots, frames,
                        decide * 1000 / frames, frame * 1000 / frames);
        }
    }
    return rc;
}
