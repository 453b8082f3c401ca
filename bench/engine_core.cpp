/*
 * Measures the engine's per-frame overhead with 10,000 objects whose own work is close to nothing:
 * one benchmark steps plain Update calls, the other coroutines that wait for the next frame. Both
 * build their objects before timing.
 */
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 1.f; }
};
struct Waiter : Component {
    Routine Loop() {
        while (true) co_await NextFrame();
    }
};
} // namespace

static void BM_FrameWith10kUpdatingObjects(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 10000; ++i) GameObject::Create("s")->AddComponent<Spinner>();
    rt.Step(0.016f);
    for (auto _ : state) rt.Step(0.016f);
}
BENCHMARK(BM_FrameWith10kUpdatingObjects)->Unit(benchmark::kMicrosecond);

static void BM_Resume10kRoutines(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 10000; ++i) {
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    // An untimed step takes the first frame's one-off work out of the measurement.
    rt.Step(0.016f);
    for (auto _ : state) rt.Step(0.016f);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);
