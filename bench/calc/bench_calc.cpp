// Timing of the pair search with every pair fitting and of writing all its result lines.
#include <benchmark/benchmark.h>

#include <string>

#include "calc/calc.h"

namespace {

// The largest search: the 1% series, kmin = -1 and kmax = 999, so all 51984 pairs are written.
void BM_SearchCombosAllFit(benchmark::State& state)
{
    for (auto _ : state) {
        calc::ComboTable.count.store(0, std::memory_order_relaxed);
        calc::SearchCombos(calc::TTolerance::Percent1, 0, 1000, 1, 1, 1);
        benchmark::ClobberMemory();
    }
    state.counters["records"] = calc::ComboTable.count.load();
}
BENCHMARK(BM_SearchCombosAllFit)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// Every line of that table, as the listing writes them.
void BM_FormatAllComboLines(benchmark::State& state)
{
    calc::ComboTable.count.store(0);
    calc::SearchCombos(calc::TTolerance::Percent1, 0, 1000, 1.25, 1.2, 1.3);
    const std::uint32_t count = calc::ComboTable.count.load();
    std::size_t characters = 0;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string line = calc::FormatComboLine(calc::ComboTable.records[i]);
            characters += line.size();
            benchmark::DoNotOptimize(line);
        }
    }
    state.counters["lines"] = count;
    benchmark::DoNotOptimize(characters);
}
BENCHMARK(BM_FormatAllComboLines)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
