#include "ArenaTestUtil.h"

#include "engine/anim/Tween.h"

using engine::Vector3;

TEST_F(ArenaTest, ZoomFollowsThePointTable) {
    auto* cc = MakeCamera();
    config->GamePlayConfig.cameraZoomConfigs = {{0, 1.f}, {100, 1.2f}};
    struct Case {
        int points;
        float factor;
    };
    for (auto c : {Case{150, 1.2f}, Case{100, 1.2f}, Case{50, 1.f}, Case{-5, 1.f}})
        EXPECT_FLOAT_EQ(cc->GetCameraZoomFactor(c.points), c.factor) << c.points;

    int before = engine::Tween::TotalPlayingTweens();
    cc->UpdateZoom(150);
    EXPECT_EQ(engine::Tween::TotalPlayingTweens(), before + 1);
    cc->UpdateZoom(160); // same factor: no second tween
    EXPECT_EQ(engine::Tween::TotalPlayingTweens(), before + 1);
    rt->StepFrames(40);
    EXPECT_NEAR(cam->orthographicSize, 12, 1e-4);
    EXPECT_FLOAT_EQ(cc->CurrentSize(), 12);
    cc->UpdateZoom(50);
    rt->StepFrames(40);
    EXPECT_NEAR(cam->orthographicSize, 10, 1e-4);

    config->GamePlayConfig.cameraZoomConfigs.clear();
    EXPECT_FLOAT_EQ(cc->GetCameraZoomFactor(1000), 1.f);
}

TEST_F(ArenaTest, EffectZoomsReturnWhereTheyBelong) {
    auto* cc = MakeCamera();
    config->GamePlayConfig.cameraZoomConfigs = {{0, 1.f}, {100, 1.2f}};
    cc->UpdateZoom(150);
    rt->StepFrames(40);

    // The death zoom dips and comes back to the size it started from.
    cc->ZoomCamera(1.f, 0.7f);
    rt->StepFrames(15); // a quarter second: at the bottom of the dip
    EXPECT_NEAR(cam->orthographicSize, 12 * 0.7f, 0.3f);
    rt->StepFrames(60);
    EXPECT_NEAR(cam->orthographicSize, 12, 1e-3);

    // The punch zoom returns to currentSize even when the view was elsewhere.
    cam->orthographicSize = 15;
    cc->DoPunchZoom();
    rt->StepFrames(60);
    EXPECT_NEAR(cam->orthographicSize, 12, 1e-3);

    cc->ResetZoom();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 10);
    EXPECT_FLOAT_EQ(cc->CurrentSize(), 10);
}

TEST_F(ArenaTest, PlacementClampsToTheMarkers) {
    auto* cc = MakeCamera();
    MakeArena(-40, 40, -30, 30);
    struct Case {
        Vector3 target, expect;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -10}},
        {{100, 0, 0}, {40 - halfW, 0, -10}},
        {{-100, -100, 0}, {-40 + halfW, -20, -10}},
        {{5, 50, 0}, {5, 20, -10}},
    };
    for (const auto& c : cases) {
        cc->UpdatePos(c.target, true);
        Vector3 p = cc->transform()->position();
        EXPECT_NEAR(p.x, c.expect.x, 1e-4) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(p.y, c.expect.y, 1e-4) << c.target.x << "," << c.target.y;
        EXPECT_FLOAT_EQ(p.z, -10);
    }
    // Unsnapped: the target as it is.
    cc->SnapWithBoundEnvironment = false;
    cc->UpdatePos({100, 0, 0}, true);
    EXPECT_FLOAT_EQ(cc->transform()->position().x, 100);
}

TEST_F(ArenaTest, NarrowArenaPinsTheLeftEdge) {
    auto* cc = MakeCamera();
    MakeArena(-2, 2, -30, 30); // narrower than the 11.25-wide view
    for (float x : {-10.f, -2.f, 0.f, 2.f}) {
        cc->UpdatePos({x, 0, 0}, true);
        EXPECT_NEAR(cc->transform()->position().x, -2 + halfW, 1e-4) << x;
    }
}

