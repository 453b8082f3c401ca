#include "tests/modes/snake/SnakeFixture.h"

#include <cmath>
#include <random>
#include <thread>

#include "engine/core/Random.h"
#include "engine/jobs/Jobs.h"
#include "modes/snake/TrailMovementJob.h"

using engine::Vector3;
using Point = TrailMovementJob::TrailPoint;

namespace {
// One snake's buffers and a job over them, driven frame by frame.
struct JobRig {
    engine::NativeArray<Vector3> positions{TrailMovementJob::ResultSlots};
    engine::NativeArray<float> rotations{TrailMovementJob::ResultSlots};
    engine::NativeArray<Point> path{TrailMovementJob::PathCapacity};
    engine::NativeArray<int> range{TrailMovementJob::RangeSlots};
    engine::NativeArray<std::int64_t> totals{TrailMovementJob::PathCapacity};
    engine::NativeArray<int> slots{TrailMovementJob::ResultSlots};
    float spacing = 1, scale = 1;
    int count = 3;

    void Frame(Vector3 head, float rotation = 0) {
        TrailMovementJob job;
        job.headPosition = head;
        job.headRotation = rotation;
        job.trailSpace = spacing;
        job.spaceScale = scale;
        job.trailCount = count;
        job.positionsResult = positions;
        job.rotationsResult = rotations;
        job.trailPath = path;
        job.pathRange = range;
        job.pathTotals = totals;
        job.bodySlots = slots;
        job.Execute();
    }
    int PathLength() const { return range[1]; }
    std::vector<Point> Path() const {
        std::vector<Point> out;
        for (int i = 0; i < range[1]; ++i) out.push_back(TrailMovementJob::PathPoint(path, range, i));
        return out;
    }
};

// The walk as written per body: from the newest point back, subtracting each step from the target
// (in double, as the job's one walk counts, so that only the order of the walk differs).
void WalkEachBody(const std::vector<Point>& path, int count, float spacing, std::vector<Vector3>& slots) {
    for (int i = 1; i < count; ++i) {
        double target = static_cast<double>(std::max(spacing, 0.1f)) * i;
        for (int index = static_cast<int>(path.size()) - 1; index > 0; --index) {
            if (target <= path[static_cast<size_t>(index)].deltaDistance) {
                slots[static_cast<size_t>(i)] = path[static_cast<size_t>(index)].position;
                break;
            }
            target -= path[static_cast<size_t>(index)].deltaDistance;
        }
    }
}
} // namespace

