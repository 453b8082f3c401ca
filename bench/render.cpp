// One software-rendered match-sized frame: 200 sprites and 100 world texts at 540x960, rotated and not.
// Ends with one summary line of medians from this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderers.h"

using namespace engine;

namespace {
// Builds one fixed scene and times rt.Step on it. The inner block ends before
// RenderDevice::Shutdown, so the Runtime is destroyed while the device still exists; widening its
// scope would reverse that order.
void Frame(benchmark::State& state, bool rotated) {
    RenderDevice::InitSoftware(540, 960);
    {
        Runtime rt;
        auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
        cam->orthographicSize = 4.8f;
        for (int i = 0; i < 200; ++i) {
            auto* go = GameObject::Create("s");
            // Twenty columns by ten rows: sprite 45 is column 5, row 2, at x -1.25, y -2.7.
            go->transform()->SetPosition({-2.5f + (i % 20) * 0.25f, -4.5f + (i / 20) * 0.9f, 0});
            if (rotated) go->transform()->SetEulerZ(i * 7.f);
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->sprite = i % 2 ? Sprite::Fish(0.8f, 0.45f) : Sprite::Circle(0.5f);
            sr->SetColor(Color(0.2f + (i % 5) * 0.15f, 0.5f, 0.8f, 1));
            // Seven orders cycle through the grid, so sprites created one after another never
            // share an order.
            sr->sortingOrder = i % 7;
        }
        for (int i = 0; i < 100; ++i) {
            auto* go = GameObject::Create("t");
            go->transform()->SetPosition({-2.f + (i % 5), -4.5f + (i / 5) * 0.45f, 0});
            auto* t = go->AddComponent<TextMesh>();
            // The index makes each string different, and the colour tag puts markup in every text.
            t->text = "Bot " + std::to_string(i) + " <color=#FFD000>" + std::to_string(i * 13) + "</color>";
            t->fontSize = 20;
        }
        rt.Step(1.f / 60); // warm the sprite and text caches
        for (auto _ : state) rt.Step(1.f / 60);
    }
    RenderDevice::Shutdown();
}
} // namespace

static void BM_SoftwareFrame200Sprites100Texts(benchmark::State& state) { Frame(state, true); }
BENCHMARK(BM_SoftwareFrame200Sprites100Texts)->Unit(benchmark::kMillisecond);

static void BM_SoftwareFrame200Sprites100Texts_Unrotated(benchmark::State& state) { Frame(state, false); }
BENCHMARK(BM_SoftwareFrame200Sprites100Texts_Unrotated)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    RepetitionReporter out;
    RunInterleaved(argc, argv, out);
    // The strings must match the registered function names exactly, so renaming a benchmark means
    // changing its lookup here too.
    std::printf("render rotated_ms=%.2f unrotated_ms=%.2f\n", out.T("BM_SoftwareFrame200Sprites100Texts"),
                out.T("BM_SoftwareFrame200Sprites100Texts_Unrotated"));
    return 0;
}
