/*
 * Stages a live match on a 540 by 960 software screen and saves its final frame for a person to
 * look at. The fixture boots the game and steps it to Playing, then five fish are hung under the
 * match around the player, three crowns are given out and one fish is killed before the picture is
 * taken. The assertions cover the setup, not the look of the image, and without the environment
 * variable the test is skipped before the renderer or the game starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Draw2D.h"
#include "match/arena/CameraController.h"
#include "match/controller/MatchFixture.h"
#include "match/fish/view/FishRenderer.h"

// With REEFBITE_ART_DIR set, a real match with a few fish round the player, one of them eaten, is
// written to match_showcase.png for a person to judge the tags, algae and remains.
TEST_F(MatchTest, ShowcaseForReview) {
    const char* out = std::getenv("REEFBITE_ART_DIR");
    if (!out) GTEST_SKIP() << "set REEFBITE_ART_DIR to write the picture";
    ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
    FinishTutorials();
    Boot();
    GamePlayManager* match = StartMatch();
    ASSERT_NE(match, nullptr);
    StepUntil([&] { return match->CurState() == GameState::Playing; }, 10);
    PlayerController* player = match->Player.get();
    ASSERT_NE(player, nullptr);
    engine::Vector2 at = player->CurPosition();
    struct Bot {
        const char* asset;
        const char* name;
        const char* country;
        int points;
        engine::Vector2 offset;
    };
    const Bot bots[] = {{"clownfish", "Nemo", "US", 20, {-3, 4}},
                        {"pufferfish", "Puff", "JP", 400, {3, 3}},
                        {"bluetang", "Dory", "VN", 30, {-3.5f, -3}},
                        {"shark", "Jaws", "KR", 900, {3, -4}},
                        {"eel", "Zap", "FR", 10, {0, 6}}};
    std::vector<FishBehavior*> spawned;
    int id = 100;
    for (const Bot& b : bots) {
        engine::GameObject* go = engine::GameObject::Create(b.name, match->transform());
        auto* fish = go->AddComponent<FishBehavior>();
        FishRenderer::AddTo(go);
        FishBase record;
        record.Id = id++;
        record.Name = b.name;
        record.CountryCode = b.country;
        record.FishData = *GameConfigManager::Instance()->FishDataConfig.GetFishById(b.asset);
        // The position was read once, before the loop, so the offsets count from where the player
        // stood then; the eel lands 6 units above it.
        fish->Init(record, at + b.offset, false, b.points);
        spawned.push_back(fish);
    }
    player->SetCrown(1);
    // Indexes follow the order of bots: 1 is the pufferfish with 400 points, 3 the shark with 900.
    spawned[1]->SetCrown(2);
    spawned[3]->SetCrown(3);
    rt->StepFrames(20, kDt);
    spawned[4]->Killed(); // leaves its meat and bone
    rt->StepFrames(12, kDt);
    engine::RenderDevice::SavePNG(std::string(out) + "/match_showcase.png");
    engine::RenderDevice::Shutdown();
}
