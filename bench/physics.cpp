#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Box2DReference.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

namespace {
constexpr int kFish = 300;
constexpr float kArena = 40;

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
        Physics2D::Simulate(0.02f);
    }
    void Move(float dt) {
        t += dt;
        for (size_t i = 0; i < fish.size(); ++i) {
            Transform* tr = fish[i]->transform();
            float a = t * 0.5f + i;
            Vector3 p = tr->position() + Vector3(std::cos(a), std::sin(a), 0) * (dt * 3.f);
            p.x = p.x < 0 ? p.x + kArena : (p.x > kArena ? p.x - kArena : p.x);
            p.y = p.y < 0 ? p.y + kArena : (p.y > kArena ? p.y - kArena : p.y);
            tr->SetPosition(p);
            tr->SetEulerZ(a * 57.2958f);
        }
    }
};

void RunWrapper(benchmark::State& state, RigidbodyType2D type) {
    Time::Reset();
    Arena arena(type);
    double sync = 0, step = 0, dispatch = 0, pairs = 0;
    for (auto _ : state) {
        arena.Move(0.02f);
        Physics2D::Simulate(0.02f);
        const auto& s = Physics2D::lastStepStats();
        sync += s.syncUs;
        step += s.stepUs;
        dispatch += s.dispatchUs;
        pairs += s.touchingPairs;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["sync_us"] = sync / n;
    state.counters["box2d_step_us"] = step / n;
    state.counters["dispatch_us"] = dispatch / n;
    state.counters["pairs"] = pairs / n;
}
} // namespace

// 300 kinematic fish moved by code: contacts come from the wrapper's overlap pass.
static void BM_WrapperStep_KinematicFish(benchmark::State& state) { RunWrapper(state, RigidbodyType2D::Kinematic); }
BENCHMARK(BM_WrapperStep_KinematicFish)->Unit(benchmark::kMicrosecond);

// Same with zero-gravity dynamic bodies: contacts come from Box2D itself.
static void BM_WrapperStep_DynamicFish(benchmark::State& state) { RunWrapper(state, RigidbodyType2D::Dynamic); }
BENCHMARK(BM_WrapperStep_DynamicFish)->Unit(benchmark::kMicrosecond);

// The same scene on bare Box2D (moves and step only, no dispatch).
static void BM_BareBox2DStep(benchmark::State& state) {
    Box2DReferenceScene scene(kFish, kArena);
    for (auto _ : state) benchmark::DoNotOptimize(scene.Step(0.02f));
}
BENCHMARK(BM_BareBox2DStep)->Unit(benchmark::kMicrosecond);
