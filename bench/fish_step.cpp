/*
 * Times FishBehavior::Update by calling it directly on 300 fish in a hand-built arena, with no
 * Runtime::Step in the loop. The replaced global new and delete feed one process-wide counter,
 * read before and after the loop. The runtime, the manager in Playing and the arena's bounds are
 * set up before the first fish.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishRenderer.h"

// Every allocation of the process is counted, so a step that allocates shows in the counter.
static std::atomic<long> g_allocations{0};
// Kept out of line so the compiler does not pair the inlined malloc with the library's delete.
__attribute__((noinline)) void* operator new(std::size_t n) {
    // The default operator new[] forwards here, so arrays are counted too.
    ++g_allocations;
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

// One per-frame step of 300 swimming, rushing fish with shields and booster timers running.
static void BM_FishStep300(benchmark::State& state) {
    Debug::SetEnabled(false);
    Paths::SetDataDir(std::filesystem::temp_directory_path() / "rb_bench_fish");
    Runtime rt;
    // Set by hand because nothing steps the runtime's clock here.
    Time::Mutable().deltaTime = 1.f / 60;
    GameObject::Create("GamePlay")->AddComponent<GamePlayManager>()->SetCurState(GameState::Playing);
    GameObject* env = GameObject::Create("Env");
    auto* arena = env->AddComponent<EnvironmentManager>();
    auto marker = [env](float x, float y) {
        GameObject* m = GameObject::Create("m", env->transform());
        m->transform()->SetPosition({x, y, 0});
        return m->transform();
    };
    arena->Left = marker(-50, 0);
    arena->Right = marker(50, 0);
    arena->Top = marker(0, 50);
    arena->Bottom = marker(0, -50);
    std::vector<FishBehavior*> fish;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("fish");
        auto* f = go->AddComponent<FishBehavior>();
        FishRenderer::AddTo(go);
        FishBase record;
        record.Id = 100 + i;
        record.FishData.MoveSpeed = 5;
        record.FishData.RushSpeed = 10;
        record.FishData.MaxEnergy = 1000000;
        f->Init(record, {0, 0}, false, 50 + i);
        f->Move({1, 0.5f}, 30.f);
        f->Rush(i % 2 == 0);
        // Near 1e9 neighbouring floats are 64 apart, so taking off 1/60 leaves the value as it is,
        // however many iterations run.
        f->importalTimeout = 1e9f;
        f->boosterTimeout = 1e9f;
        fish.push_back(f);
    }
    // Read after the set-up, so building the fish isn't counted. The counter is the loop's total,
    // not a per-step figure: two allocations a step over 1000 iterations show as 2000.
    long before = g_allocations.load();
    for (auto _ : state)
        for (FishBehavior* f : fish) f->Update();
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_FishStep300)->Unit(benchmark::kMicrosecond);
