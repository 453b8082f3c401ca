/*
 * Checks path search on grids built from rectangles, then two ways of walking a path: a mover
 * ticked by hand and a component that moves its game object. Each test uses the same wall with a
 * gap at the top, so a route between its sides has to climb over it. Lengths and end gaps are held
 * to ranges, not exact routes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/nav/NavGrid.h"
#include "engine/nav/PathMover.h"

using namespace engine;

namespace {

float Length(const std::vector<Vector2>& p) {
    float d = 0;
    for (size_t i = 1; i < p.size(); ++i) d += Vector2::Distance(p[i - 1], p[i]);
    return d;
}

// Every segment of a path crosses walkable cells only.
void ExpectClear(const NavGrid& g, const std::vector<Vector2>& p) {
    for (size_t i = 1; i < p.size(); ++i) EXPECT_TRUE(g.LineWalkable(p[i - 1], p[i])) << "segment " << i;
}

} // namespace

TEST(NavGrid, PathsAroundObstacles) {
    // 20x10 area; a wall at x in [9,11) from y=0 to y=8 leaves a gap at the top.
    NavGrid wall = NavGrid::FromObstacles(Rect(0, 0, 20, 10), 1.f, {Rect(9, 0, 2, 8)});
    // A closed box around (15,5).
    NavGrid boxed = NavGrid::FromObstacles(
        Rect(0, 0, 20, 10), 1.f, {Rect(12, 2, 6, 1), Rect(12, 7, 6, 1), Rect(12, 2, 1, 6), Rect(17, 2, 1, 6)});
    struct Case {
        const char* name;
        const NavGrid* grid;
        Vector2 from, to;
        PathStatus status;
        float minLength, maxLength;
        float maxEndGap; // how far the path may stop short of the goal
    };
    // Round the wall's corners (9, 8) and (11, 8) the shortest way is about 9.2 + 2 + 9.2 = 20.4,
    // against 16 straight through, so a minimum of 19 rules out crossing the wall. The end gaps
    // fit cell centres: (11.5, 4.5) is 1.58 from the goal in the wall at (10, 4) and 3.54 from the
    // enclosed one at (15, 5).
    const Case cases[] = {
        {"open line", &wall, {1, 9.5f}, {19, 9.5f}, PathStatus::Complete, 18.f, 18.01f, 0.f},
        {"around wall", &wall, {2, 2}, {18, 2}, PathStatus::Complete, 19.f, 30.f, 0.f},
        {"goal inside wall", &wall, {2, 2}, {10, 4}, PathStatus::Partial, 8.f, 30.f, 1.6f},
        {"goal enclosed", &boxed, {2, 5}, {15, 5}, PathStatus::Partial, 9.f, 30.f, 3.6f},
        {"same cell", &wall, {2.2f, 2.2f}, {2.6f, 2.4f}, PathStatus::Complete, 0.f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector2> path;
        EXPECT_EQ(c.grid->FindPath(c.from, c.to, path), c.status);
        // front() and back() need a point to read, and even a path within one cell has its two
        // ends.
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.front(), c.from);
        EXPECT_LE(Vector2::Distance(path.back(), c.to), c.maxEndGap + 1e-4f);
        EXPECT_GE(Length(path), c.minLength);
        EXPECT_LE(Length(path), c.maxLength);
        ExpectClear(*c.grid, path);
    }
    std::vector<Vector2> path;
    EXPECT_EQ(NavGrid().FindPath({0, 0}, {1, 1}, path), PathStatus::Invalid);
    // With no walkable cell there is nowhere to start or stop, so the result is Invalid, not
    // Partial.
    NavGrid solid = NavGrid::FromObstacles(Rect(0, 0, 4, 4), 1.f, {Rect(0, 0, 4, 4)});
    EXPECT_EQ(solid.FindPath({1, 1}, {3, 3}, path), PathStatus::Invalid);
    EXPECT_TRUE(path.empty());
}

TEST(PathMover, WalksToDestinationAndTeleportClearsPath) {
    auto grid = std::make_shared<NavGrid>(NavGrid::FromObstacles(Rect(0, 0, 20, 10), 1.f, {Rect(9, 0, 2, 8)}));
    PathMover m;
    m.SetGrid(grid);
    m.maxSpeed = 4.f;
    m.endReachedDistance = 0.5f;
    m.Teleport({2, 2});
    m.SetDestination({18, 2});
    // A tick of no time searches for the path but moves nothing, so its full length can be read.
    m.Tick(0.f);
    ASSERT_TRUE(m.hasPath());
    float initial = m.remainingDistance();
    EXPECT_GT(initial, 20.f);
    m.canMove = false;
    m.Tick(1.f);
    EXPECT_EQ(m.position(), Vector2(2, 2));
    m.canMove = true;
    int frames = 0;
    // The cap is 20 s, or 80 units at this speed, so a mover that gets stuck fails the test
    // instead of hanging it.
    while (!m.reachedEndOfPath() && frames < 1000) {
        m.Tick(0.02f);
        int x, y;
        grid->WorldToCell(m.position(), x, y);
        ASSERT_TRUE(grid->IsWalkable(x, y)) << m.position().x << "," << m.position().y;
        ++frames;
    }
    EXPECT_TRUE(m.reachedEndOfPath());
    // A frame covers 4 * 0.02 = 0.08, so a whole last step could overshoot the stopping distance
    // by more than the 0.01 allowed.
    EXPECT_NEAR(Vector2::Distance(m.position(), {18, 2}), 0.5f, 0.01f);
    EXPECT_NEAR(frames * 0.02f * 4.f, initial - 0.5f, 0.2f); // moved at full speed along the path

    m.Teleport({1, 9}, true);
    EXPECT_FALSE(m.hasPath());
    EXPECT_FALSE(m.reachedEndOfPath());
    m.isStopped = true;
    // The destination outlives the teleport: this tick finds a new path to it from (1, 9).
    m.Tick(0.1f);
    EXPECT_EQ(m.position(), Vector2(1, 9)); // stopped: searched again but stays
    EXPECT_TRUE(m.hasPath());
}

#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"

TEST(NavAgent, MovesItsObjectAndStopsAtTheEnd) {
    Runtime rt;
    auto* go = GameObject::Create("mover");
    auto* agent = go->AddComponent<NavAgent>();
    agent->SetGrid(std::make_shared<NavGrid>(NavGrid::FromObstacles(Rect(0, 0, 20, 10), 1.f, {Rect(9, 0, 2, 8)})));
    agent->mover.maxSpeed = 6.f;
    agent->Teleport({2, 2, -1});
    agent->SetDestination({18, 2, 0});
    ASSERT_TRUE(rt.StepUntil([&] { return agent->reachedEndOfPath(); }, 10.f));
    EXPECT_LE(Vector3::Distance(go->transform()->position(), {18, 2, -1}), agent->mover.endReachedDistance + 0.01f);
    EXPECT_FLOAT_EQ(go->transform()->position().z, -1.f); // depth kept
    EXPECT_LE(agent->remainingDistance(), agent->mover.endReachedDistance + 0.01f);

    // Moving the object by hand is respected; a stopped agent stays put.
    go->transform()->SetPosition({1, 9, -1});
    agent->SetDestination({5, 9, 0});
    agent->SetStopped(true);
    rt.StepFrames(30);
    // An agent that kept a position of its own would pull the object back towards (18, 2).
    EXPECT_EQ(go->transform()->position(), Vector3(1, 9, -1));
}
