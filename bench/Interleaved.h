#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Runs the benchmarks with their repetitions interleaved at random, so the machine's drift hits
// every benchmark alike, and keeps every repetition's time and counters for a summary line.
class RepetitionReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> counter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            std::string name = r.run_name.function_name;
            times[name].push_back(r.GetAdjustedRealTime());
            for (auto& [k, c] : r.counters) counter[name + "." + k].push_back(c.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    static double Median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }
    double T(const std::string& n) { return Median(times[n]); }
    double C(const std::string& n) { return Median(counter[n]); }
};

// Five repetitions, interleaved, unless the command line names its own repetitions.
inline void RunInterleaved(int argc, char** argv, RepetitionReporter& out) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5", mix = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given) {
        args.push_back(reps.data());
        args.push_back(mix.data());
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks(&out);
    benchmark::Shutdown();
}