TEST_F(ArenaTest, FollowingEasesAndLandsOnALongFrame) {
    auto* cc = MakeCamera();
    MakeArena(-40, 40, -30, 30);
    auto* fish = engine::GameObject::Create("Fish");
    fish->transform()->SetPosition({10, 5, 0});
    cc->Player = fish;
    cc->FollowPlayer();
    config->GamePlayConfig.CameraSpeed = 24;
    rt->Step(1.f / 60); // t = 0.4
    EXPECT_NEAR(cc->transform()->position().x, 4, 1e-4);
    EXPECT_NEAR(cc->transform()->position().y, 2, 1e-4);
    // CameraSpeed × frame time ≥ 1: exactly on the target.
    config->GamePlayConfig.CameraSpeed = 100;
    rt->Step(0.05f);
    EXPECT_FLOAT_EQ(cc->transform()->position().x, 10);
    EXPECT_FLOAT_EQ(cc->transform()->position().y, 5);
}

TEST_F(ArenaTest, CameraRectanglesAndVisibility) {
    auto* cc = MakeCamera({2, 3, -10});
    auto b = cc->CameraBound();
    EXPECT_FLOAT_EQ(b.x, 2);
    EXPECT_FLOAT_EQ(b.width, halfW);
    EXPECT_FLOAT_EQ(b.height, 10);
    auto b2 = cc->CameraBound2();
    EXPECT_FLOAT_EQ(b2.x, 2 - halfW - 5);
    EXPECT_FLOAT_EQ(b2.height, 30);
    auto* thing = engine::GameObject::Create("Thing");
    thing->transform()->SetPosition({2 + halfW + 4.9f, 3, 0});
    EXPECT_TRUE(cc->IsVisible(thing));
    thing->transform()->SetPosition({2 + halfW + 5.f, 3, 0}); // right edge is open
    EXPECT_FALSE(cc->IsVisible(thing));
    // The orthographic box: the left plane passes through the view's left edge.
    const auto& left = cc->Planes()[0];
    EXPECT_NEAR(left.normal.x * (2 - halfW) + left.distance, 0, 1e-4);
}

// At the arena's edges the view gives way rather than leave the fish under the HUD's strips: the
// fish stays inside the uncovered band, FishMargin away from its edges; in open water the view
// sits on the fish as before.
TEST_F(ArenaTest, TheFishStaysInTheUncoveredPartOfTheView) {
    auto* cc = MakeCamera();
    MakeArena(-40, 40, -30, 30);
    cc->CoveredTop = 0.2f;
    cc->CoveredBottom = 0.35f;
    const float h = 10, margin = CameraController::FishMargin * 2 * h;
    const Vector3 targets[] = {{0, 0, 0}, {0, -30, 0}, {0, 30, 0}, {-40, -30, 0}, {40, 30, 0}, {39, 12, 0}};
    for (Vector3 target : targets) {
        SCOPED_TRACE(testing::Message() << target.x << "," << target.y);
        cc->UpdatePos(target, true);
        Vector3 view = cc->transform()->position();
        float fromBottom = target.y - (view.y - h), fromTop = (view.y + h) - target.y;
        EXPECT_GE(fromBottom, 2 * h * 0.35f + margin - 1e-3f);
        EXPECT_GE(fromTop, 2 * h * 0.2f + margin - 1e-3f);
        EXPECT_LE(std::abs(target.x - view.x), halfW - margin + 1e-3f);
    }
    cc->UpdatePos({0, 0, 0}, true);
    EXPECT_NEAR(cc->transform()->position().y, 0, 1e-4);
    // With nothing covered the arena clamp stands as it was.
    cc->CoveredTop = cc->CoveredBottom = 0;
    cc->UpdatePos({0, 30, 0}, true);
    EXPECT_NEAR(cc->transform()->position().y, 20, 1e-4);
}
