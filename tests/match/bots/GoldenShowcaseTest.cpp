/*
 * Renders golden fish and boss challenges with the software renderer and saves the frames as PNG
 * files. The single test opens one match for the fish, then tears down and reopens a match for
 * each of four challenge modes. Open has to come before any spawning, since it creates the render
 * device and the match that the rest works on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Draw2D.h"
#include "framework/Utils/Pool.h"
#include "match/arena/CameraController.h"
#include "match/controller/MatchFixture.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/goldenfish/GoldenFishController.h"

// With REEFBITE_ART_DIR set, golden fish round the player on "lostship" (one off screen, behind its
// pointer) and each boss challenge on "maya" are written as pictures for a person to judge.
namespace {
class GoldenShowcase : public MatchTest {
protected:
    // Uses EXPECT for the device because ASSERT cannot be used in a function that returns a value.
    // The extra 30 frames let the match run on before anything is placed.
    GamePlayManager* Open(const std::string& map) {
        EXPECT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        FinishTutorials();
        Boot();
        GamePlayManager* gp = StartMatch(map);
        StepUntil([&] { return gp->CurState() == GameState::Playing; }, 10);
        NoBots();
        rt->StepFrames(30, kDt);
        return gp;
    }
    void Save(const char* out, const std::string& name) {
        engine::RenderDevice::SavePNG(std::string(out) + "/" + name + ".png");
    }
};

TEST_F(GoldenShowcase, GoldenFishAndChallengesForReview) {
    const char* out = std::getenv("REEFBITE_ART_DIR");
    // Leaves before Open, so a normal run creates no render device.
    if (!out) GTEST_SKIP() << "set REEFBITE_ART_DIR to write the pictures";
    GamePlayManager* gp = Open("lostship");
    auto* spawner = BotManager::Instance()->GetComponent<GoldenFishController>();
    ASSERT_NE(spawner, nullptr);
    // The player is stopped before its position is read, because the fish are placed relative to
    // that point.
    gp->Player->Move({0, 0});
    engine::Vector2 at = gp->Player->CurPosition();
    engine::Rect view = CameraController::Instance()->CameraBound();
    // Four offsets surround the player. The last uses the view width: with a width of 5 it lies 11
    // units to the left, out of sight.
    struct Place {
        const char* body;
        engine::Vector2 offset;
    } places[] = {{"GoldenTurtle", {-2.5f, 3}},
                  {"GoldenPufferFish", {2.5f, 3.5f}},
                  {"GoldenStarFish", {-2.5f, -3}},
                  {"GoldenCoccosteus", {2.5f, -3.5f}},
                  {"GoldenStarFish", {-view.width - 6, 2}}};
    for (const Place& p : places) {
        // A kind without a pool gets a pool of one, which is enough for a body placed once.
        if (!PoolManager::GetPoolByName(p.body)) { // not one of this map's kinds
            Pool extra;
            extra.name = extra.objectToPool = p.body;
            extra.poolSize = 1;
            PoolManager::instance->AddPools({extra});
        }
        GoldenFish* fish = spawner->CreateFish(p.body);
        ASSERT_NE(fish, nullptr) << p.body;
        fish->currentSpeed = 0.3f;
        fish->curPosition = at + p.offset;
        spawner->fishes.emplace_back(fish);
    }
    rt->StepFrames(20, kDt);
    Save(out, "golden_fish");

    for (int mode = 1; mode <= 4; ++mode) {
        // The match goes before the device it draws with, and Open then builds both anew. Pointers
        // from the previous match are stale from here, so gp and manager are fetched again.
        rt.reset();
        engine::RenderDevice::Shutdown();
        gp = Open("maya");
        BotManager* manager = BotManager::Instance();
        gp->Player->Move({0, 0});
        // The mode is set and the boss spawned before CheckSpawnMinigame runs, so that call finds
        // both in place.
        manager->currentMiniGame = static_cast<MiniGameMode>(mode);
        manager->SpawnBossNow(manager->CurrentMapData);
        manager->CheckSpawnMinigame();
        rt->StepFrames(30, kDt);
        Save(out, "challenge" + std::to_string(mode));
    }
    engine::RenderDevice::Shutdown();
}
} // namespace
