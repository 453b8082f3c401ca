/*
 * Times Tween::UpdateAll over transforms whose moves are all created before the measured loop, so
 * set-up cost stays out of the result.
 */
#include <benchmark/benchmark.h>

#include "engine/anim/Tween.h"
#include "engine/core/Runtime.h"

using namespace engine;

// Cost of advancing 5,000 endless yoyo tweens by one frame.
static void BM_Update5000Tweens(benchmark::State& state) {
    Runtime rt;
    std::vector<Transform*> ts;
    for (int i = 0; i < 5000; ++i) {
        auto* t = GameObject::Create("t")->transform();
        Tween::LocalMove(t, {1.f * (i % 10), 2, 0}, 1 + (i % 4) * 0.25f)
            .SetEase(Ease::OutBack)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) Tween::UpdateAll(1.f / 60, 1.f / 60);
    // Counts 5,000 items per iteration, which makes the reported rate tweens per second.
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_Update5000Tweens)->Unit(benchmark::kMicrosecond);
