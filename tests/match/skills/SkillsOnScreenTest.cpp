#include "SkillsFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "match/fish/view/FishTemplates.h"
#include "support/Pixels.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A fish with the dart-per-kill skill and a robot mini fish, drawn after two kills: the darts, the
// trailing mini fish and the robot's bullets show beside the fish's own body.
TEST_F(SkillTest, DartsMiniFishAndRobotBulletsShowOnScreen) {
    ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 540));
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 9;
    cam->backgroundColor = engine::Color::FromBytes(14, 52, 104);
    Tuning().DartForwardSpeed = 14;
    Tuning().DartForwardTimeout = 1.5f;
    FishTemplates::RegisterAll();
    AddPool("body_shark", "body_shark", 4);

    FishBase record = WithSkills(1, {SkillEnum::FireDartPerKill}, {"mini_robot", "mini_flash", "mini_sushi"});
    record.FishData.AssetId = "shark";
    FishBehavior* fish = SpawnFish(400, {-12, -4}, record);
    fish->Move({1, 0.4f}, 292.f);
    StepSeconds(1.0f);
    for (int i = 0; i < 2; ++i) {
        FishBase prey = Record(10 + i, "prey");
        prey.FishData.AssetId = "shark";
        FishBehavior* victim = SpawnFish(50, {8, 8}, prey);
        victim->Killed();
        fish->UpdateKill(victim);
        StepSeconds(0.2f);
    }
    // Wait for the robot's next shot, then look at the fish.
    for (int i = 0; i < 40 && ActiveInPool("Bullet") == 0; ++i) rt->Step(kDt);
    Vector2 at = fish->CurPosition();
    camGo->transform()->SetPosition({at.x - 2, at.y, -10});
    rt->Step(0.02f);
    engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/skills_on_screen.png");

    EXPECT_GE(Active<FishDartForward>().size(), 1u);
    EXPECT_GE(ActiveInPool("Bullet"), 1);
    int lit = 0;
    for (int y = 0; y < 540; y += 3)
        for (int x = 0; x < 540; x += 3) {
            Px p = PixelAt(x, y);
            if (std::abs(p.r - 14) + std::abs(p.g - 52) + std::abs(p.b - 104) > 60) ++lit;
        }
    EXPECT_GT(lit, 300);
    engine::RenderDevice::Shutdown();
}

} // namespace
