// Timing of two-part legs: building E96 leg candidates and the best 10 of both legs `any` against floors of the same run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "calc/solver/Solver.h"

namespace {

// E96 from 1k to 100k (193 values), 1%, Vref 0.8 V +-0.5%, wanted 3.3 V; both legs `kind`.
calc::Query LegQuery(calc::LegKind kind)
{
    calc::Query q;
    const calc::ResistanceRange range{calc::ParseResistanceValue("1k"), calc::ParseResistanceValue("100k")};
    q.r1 = {calc::SeriesValues("E96", range), calc::PercentFactors(calc::ParseDecimal("1")), 0, {}};
    calc::SetLeg(q.r1, kind);
    q.r2 = q.r1;
    q.vref = 0.8;
    q.vrefRange = calc::PercentRange(0.8, calc::ParseDecimal("0.5"));
    q.vout = 3.3;
    return q;
}

// Building one leg's candidates (about 37 000) from the 193 parts.
void BM_BuildAnyLeg(benchmark::State& state)
{
    const calc::Query q = LegQuery(calc::LegKind::Single);
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<calc::LegCandidate> c = calc::LegCandidates(q.r1.values, calc::LegKind::Any);
        count = c.size();
        benchmark::DoNotOptimize(c.data());
    }
    state.counters["candidates"] = static_cast<double>(count);
}
BENCHMARK(BM_BuildAnyLeg)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The floor of building: sorting as many doubles, shuffled.
void BM_SortDoublesFloor(benchmark::State& state)
{
    const calc::Query q = LegQuery(calc::LegKind::Any);
    std::vector<double> values;
    for (const calc::LegCandidate& c : q.r1.leg.candidates)
        values.push_back(c.ohms);
    std::shuffle(values.begin(), values.end(), std::mt19937(1));
    for (auto _ : state) {
        std::vector<double> copy = values;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SortDoublesFloor)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The whole query: both legs built, then the best 10 by error of their 1.4 billion pairs.
void BM_RankedAnyLegs(benchmark::State& state)
{
    for (auto _ : state) {
        const calc::Query q = LegQuery(calc::LegKind::Any);
        std::vector<calc::Pair> best = calc::SolveRanked(q, calc::SortKey::Error, 10);
        benchmark::DoNotOptimize(best.data());
    }
}
BENCHMARK(BM_RankedAnyLegs)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same query with single legs.
void BM_RankedSingleLegs(benchmark::State& state)
{
    for (auto _ : state) {
        const calc::Query q = LegQuery(calc::LegKind::Single);
        std::vector<calc::Pair> best = calc::SolveRanked(q, calc::SortKey::Error, 10);
        benchmark::DoNotOptimize(best.data());
    }
}
BENCHMARK(BM_RankedSingleLegs)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Every pair of both legs `any` inside 3.3 V +-3% in order, handed over one by one.
void BM_InOrderAnyLegs(benchmark::State& state)
{
    calc::Query q = LegQuery(calc::LegKind::Any);
    q.wanted = calc::PercentRange(3.3, calc::ParseDecimal("3"));
    dividra_bench::TimeInOrderStream(state, q);
}
BENCHMARK(BM_InOrderAnyLegs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    dividra_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double build = reporter.Median("BM_BuildAnyLeg");
    const double sortFloor = reporter.Median("BM_SortDoublesFloor");
    const double ranked = reporter.Median("BM_RankedAnyLegs");
    const double single = reporter.Median("BM_RankedSingleLegs");
    if (build > 0 && sortFloor > 0 && ranked > 0 && single > 0) {
        std::printf("\nE96 1k..100k, both legs any, 1%%, 0.8 V +-0.5%%, 3.3 V (medians):\n");
        std::printf("  one leg built         %8.3f ms  (%.1fx sorting as many doubles, %.3f ms)\n", build,
                    build / sortFloor, sortFloor);
        std::printf("  best 10 by error      %8.3f ms  (limit 20 ms: %s; single legs %.3f ms)\n", ranked,
                    ranked <= 20 ? "met" : "MISSED", single);
    }
    // The in-order stream ran last: its peak is the process's peak.
    std::printf("  peak memory           %8ld kB\n", PeakKilobytes());
    benchmark::Shutdown();
    return 0;
}
