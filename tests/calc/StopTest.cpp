// The stop check of a search's thread: asked between runs, pairs and a yield's pieces, it ends the search with Stopped and changes no result where it never asks to stop.
#include "calc/solver/Stop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>

#include "calc/solver/Decimal.h"
#include "calc/solver/Solver.h"
#include "calc/solver/Statistics.h"

namespace {

using calc::Query;

// All of E96 over 10..10M against itself, every pair a candidate of a wide window.
Query ManyPairs()
{
    Query q;
    q.r1.values = calc::SeriesValues("E96", {calc::ParseResistanceValue("10"), calc::ParseResistanceValue("10M")});
    q.r2 = q.r1;
    q.vref = 0.8;
    q.vrefRange = {0.8, 0.8};
    q.vout = 3.3;
    q.wanted = calc::Range{0, 1e7};
    return q;
}

// A check that asks to stop at its `stopAt`-th call (0: never), counting its calls.
struct CountingCheck {
    std::size_t stopAt = 0;
    std::size_t calls = 0;
    std::function<bool()> Check()
    {
        return [this] { return ++calls == stopAt; };
    }
};

TEST(Stop, EndsEachPassOfASearchAndChangesNothingOtherwise)
{
    const Query q = ManyPairs();
    const std::size_t all = calc::CountFitting(q);
    ASSERT_EQ(all, 577u * 577u);
    const std::function<std::size_t()> passes[] = {
        [&] { return calc::CountFitting(q); },
        [&] { return calc::SolveInOrder(q, [](const calc::Pair&) {}); },
        [&] { return calc::SolveSortedWhile(q, calc::SortKey::Error, calc::Direction::Ascending,
                                            [](const calc::Pair&) { return true; }); },
    };
    for (const auto& pass : passes) {
        CountingCheck never;
        {
            const calc::StopCheck check(never.Check());
            EXPECT_EQ(pass(), all);
        }
        EXPECT_GT(never.calls, 0u);
        CountingCheck soon{3};
        {
            const calc::StopCheck check(soon.Check());
            EXPECT_THROW(pass(), calc::Stopped);
        }
        EXPECT_EQ(soon.calls, 3u);
        // Without a check the search runs to its end.
        EXPECT_EQ(pass(), all);
    }
}

TEST(Stop, EndsAYieldBetweenItsPiecesOnEveryThread)
{
    Query q = ManyPairs();
    q.r1.tolerance = calc::PercentFactors(calc::ParseDecimal("1"));
    q.r2.tolerance = q.r1.tolerance;
    q.vrefRange = {0.79, 0.81};
    const calc::OutputSpreads spreads(q, {});
    const calc::Range wanted{3.2, 3.4};
    const calc::MonteCarlo run{1000000, 3};
    const double figure = spreads.YieldPercent(2500, 800, wanted, run, 1);
    for (const unsigned threads : {1u, 4u}) {
        CountingCheck never;
        {
            const calc::StopCheck check(never.Check());
            EXPECT_EQ(spreads.YieldPercent(2500, 800, wanted, run, threads), figure) << threads;
        }
        // The caller's piece of a million samples is asked in several steps.
        EXPECT_GT(never.calls, 1u) << threads;
        CountingCheck second{2};
        const calc::StopCheck check(second.Check());
        EXPECT_THROW(spreads.YieldPercent(2500, 800, wanted, run, threads), calc::Stopped) << threads;
    }
}

TEST(Stop, AnInnerCheckStandsInForTheOuterOneWhileItLives)
{
    CountingCheck outer, inner{1};
    const calc::StopCheck outerCheck(outer.Check());
    {
        const calc::StopCheck innerCheck(inner.Check());
        EXPECT_THROW(calc::ThrowIfStopped(), calc::Stopped);
    }
    EXPECT_FALSE(calc::StopRequested());
    EXPECT_EQ((std::pair{outer.calls, inner.calls}), (std::pair<std::size_t, std::size_t>{1, 1}));
}

}  // namespace
