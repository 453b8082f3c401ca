/*
 * Checks the arena's bounds, its random points, the scenery that moves through it and the picture
 * that each registered environment template renders. The tests build an arena, and a camera where
 * the view matters, through the ArenaTest helpers, step the runtime, then read back positions,
 * flow magnitudes or pixels. Expected values follow from the helper's view of 11.25 by 20 units,
 * so halfW is 5.625. Random draws are seeded first, and movement is checked only after a step
 * because the components act during a frame.
 */
#include "ArenaTestUtil.h"

#include <cmath>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Draw2D.h"
#include "match/arena/EnvirScenery.h"
#include "match/arena/EnvironmentTemplates.h"
#include "support/Pixels.h"

using engine::Vector2;
using engine::Vector3;

TEST_F(ArenaTest, BoundsAndCameraTests) {
    MakeCamera({0, 0, -10});
    auto* env = MakeArena(-20, 20, -10, 10);
    // Each padding moves its own side inwards: left -20 + 1 = -19, right 20 - 2 = 18, bottom -10 +
    // 3 = -7, top 10 - 4 = 6. Four different values expose a side that reads another side's
    // padding. The middle point belongs to the padded box: (-19 + 18) / 2 = -0.5.
    env->PaddingLeft = 1;
    env->PaddingRight = 2;
    env->PaddingBottom = 3;
    env->PaddingTop = 4;
    EXPECT_FLOAT_EQ(env->MinXBound(), -19);
    EXPECT_FLOAT_EQ(env->MaxXBound(), 18);
    EXPECT_FLOAT_EQ(env->MinYBound(), -7);
    EXPECT_FLOAT_EQ(env->MaxYBound(), 6);
    EXPECT_EQ(env->MiddlePoint(), Vector2(-0.5f, -0.5f));

    struct Out {
        Vector2 p;
        float offset;
        bool out;
    };
    // A positive offset makes this test stricter: 17.9 + 0.2 = 18.1 passes the bound of 18 and is
    // out, while 5.7 + 0.2 = 5.9 stays under 6.
    const Out outs[] = {
        {{18, 6}, 0, false}, // on the bounds: inside
        {{-19, -7}, 0, false}, {{18.01f, 0}, 0, true}, {{17.9f, 0}, 0.2f, true}, {{0, 5.7f}, 0.2f, false},
    };
    for (const auto& o : outs) EXPECT_EQ(env->IsOutBound(o.p, o.offset), o.out) << o.p.x << "," << o.p.y;

    // The view is 11.25 x 20 about the origin; the margin goes on every side.
    auto r = env->CameraBound();
    EXPECT_FLOAT_EQ(r.width, 2 * halfW);
    EXPECT_FLOAT_EQ(r.height, 20);
    struct In {
        Vector3 p;
        float offset;
        bool in;
    };
    // Here the offset is lenient and widens the view. With 5, the right edge moves from 5.625 to
    // 10.625, so 10.525 is in and 10.725 is out; the top moves from 10 to 15, so 15.1 is out.
    const In ins[] = {
        {{-halfW, -10, 0}, 0, true},     {{halfW, 0, 0}, 0, false}, // right edge open
        {{-halfW - 4, 0, 0}, 5, true},                              // leaving left: still in with the margin
        {{0, -10 - 4.9f, 0}, 5, true},                              // leaving down
        {{halfW + 4.9f, 0, 0}, 5, true}, {{halfW + 5.1f, 0, 0}, 5, false}, {{0, 10 + 5.1f, 0}, 5, false},
    };
    for (const auto& i : ins) EXPECT_EQ(env->IsInCamera(i.p, i.offset), i.in) << i.p.x << "," << i.p.y;
}

