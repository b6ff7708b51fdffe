// What the solver benchmarks share: a reporter that keeps each median, so that a figure can be set against its floor of the same run, and the in-order stream's timing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "calc/solver/Solver.h"

namespace dividra_bench {

// Every fitting pair of the query handed over in order, with the records and their rate.
inline void TimeInOrderStream(benchmark::State& state, const calc::Query& query)
{
    std::size_t count = 0;
    double sum = 0;
    for (auto _ : state) {
        count = calc::SolveInOrder(query, [&](const calc::Pair& p) { sum += p.vout; });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["records"] = static_cast<double>(count);
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medianMs[run.run_name.function_name] = run.GetAdjustedRealTime();  // in the run's unit, ms here
        ConsoleReporter::ReportRuns(runs);
    }
    // -1 for a benchmark that did not run.
    double Median(const std::string& name) const
    {
        const auto it = m_medianMs.find(name);
        return it == m_medianMs.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> m_medianMs;
};

}  // namespace dividra_bench
