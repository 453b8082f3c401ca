// Physics in the match's shape: 300 fish, each a body and a mouth trigger, moved by code every step.
// Ends with one summary line: ratios of medians against bare Box2D, query time, allocations per step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Box2DReference.h"
#include "engine/physics/Physics2D.h"

// Every heap allocation in the program is counted, so a steady step can prove it allocates nothing.
namespace {
long gAllocs = 0;
}
// (GCC sees malloc under operator new and free under delete and calls them mismatched.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++gAllocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {
constexpr int kFish = 300;
constexpr float kArena = 40;
constexpr int kWarmUpSteps = 50;

struct Counter : Component {
    static inline long contacts = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++contacts; }
    void OnTriggerStay2D(Collider2D*) override { ++contacts; }
    void OnTriggerExit2D(Collider2D*) override { ++contacts; }
};

struct Arena {
    Runtime rt;
    std::vector<GameObject*> fish;
    float t = 0;
    explicit Arena(RigidbodyType2D type) {
        Physics2D::SetGravity({0, 0});
        for (int i = 0; i < kFish; ++i) {
            auto* go = GameObject::Create("fish");
            go->transform()->SetPosition({std::fmod(i * 7.31f, kArena), std::fmod(i * 3.17f, kArena), 0});
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->SetBodyType(type);
            rb->SetGravityScale(0);
            auto* body = go->AddComponent<CircleCollider2D>();
            body->SetRadius(0.5f);
            body->SetIsTrigger(true);
            go->AddComponent<Counter>();
            auto* mouth = GameObject::Create("mouth", go->transform());
            mouth->transform()->SetLocalPosition({0.5f, 0, 0});
            auto* m = mouth->AddComponent<CircleCollider2D>();
            m->SetRadius(0.2f);
            m->SetIsTrigger(true);
            mouth->AddComponent<Counter>();
            fish.push_back(go);
        }
    }
    // The same course as the reference scene: moved by code, wrapped at the arena's edges.
    void MoveOne(size_t i, float dt) {
        Transform* tr = fish[i]->transform();
        float a = t * 0.5f + i;
        Vector3 p = tr->position() + Vector3(std::cos(a), std::sin(a), 0) * (dt * 3.f);
        p.x = p.x < 0 ? p.x + kArena : (p.x > kArena ? p.x - kArena : p.x);
        p.y = p.y < 0 ? p.y + kArena : (p.y > kArena ? p.y - kArena : p.y);
        tr->SetPosition(p);
        tr->SetEulerZ(a * 57.2958f);
    }
    void Move(float dt) {
        t += dt;
        for (size_t i = 0; i < fish.size(); ++i) MoveOne(i, dt);
    }
    void Step() {
        Move(0.02f);
        Physics2D::Simulate(0.02f);
    }
};

void RunWrapper(benchmark::State& state, RigidbodyType2D type) {
    Time::Reset();
    Arena arena(type);
    for (int i = 0; i < kWarmUpSteps; ++i) arena.Step();
    state.counters["contacts_at_50"] = Physics2D::lastStepStats().touchingPairs;
    double sync = 0, step = 0, dispatch = 0, pairs = 0;
    long allocs = gAllocs;
    for (auto _ : state) {
        arena.Step();
        const auto& s = Physics2D::lastStepStats();
        sync += s.syncUs;
        step += s.stepUs;
        dispatch += s.dispatchUs;
        pairs += s.touchingPairs;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = (gAllocs - allocs) / n;
    state.counters["sync_us"] = sync / n;
    state.counters["box2d_step_us"] = step / n;
    state.counters["dispatch_us"] = dispatch / n;
    state.counters["contacts"] = pairs / n;
}
} // namespace

// 300 kinematic fish moved by code (the match's case).
static void BM_WrapperStep_KinematicFish(benchmark::State& state) { RunWrapper(state, RigidbodyType2D::Kinematic); }
BENCHMARK(BM_WrapperStep_KinematicFish)->Unit(benchmark::kMicrosecond);

// Same with zero-gravity dynamic bodies.
static void BM_WrapperStep_DynamicFish(benchmark::State& state) { RunWrapper(state, RigidbodyType2D::Dynamic); }
BENCHMARK(BM_WrapperStep_DynamicFish)->Unit(benchmark::kMicrosecond);

// The same scene on bare Box2D: the same shapes, awake, moved the same way; begin and end counted.
static void BM_BareBox2DStep(benchmark::State& state) {
    Box2DReferenceScene scene(kFish, kArena);
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step(0.02f);
    state.counters["contacts_at_50"] = scene.touchingPairs();
    double pairs = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.Step(0.02f));
        pairs += scene.touchingPairs();
    }
    state.counters["contacts"] = pairs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareBox2DStep)->Unit(benchmark::kMicrosecond);

// One frame of 300 fish each looking around itself (2 m) with the non-allocating query.
static void BM_Queries300(benchmark::State& state) {
    Time::Reset();
    Arena arena(RigidbodyType2D::Kinematic);
    for (int i = 0; i < kWarmUpSteps; ++i) arena.Step();
    Collider2D* found[32];
    long hits = 0, allocs = gAllocs;
    for (auto _ : state) {
        for (auto* f : arena.fish)
            hits += Physics2D::OverlapCircleNonAlloc(Vector2(f->transform()->position()), 2.f, found, 32);
    }
    state.counters["hits_per_query"] = hits / (static_cast<double>(state.iterations()) * kFish);
    state.counters["allocs_per_frame"] = (gAllocs - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Queries300)->Unit(benchmark::kMicrosecond);

// The game's order: each fish moves, then looks around; every query syncs what moved since the last.
static void BM_Queries300_MovedBetween(benchmark::State& state) {
    Time::Reset();
    Arena arena(RigidbodyType2D::Kinematic);
    for (int i = 0; i < kWarmUpSteps; ++i) arena.Step();
    Collider2D* found[32];
    for (auto _ : state) {
        arena.t += 0.02f;
        for (size_t i = 0; i < arena.fish.size(); ++i) {
            arena.MoveOne(i, 0.02f);
            benchmark::DoNotOptimize(
                Physics2D::OverlapCircleNonAlloc(Vector2(arena.fish[i]->transform()->position()), 2.f, found, 32));
        }
    }
}
BENCHMARK(BM_Queries300_MovedBetween)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    RepetitionReporter out;
    RunInterleaved(argc, argv, out);
    double bare = out.T("BM_BareBox2DStep");
    if (bare <= 0) return 0; // filtered run: no summary
    // The same step of the same course must touch the same pairs in all three scenes.
    std::printf("physics contacts_at_step_50 wrapper_kinematic=%g wrapper_dynamic=%g bare_box2d=%g\n",
                out.C("BM_WrapperStep_KinematicFish.contacts_at_50"),
                out.C("BM_WrapperStep_DynamicFish.contacts_at_50"), out.C("BM_BareBox2DStep.contacts_at_50"));
    double allocs = std::max(out.C("BM_WrapperStep_KinematicFish.allocs_per_step"),
                             out.C("BM_WrapperStep_DynamicFish.allocs_per_step"));
    std::printf("physics dynamic_ratio=%.3f kinematic_ratio=%.3f queries_ms=%.3f allocs_per_step=%g contacts=%.1f\n",
                out.T("BM_WrapperStep_DynamicFish") / bare, out.T("BM_WrapperStep_KinematicFish") / bare,
                out.T("BM_Queries300") / 1000.0, allocs, out.C("BM_WrapperStep_KinematicFish.contacts_at_50"));
    return 0;
}