TEST_F(ArenaTest, RandomPointsOnASeededSmallArena) {
    MakeCamera({0, 0, -10});
    auto* env = MakeArena(-20, 20, -15, 15);
    // The fixed seed makes the 300 rounds repeatable, so the later check that both extremes were
    // drawn cannot pass in one run and fail in the next.
    engine::Random::InitState(7);
    std::set<float> xs;
    for (int i = 0; i < 300; ++i) {
        Vector2 p = env->RandomPointNotInCamera();
        // Bands: W/1.2 = 9.375, H/1.2 = 16.67 (wider than the arena: y falls back).
        EXPECT_TRUE(p.x < -2 * halfW / 1.2f || p.x > 2 * halfW / 1.2f) << p.x;
        // The vertical band would begin at 16.67, beyond the arena's edge at 15, so it holds no
        // point. The fallback is one unit inside either edge: 15 - 1 = 14.
        EXPECT_TRUE(p.y == -14 || p.y == 14) << p.y;
        xs.insert(p.x);

        // These points lie at or above the arena's top edge, from 15 up to 15 + 3.
        Vector2 top = env->RandomPointTop(3);
        EXPECT_GE(top.y, 15);
        EXPECT_LE(top.y, 18);

        Vector2 q = env->RandomPoint();
        EXPECT_EQ(q.x, std::trunc(q.x));
        EXPECT_FALSE(env->IsOutBound(q, 0));

        Vector2 c = env->RandomPointInCamera();
        EXPECT_FALSE(env->IsOutBound(c, 0));
    }
    EXPECT_TRUE(xs.count(20) && xs.count(-20)); // "a to b inclusive"

    // 50 from the origin toward a random point: on the arena's edge once clamped.
    auto* wide = MakeArena(-100, 100, -100, 100);
    for (int i = 0; i < 20; ++i) {
        Vector2 p = wide->RandomPointWithLength({0, 0}, 50);
        EXPECT_NEAR(p.magnitude(), 50, 1e-3);
    }
    for (int i = 0; i < 20; ++i) {
        // The small arena's farthest corner is sqrt(20² + 15²) = 25 from the origin, so a length
        // of 50 can never fit and at least one coordinate must end up on an edge.
        Vector2 p = env->RandomPointWithLength({0, 0}, 50);
        EXPECT_TRUE(std::abs(p.x) == 20 || std::abs(p.y) == 15) << p.x << "," << p.y;
    }
    // Same seed, same draws.
    engine::Random::InitState(3);
    Vector2 a = env->RandomPointNotInCamera();
    engine::Random::InitState(3);
    EXPECT_EQ(env->RandomPointNotInCamera(), a);
}

TEST_F(ArenaTest, DriftingPiecesComeBackBeyondTheOppositeEdge) {
    MakeArena(-20, 20, -15, 15);
    struct Case {
        Vector3 start;
        Vector2 dir;
        Vector2 expect;
    };
    const Case cases[] = {
        {{20.9f, 0, 0}, {1, 0}, {-21, 0}},
        {{-20.9f, 0, 0}, {-1, 0}, {21, 0}},
        {{0, 15.9f, 0}, {0, 1}, {0, -16}},
        {{0, -15.9f, 0}, {0, -1}, {0, 16}},
    };
    for (const auto& c : cases) {
        auto* go = engine::GameObject::Create("Drift");
        go->transform()->SetPosition(c.start);
        auto* m = go->AddComponent<EnvirMoving>();
        m->Size = {2, 2};
        m->Direction = c.dir;
        // A piece turns back once its centre is half its size past the edge, so that it has left
        // entirely. For the first case: 20.9 + 0.2 = 21.1 is beyond 20 + 1 = 21, and the piece
        // reappears at -21, just outside the left edge.
        m->Speed = 12; // 0.2 per frame: past the edge in one step
        rt->Step(1.f / 60);
        Vector3 p = go->transform()->position();
        EXPECT_NEAR(p.x, c.expect.x, 1e-3) << c.dir.x << "," << c.dir.y;
        EXPECT_NEAR(p.y, c.expect.y, 1e-3) << c.dir.x << "," << c.dir.y;
        engine::DestroyImmediate(go);
    }
}

TEST_F(ArenaTest, RowPiecesWrapAroundTheView) {
    auto* cc = MakeCamera({0, 0, -10});
    MakeArena(-100, 100, -30, 30);
    auto* row = engine::GameObject::Create("Row");
    auto* element = row->AddComponent<EnvirElement>();
    element->ElementLength = 8;
    for (float x : {-8.f, -4.f, 0.f, 4.f, 8.f}) {
        auto* piece = engine::GameObject::Create("Piece", row->transform());
        piece->transform()->SetPosition({x, 0, 0});
        element->Elements.emplace_back(piece->transform());
    }
    rt->Step(1.f / 60);
    // Right by 6: the view's left edge (0.375) has passed -8 and -4; each goes half a piece past the last.
    cc->UpdatePos({6, 0, 0}, true);
    // One step has to move both passed pieces: -8 goes to 8 + 4 = 12, then -4 goes to 12 + 4 = 16.
    // The set ignores the order in which Elements holds them.
    rt->Step(1.f / 60);
    std::set<float> xs;
    for (auto& e : element->Elements) xs.insert(e->position().x);
    EXPECT_EQ(xs, (std::set<float>{0, 4, 8, 12, 16}));
    // Back left past them: the rightmost pieces wrap to the front.
    cc->UpdatePos({-6, 0, 0}, true);
    // The view's right edge is now at -6 + 5.625 = -0.375. The pieces at 4, 8, 12 and 16 all wrap
    // in this single frame and fill -4 to -16, while the one at 0 stays.
    rt->Step(1.f / 60);
    xs.clear();
    for (auto& e : element->Elements) xs.insert(e->position().x);
    EXPECT_EQ(xs, (std::set<float>{-16, -12, -8, -4, 0}));
}