TEST_F(SnakeTrail, JobEdgeCases) {
    struct Case {
        const char* name;
        int count;
        float spacing, scale;
        std::vector<Vector3> heads;
        int pathLength;
        std::vector<Vector3> slots; // slots 1.. after the last frame
    };
    const Vector3 z{0, 0, 0};
    std::vector<Case> cases = {
        {"head alone: no path", 1, 1, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, {z, z}},
        {"unmatched slot keeps zero", 3, 1, 1, {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}}, 3, {{0.5f, 0, 0}, z}},
        {"still head adds no point", 2, 1, 1, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 1, {z}},
        {"fast head: body 1 on the head", 3, 1, 1, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, 2, {{4, 0, 0}, {4, 0, 0}}},
        // The newer end of the step in which the distance is reached: 3 back from 4 lies in 1..2.
        {"spacing 3", 2, 3, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 4, {{2, 0, 0}}},
        {"spacing 5", 2, 5, 1, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}}, 4, {{2, 0, 0}}},
        {"never below 0.1",
         3,
         5,
         0,
         {{0, 0, 0}, {0.0625f, 0, 0}, {0.125f, 0, 0}, {0.1875f, 0, 0}, {0.25f, 0, 0}, {0.3125f, 0, 0}},
         5,
         {{0.25f, 0, 0}, {0.125f, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobRig rig;
        rig.count = c.count;
        rig.spacing = c.spacing;
        rig.scale = c.scale;
        float turn = 0;
        for (Vector3 h : c.heads) rig.Frame(h, turn += 10);
        EXPECT_EQ(rig.PathLength(), c.pathLength);
        for (size_t i = 0; i < c.slots.size(); ++i)
            EXPECT_LT(Vector3::Distance(rig.positions[static_cast<int>(i + 1)], c.slots[i]), 1e-4f) << "slot " << i + 1;
    }
    // The still head's one point turns with it.
    JobRig still;
    still.Frame({1, 1, 0}, 10);
    still.Frame({1, 1, 0}, 75);
    EXPECT_FLOAT_EQ(still.Path().back().rotation, 75);
}

TEST_F(SnakeTrail, PathKeepsOnePointBeyondTheLastBodyAndWrapsWhenFull) {
    JobRig rig;
    rig.count = 3;
    for (int f = 0; f <= 20; ++f) rig.Frame({0.25f * static_cast<float>(f), 0, 0});
    // The last body takes the point 1.75 back (the newer end of its step); one older point stays.
    EXPECT_EQ(rig.PathLength(), 9);
    EXPECT_LT(Vector3::Distance(rig.positions[2], {3.25f, 0, 0}), 1e-4f);

    // A tail longer than the ring: the oldest points go, the far bodies keep their slots.
    JobRig ring;
    ring.count = 1000;
    ring.spacing = 5;
    for (int f = 0; f < TrailMovementJob::PathCapacity + 100; ++f) ring.Frame({0.01f * static_cast<float>(f), 0, 0});
    EXPECT_EQ(ring.PathLength(), TrailMovementJob::PathCapacity);
    EXPECT_GT(ring.positions[1].x, 0.f);
    EXPECT_EQ(ring.positions[999], Vector3(0, 0, 0));
}

TEST_F(SnakeTrail, OneWalkChoosesWhatEachBodysOwnWalkChooses) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> step(0, 1.5f), turn(-1, 1);
        JobRig rig;
        rig.count = 2 + static_cast<int>(rng() % 60);
        rig.spacing = 0.2f + step(rng) * 3;
        Vector3 head{0, 0, 0};
        float heading = 0;
        for (int frame = 0; frame < 300; ++frame) {
            heading += turn(rng);
            float len = rng() % 7 == 0 ? 0 : step(rng);
            // A jump now and then is walked back in double while it lies on the path.
            if (rng() % 53 == 0) len = 70 + step(rng);
            // The spacing grows and shrinks under bodies that resume from last frame's points.
            if (rng() % 41 == 0) rig.spacing = 0.2f + step(rng) * 3;
            head = head + Vector3(std::cos(heading), std::sin(heading), 0) * len;
            std::vector<Vector3> expected(rig.positions.begin(), rig.positions.begin() + rig.count);
            rig.Frame(head, heading);
            std::vector<Point> path = rig.Path();
            // The path after this frame's trim still holds every point the bodies used.
            WalkEachBody(path, rig.count, rig.spacing, expected);
            for (int i = 1; i < rig.count; ++i)
                ASSERT_EQ(rig.positions[i], expected[static_cast<size_t>(i)]) << "frame " << frame << " body " << i;
        }
    }
}

TEST_F(SnakeTrail, ALongJourneyKeepsItsPathTotalsExact) {
    // 40,000 steps of 60 units: more path than the totals hold before they start again from zero.
    JobRig rig;
    rig.count = 3;
    rig.spacing = 50;
    Vector3 head{0, 0, 0};
    for (int frame = 0; frame < 40000; ++frame) {
        head.x += frame % 2 ? 60.f : -59.5f;
        head.y = frame % 3 ? 0.f : 0.25f;
        std::vector<Vector3> expected(rig.positions.begin(), rig.positions.begin() + rig.count);
        rig.Frame(head);
        WalkEachBody(rig.Path(), rig.count, rig.spacing, expected);
        for (int i = 1; i < rig.count; ++i)
            ASSERT_EQ(rig.positions[i], expected[static_cast<size_t>(i)]) << "frame " << frame << " body " << i;
    }
}

TEST_F(SnakeTrail, FlipIsTheFlatFormOfEuler0_180_90) {
    // Euler (x, y, z) turns about z, then x, then y; a body copy lies in the xy plane.
    auto rotate3d = [](float headingDeg, Vector3 p) {
        auto rz = [](float deg, Vector3 v) {
            float r = deg * 3.14159265f / 180.f;
            return Vector3(v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r), v.z);
        };
        Vector3 q = rz(90, p);
        q = Vector3(-q.x, q.y, -q.z); // 180 about y
        return rz(headingDeg, q);
    };
    engine::GameObject* segment = engine::GameObject::Create("segment");
    engine::GameObject* body = engine::GameObject::Create("body", segment->transform());
    body->transform()->SetLocalScale({-1, 1, 1});
    body->transform()->SetLocalEulerZ(-90);
    for (float heading : {0.f, 30.f, 90.f, 135.f, 180.f, 250.f}) {
        segment->transform()->SetEulerZ(heading);
        for (Vector3 p : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0.3f, -0.7f, 0)}) {
            Vector3 flat = body->transform()->TransformPoint(p), projected = rotate3d(heading, p);
            EXPECT_NEAR(flat.x, projected.x, 1e-4f) << heading;
            EXPECT_NEAR(flat.y, projected.y, 1e-4f) << heading;
        }
    }
}

