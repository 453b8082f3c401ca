// The snake trail job at scale: 20 snakes of 200 list entries whose heads wander at 5 units a
// second (seeded), run once with one worker and once with all of them. After a warm-up that lays
// out the whole path, 600 frames are measured:
//   job_ms   per frame, from the first snake's schedule to the last snake's completion
//   apply_ms per frame, the 20 late updates that move the segments
//   bench_snake_trail [--frames N] [--seed N] [--workers N (instead of 1 and all)]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/jobs/Jobs.h"
#include "match/fish/FishBehavior.h"
#include "modes/snake/SnakeParts.h"
#include "modes/snake/Trail.h"
#include "modes/snake/TrailMovement.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kSnakes = 20, kEntries = 200;
constexpr float kDt = 1.f / 60.f, kSpeed = 5, kPoints = 20'000; // 20,000 points: spacing 5

struct Snake {
    FishBehavior* ship = nullptr;
    TrailMovement* list = nullptr;
    float heading = 0;
};

struct Run {
    double jobMs = 0, applyMs = 0;
    int pathPoints = 0;
};

std::vector<Snake> Build(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> place(-100, 100), turn(0, 6.2831853f);
    std::vector<Snake> snakes;
    for (int k = 0; k < kSnakes; ++k) {
        engine::GameObject* go = engine::GameObject::Create("snake" + std::to_string(k));
        Snake s;
        s.ship = go->AddComponent<FishBehavior>();
        s.list = SnakeParts::AddTrailMovement(go);
        s.ship->SetScalePoint(kPoints);
        go->transform()->SetPosition({place(rng), place(rng), 0});
        s.heading = turn(rng);
        s.list->Init(s.ship);
        for (int i = 1; i < kEntries; ++i) {
            engine::GameObject* seg = engine::GameObject::Create("segment");
            seg->transform()->SetPosition(go->transform()->position());
            s.list->PushTrail(seg->AddComponent<Trail>());
        }
        snakes.push_back(s);
    }
    return snakes;
}

void Wander(std::vector<Snake>& snakes, std::mt19937& rng) {
    std::uniform_real_distribution<float> turn(-0.05f, 0.05f);
    for (auto& s : snakes) {
        s.heading += turn(rng);
        engine::Transform* tf = s.ship->transform();
        engine::Vector3 p = tf->position();
        p += engine::Vector3(std::cos(s.heading), std::sin(s.heading), 0) * (kSpeed * kDt);
        tf->SetPosition(p);
        tf->SetEulerZ(s.heading * 57.29578f - 90);
    }
}

Run Measure(int workers, int frames, unsigned seed) {
    engine::JobSystem::SetWorkerCount(workers);
    engine::Runtime rt;
    rt.Step(kDt); // the frame time the late updates read
    ScaleConfig& curve = GameConfigManager::Instance()->ScaleConfig;
    curve.baseScale = 1;
    curve.levelByScales = {0, 100, 300, 1000};
    curve.Scales = {{0, 100}, {1000, 200}};
    std::vector<Snake> snakes = Build(seed);
    std::mt19937 rng(seed);
    Run sum;
    // Warm-up: the path grows until the last body is reached, about 1,000 units of it.
    int warm = static_cast<int>(kEntries * 5 / (kSpeed * kDt)) + 600;
    for (int f = 0; f < warm + frames; ++f) {
        Wander(snakes, rng);
        auto t0 = Clock::now();
        for (auto& s : snakes) s.list->Update();
        for (auto& s : snakes) s.list->jobHandle.Complete();
        auto t1 = Clock::now();
        for (auto& s : snakes) s.list->LateUpdate();
        auto t2 = Clock::now();
        if (f < warm) continue;
        sum.jobMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        sum.applyMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        if (f == warm + frames - 1) {
            Run r{sum.jobMs / frames, sum.applyMs / frames, 0};
            for (auto& s : snakes) r.pathPoints += s.list->PathLength();
            return r;
        }
    }
    return {};
}
} // namespace

int main(int argc, char** argv) {
    int frames = 600;
    unsigned seed = 7;
    int all = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    std::vector<int> counts{1, all};
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seed") seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (a == "--workers") counts = {std::max(1, std::atoi(argv[i + 1]))};
    }
    engine::Debug::SetEcho(false);
    for (int workers : counts) {
        Run r = Measure(workers, frames, seed);
        std::printf("snake_trail snakes=%d segments=%d workers=%d job_ms=%.4f apply_ms=%.4f path_points=%d\n", kSnakes,
                    kEntries, workers, r.jobMs, r.applyMs, r.pathPoints);
        std::fflush(stdout);
    }
    return 0;
}
