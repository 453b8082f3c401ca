#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "modes/minigame7/Line.h"

using namespace engine;
using namespace MiniGame7;

namespace {

struct LinesTest : ::testing::Test {
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
    Runtime rt;
    GameObject* drawer = GameObject::Create("LineDrawer");

    Line* NewLine(Vector2 at) {
        auto* go = GameObject::Create("Line", drawer->transform());
        go->transform()->SetPosition(Vector3(at));
        auto* line = go->AddComponent<Line>();
        line->lineRenderer = go->AddComponent<LineRenderer>();
        line->lineRigidbody = go->AddComponent<Rigidbody2D>();
        line->lineCollider = GameObject::Create("Edge", go->transform())->AddComponent<EdgeCollider2D>();
        line->Init(at);
        return line;
    }
    HingePoint* Point(const std::string& name, Vector2 at = {0, 0}) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector3(at));
        auto* p = go->AddComponent<HingePoint>();
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(0.3f);
        p->pointCollider = c;
        return p;
    }
};

struct DrawerTest : LinesTest {
    LineDrawer* ld = drawer->AddComponent<LineDrawer>();
    std::vector<Line*> drawn;
    int hints = 0;
    void SetUp() override {
        LinesTest::SetUp();
        ld->linePrefab = [this](Vector2 at) { return NewLine(at); };
        ld->OnLineDraw = [this](Line* l) { drawn.push_back(l); };
        ld->onFirstPress = [this] { ++hints; };
    }
    void Draw(Vector2 from, Vector2 to) {
        ld->Press(from);
        ld->Hold(to);
        ld->Release(to);
    }
    int Lines() const { return static_cast<int>(FindObjectsOfType<Line>(true).size()); }
};

TEST_F(LinesTest, StretchedLineKeepsItsSpacing) {
    struct Case { float length; int count; float last; };
    for (const Case c : {Case{2.f, 8, 1.75f}, Case{0.3f, 2, 0.25f}, Case{0.625f, 2, 0.25f}}) {
        Line* line = NewLine({1, 1});
        line->SetPosition({1 + c.length, 1});
        ASSERT_EQ(static_cast<int>(line->points.size()), c.count) << c.length;
        EXPECT_NEAR(line->points.back().x - 1, c.last, 1e-5f) << c.length;
        EXPECT_EQ(line->lineRenderer->positionCount(), c.count);
        EXPECT_EQ(line->lineCollider->pointCount(), c.count);
        EXPECT_FALSE(line->lineCollider->enabled());
    }
}

TEST_F(LinesTest, LineHeldByTwoPointsGoesOnceAndLeavesNoneDangling) {
    HingePoint* a = Point("a");
    HingePoint* b = Point("b");
    HingePoint* c = Point("c");
    Line* ab = NewLine({0, 0});
    a->line.Reset(ab);
    b->line.Reset(ab);  // ended at a point that held a line: both hold it

    // A new line from b replaces the shared one: a must not keep it.
    Line* bc = NewLine({0, 0});
    DestroyLine(b->line.get());
    b->line.Reset(bc);
    EXPECT_FALSE(a->line);
    EXPECT_EQ(b->line.get(), bc);

    // The step begins again: both ends of one line re-init; the second finds nothing to destroy.
    c->line.Reset(bc);
    b->Init();
    c->Init();
    rt.StepFrames(1, 0.02f);
    EXPECT_FALSE(b->line);
    EXPECT_FALSE(c->line);
    EXPECT_TRUE(FindObjectsOfType<Line>(true).empty());
}

TEST_F(DrawerTest, ReleaseOnAPointConnectsElseCancels) {
    HingePoint* a = Point("a", {0, 0});
    HingePoint* b = Point("b", {3, 0});
    rt.StepFrames(1, 0.02f);

    Draw({0.2f, 0}, {3.1f, 0.2f});
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_NE(drawn[0], nullptr);
    EXPECT_TRUE(drawn[0]->lineCollider->enabled());
    EXPECT_EQ(a->line.get(), drawn[0]);
    EXPECT_FALSE(b->line);  // an empty end point holds none
    EXPECT_EQ(hints, 1);

    struct Case { const char* name; Vector2 to; };
    for (const Case c : {Case{"on the start point", {0.1f, 0}}, Case{"in the open", {1.5f, 4}}}) {
        drawn.clear();
        Draw({0, 0}, c.to);
        rt.StepFrames(1, 0.02f);
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        EXPECT_EQ(drawn[0], nullptr) << c.name;
        EXPECT_FALSE(a->line) << c.name;
        EXPECT_EQ(Lines(), 0) << c.name;
    }
}

TEST_F(DrawerTest, BorderLineStartsNothing) {
    HingePoint* a = Point("a", {0, 0});
    a->gameObject()->tag = "BorderLine";
    rt.StepFrames(1, 0.02f);
    ld->Press({0, 0});
    ld->Release({3, 0});
    EXPECT_EQ(Lines(), 0);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(DrawerTest, EndPointWithALineIsSharedThenRedrawnCleanly) {
    HingePoint* a = Point("a", {0, 0});
    HingePoint* b = Point("b", {3, 0});
    HingePoint* c = Point("c", {0, 3});
    rt.StepFrames(1, 0.02f);
    Draw({3, 0}, {0, 3});  // b holds bc
    Draw({0, 0}, {3, 0});  // ends at b: bc goes, a and b hold ab
    rt.StepFrames(1, 0.02f);
    EXPECT_EQ(a->line.get(), b->line.get());
    EXPECT_FALSE(c->line);
    EXPECT_EQ(Lines(), 1);

    Draw({3, 0}, {0, 3});  // a new line from b: ab goes from a as well
    rt.StepFrames(1, 0.02f);
    EXPECT_FALSE(a->line);
    EXPECT_EQ(Lines(), 1);
    a->Init();
    b->Init();
    c->Init();
    rt.StepFrames(1, 0.02f);
    EXPECT_EQ(Lines(), 0);
}

}  // namespace
