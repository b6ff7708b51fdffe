// Timing of combinations: E192 from 10 ohms to 10 Mohms, up to four parts, the best 10 for a few values, against a floor of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "calc/solver/Combine.h"

namespace {

// The values: an E192 value's neighbour, one that many sums hit exactly, one near the list's ends.
constexpr const char* Wanted[] = {"12345", "4k99", "1M23", "13.3"};

calc::CombineQuery WideQuery(const char* wanted)
{
    calc::CombineQuery q;
    q.wanted = calc::ParseResistanceValue(wanted);
    q.parts = calc::SeriesValues("E192", {calc::ParseResistanceValue("10"), calc::ParseResistanceValue("10M")});
    q.limit = 10;
    return q;
}

// The best 10 for one value, the list made once (as the command makes it before it asks).
void CombineBest10(benchmark::State& state, const char* wanted)
{
    const calc::CombineQuery q = WideQuery(wanted);
    for (auto _ : state) {
        const std::vector<calc::Combination> best = calc::NearestCombinations(q);
        benchmark::DoNotOptimize(best.data());
    }
}

std::string BenchName(const char* wanted) { return std::string("BM_CombineBest10_") + wanted; }

// The floor: sorting as many doubles as there are two-part values (1153 values: 1.33 million), shuffled.
void BM_SortTwoPartsFloor(benchmark::State& state)
{
    const calc::CombineQuery q = WideQuery(Wanted[0]);
    std::vector<double> values;
    for (std::size_t i = 0; i < q.parts.size(); ++i)
        for (std::size_t j = i; j < q.parts.size(); ++j) {
            values.push_back(q.parts[i].kilohms + q.parts[j].kilohms);
            values.push_back(q.parts[i].kilohms * q.parts[j].kilohms / (q.parts[i].kilohms + q.parts[j].kilohms));
        }
    std::shuffle(values.begin(), values.end(), std::mt19937(1));
    for (auto _ : state) {
        std::vector<double> copy = values;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["doubles"] = static_cast<double>(values.size());
}
BENCHMARK(BM_SortTwoPartsFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const char* wanted : Wanted)
        benchmark::RegisterBenchmark(BenchName(wanted).c_str(), CombineBest10, wanted)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    dividra_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.Median("BM_SortTwoPartsFloor");
    if (floor > 0) {
        std::printf("\nE192 10..10M (1153 values), 1 to 4 parts, the best 10 (medians):\n");
        std::printf("  sorting 1.33 million doubles %8.3f ms (the floor)\n", floor);
        for (const char* wanted : Wanted) {
            const double ms = reporter.Median(BenchName(wanted));
            if (ms > 0)
                std::printf("  %-8s                     %8.3f ms  (%.2fx the floor; limit 100 ms: %s)\n", wanted, ms,
                            ms / floor, ms <= 100 ? "met" : "MISSED");
        }
    }
    benchmark::Shutdown();
    return 0;
}