TEST_F(SnakeTrail, SpacingFlipAndFreshBuffersAfterAReturnMidJob) {
    StraightSnake* s = SpawnSnake(500);
    TrailMovement* list = s->TrailMovement();
    Settle(5);
    ASSERT_EQ(s->TrailCount(), 5);

    // A heading in the upper half-turn (exclusive) shows the copy mirrored; turns outside one turn fold into it.
    struct Row {
        float heading, turn;
        bool flipped;
    };
    for (Row r : {Row{0, 0, false}, Row{90, 90, true}, Row{180, 180, false}, Row{270, 270, false},
                  Row{450, 90, true}, Row{-270, 90, true}, Row{-90, 270, false}}) {
        for (int i = 1; i < 5; ++i) list->rotationsResult[i] = r.heading;
        list->LateUpdate();
        FishBody* body = list->GetBody(1)->Body();
        EXPECT_EQ(body->transform()->localScale().x < 0, r.flipped) << r.heading;
        EXPECT_FLOAT_EQ(body->transform()->localEulerZ(), r.flipped ? -90.f : 90.f) << r.heading;
        EXPECT_NEAR(list->GetBody(1)->transform()->eulerZ(), r.turn, 1e-3f) << r.heading;
    }

    s->Move({1, 0});
    Settle(10);
    list->Update(); // a job in flight
    s->Killed();
    s->ReturnToPool();
    EXPECT_TRUE(list->nativeArrayDisposed);
    EXPECT_TRUE(list->jobHandle.IsCompleted());
    list->DisposeList(); // a second release does nothing
    s->Init(Record(1), {3, 3}, false, 100);
    ASSERT_FALSE(list->nativeArrayDisposed);
    EXPECT_EQ(list->PathLength(), 0);
    for (int i = 0; i < TrailMovementJob::ResultSlots; ++i) ASSERT_EQ(list->positionsResult[i], Vector3(0, 0, 0));

    for (auto [points, spacing] : {std::pair{0.f, 1.f}, {1500.f, 3.f}, {3000.f, 5.f}, {6000.f, 5.f}}) {
        s->SetScalePoint(points);
        EXPECT_FLOAT_EQ(list->trailSpace(), spacing) << points;
    }
}

TEST_F(SnakeTrail, SameSegmentsWithOneAndManyWorkers) {
    auto run = [this](int workers) {
        engine::JobSystem::SetWorkerCount(workers);
        engine::Random::InitState(42);
        std::vector<StraightSnake*> snakes;
        for (int k = 0; k < 8; ++k) snakes.push_back(SpawnSnake(300 + 100 * k, {-15.f + 4 * k, -8.f + 2 * k}, k + 1));
        std::vector<Vector3> seen;
        for (int frame = 0; frame < 600; ++frame) {
            if (frame % 30 == 0)
                for (auto* s : snakes) s->Move(engine::Random::insideUnitCircle());
            rt->Step(1.f / 60.f);
            for (auto* s : snakes)
                for (Trail* t : Segments(*s)) seen.push_back(t->transform()->position());
        }
        for (auto* s : snakes) s->ReturnToPool();
        return seen;
    };
    int many = std::max(4, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    std::vector<Vector3> one = run(1);
    TearDown(); // the second run starts from a fresh runtime, clock and pools
    SetUp();
    std::vector<Vector3> all = run(many);
    engine::JobSystem::SetWorkerCount(many);
    ASSERT_EQ(one.size(), all.size());
    EXPECT_GT(one.size(), 8u * 600u);
    size_t differ = 0;
    for (size_t i = 0; i < one.size(); ++i)
        differ += one[i].x != all[i].x || one[i].y != all[i].y || one[i].z != all[i].z;
    EXPECT_EQ(differ, 0u);
}