TEST_F(ArenaTest, CurrentsSwingAndNeverHang) {
    auto make = [](const char* ease, float durtion) {
        auto* go = engine::GameObject::Create("Current");
        auto* effector = go->AddComponent<engine::BuoyancyEffector2D>();
        // 7 lies outside both the low range 0 to 1 and the high range 3 to 4, so a current that
        // still reads 7 has not been touched.
        effector->flowMagnitude = 7;
        auto* b = go->AddComponent<EnvirBuoyancy>();
        b->buoyancyEffector2D = effector;
        b->ease = ease;
        b->minMagnitude = {0, 1};
        b->maxMagnitude = {3, 4};
        b->durtion = durtion;
        return effector;
    };
    // The history is shared, so it is emptied before the currents start; the line count at the end
    // depends on that.
    engine::Debug::ClearHistory();
    auto* still = make("NoSuchEase", 1);
    auto* swinging = make("InOutSine", 0.5f);
    auto* instant = make("Linear", 0);
    rt->Step(1.f / 60);
    EXPECT_TRUE(engine::Debug::HistoryContains("easeMethods null"));
    EXPECT_GE(swinging->flowMagnitude, 3);
    bool wentLow = false;
    for (int i = 0; i < 90; ++i) { // a zero-length swing must not spin inside one frame
        rt->Step(1.f / 60);
        EXPECT_FLOAT_EQ(still->flowMagnitude, 7);
        // Latched over 90 frames, or 1.5 s, which is three swings of 0.5 s. The small excess over
        // 1 allows for float rounding at the top of the low range.
        wentLow |= swinging->flowMagnitude < 1.0001f;
        bool inRange = (instant->flowMagnitude >= 0 && instant->flowMagnitude <= 1) ||
                       (instant->flowMagnitude >= 3 && instant->flowMagnitude <= 4);
        EXPECT_TRUE(inRange) << instant->flowMagnitude;
    }
    EXPECT_TRUE(wentLow);
    int lines = 0;
    for (const auto& line : engine::Debug::History()) lines += line.find("durtion") != std::string::npos;
    // The message about the duration must appear once for all three currents together, not again
    // in each of the frames stepped above.
    EXPECT_EQ(lines, 1);
}

TEST_F(ArenaTest, EnvironmentTemplateDrawsAnOcean) {
    ASSERT_TRUE(engine::RenderDevice::InitSoftware(270, 480));
    MakeCamera({0, 0, -10});
    // Black is the marker for pixels that nothing was drawn on, which the sky check below relies
    // on.
    cam->backgroundColor = engine::Color::black();
    EnvironmentTemplates::Register();
    for (const auto& name : EnvironmentTemplates::Names()) {
        auto* env = engine::Instantiate(name);
        ASSERT_NE(env, nullptr) << name;
        auto* manager = env->GetComponent<EnvironmentManager>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(EnvironmentManager::Instance(), manager);
        EXPECT_LT(manager->MinXBound(), -20);
        EXPECT_GT(manager->MaxYBound(), 15);
        manager->GPCamera = cam;
        // Low in the arena: water, weeds and the floor in view.
        cam->transform()->SetPosition({0, -22, -10});
        rt->Step(1.f / 60);
        cam->Render();
        std::set<int> colours;
        for (int y = 0; y < 480; y += 24)
            for (int x = 0; x < 270; x += 27) {
                Px p = PixelAt(x, y);
                // Each channel is cut to 16 levels before packing, so slight shading does not
                // count as a new colour. For example 40, 100, 200 becomes 2 * 256 + 6 * 16 + 12 =
                // 620.
                colours.insert((p.r / 16) * 256 + (p.g / 16) * 16 + p.b / 16);
            }
        EXPECT_GT(colours.size(), 4u) << name;
        Px sky = PixelAt(135, 10);
        EXPECT_FALSE(PixelNear(sky, 0, 0, 0, 8)) << name << ": background shows through";
        // Destroyed within the loop so that the next template's manager can be the current
        // instance and its picture holds no leftovers.
        engine::DestroyImmediate(env);
    }
    engine::RenderDevice::Shutdown();
}
