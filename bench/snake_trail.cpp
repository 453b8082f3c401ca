// The snake trail job at scale: 20 snakes of 200 list entries whose heads wander at 5 units a
// second (seeded), run once with one worker and once with all of them. After a warm-up that lays
// out the whole path, 600 frames are measured:
//   job_ms   per frame, from the first snake's schedule to the last snake's completion
//   apply_ms per frame, the 20 late updates that move the segments
//   bench_snake_trail [--frames N] [--seed N] [--workers N (instead of 1 and all)] [--rounds N]
// With --rounds N the worker counts take turns on one set of snakes after one warm-up, N windows
// of --frames each, so a busy machine's drift hits every count alike; each window prints a
// snake_trail_window line, and each count a closing line with its mean and its best window.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <utility>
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

class Bench {
public:
    explicit Bench(unsigned seed) : rng_(seed) {
        rt_.Step(kDt); // the frame time the late updates read
        ScaleConfig& curve = GameConfigManager::Instance()->ScaleConfig;
        curve.baseScale = 1;
        curve.levelByScales = {0, 100, 300, 1000};
        curve.Scales = {{0, 100}, {1000, 200}};
        snakes_ = Build(seed);
    }
    // The path grows until the last body is reached, about 1,000 units of it.
    void WarmUp(int workers) {
        engine::JobSystem::SetWorkerCount(workers);
        int warm = static_cast<int>(kEntries * 5 / (kSpeed * kDt)) + 600;
        for (int f = 0; f < warm; ++f) Frame();
    }
    Run Window(int workers, int frames) {
        engine::JobSystem::SetWorkerCount(workers);
        Run sum;
        for (int f = 0; f < frames; ++f) {
            auto [job, apply] = Frame();
            sum.jobMs += job;
            sum.applyMs += apply;
        }
        sum.jobMs /= frames;
        sum.applyMs /= frames;
        for (auto& s : snakes_) sum.pathPoints += s.list->PathLength();
        return sum;
    }

private:
    std::pair<double, double> Frame() {
        Wander(snakes_, rng_);
        auto t0 = Clock::now();
        for (auto& s : snakes_) s.list->Update();
        for (auto& s : snakes_) s.list->jobHandle.Complete();
        auto t1 = Clock::now();
        for (auto& s : snakes_) s.list->LateUpdate();
        auto t2 = Clock::now();
        return {std::chrono::duration<double, std::milli>(t1 - t0).count(),
                std::chrono::duration<double, std::milli>(t2 - t1).count()};
    }
    engine::Runtime rt_;
    std::mt19937 rng_;
    std::vector<Snake> snakes_;
};

void Print(const char* what, int workers, const Run& r) {
    std::printf("%s snakes=%d segments=%d workers=%d job_ms=%.4f apply_ms=%.4f path_points=%d", what, kSnakes, kEntries,
                workers, r.jobMs, r.applyMs, r.pathPoints);
}
} // namespace

int main(int argc, char** argv) {
    int frames = 600;
    unsigned seed = 7;
    int rounds = 1;
    int all = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    std::vector<int> counts{1, all};
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seed") seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (a == "--workers") counts = {std::max(1, std::atoi(argv[i + 1]))};
        else if (a == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    engine::Debug::SetEcho(false);
    if (rounds <= 1) {
        for (int workers : counts) {
            Bench bench(seed); // each count on snakes of its own, from the same seed
            bench.WarmUp(workers);
            Print("snake_trail", workers, bench.Window(workers, frames));
            std::printf("\n");
            std::fflush(stdout);
        }
        return 0;
    }
    Bench bench(seed);
    bench.WarmUp(counts.front());
    std::vector<Run> sum(counts.size()), best(counts.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t c = 0; c < counts.size(); ++c) {
            Run r = bench.Window(counts[c], frames);
            Print("snake_trail_window", counts[c], r);
            std::printf(" round=%d\n", round + 1);
            std::fflush(stdout);
            sum[c].jobMs += r.jobMs / rounds;
            sum[c].applyMs += r.applyMs / rounds;
            sum[c].pathPoints = r.pathPoints;
            if (round == 0 || r.jobMs < best[c].jobMs) best[c] = r;
        }
    }
    for (size_t c = 0; c < counts.size(); ++c) {
        Print("snake_trail", counts[c], sum[c]);
        std::printf(" rounds=%d best_job_ms=%.4f\n", rounds, best[c].jobMs);
    }
    return 0;
}
