// The general solver with the window's parameters gives the window's search, record for record and bit for bit.
#include "calc/solver/Solver.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "calc/Search.h"
#include "calc/Series.h"
#include "SameBits.h"

namespace {

using calc::TTolerance;
using dividra_test::SameBits;

calc::Query WindowQuery(TTolerance tolerance, double voutMin, double voutMax, double vsense, double vsenseMin,
                        double vsenseMax)
{
    const bool five = tolerance == TTolerance::Percent5;
    calc::Query q;
    const auto values = calc::SeriesValues(five ? "E24" : "E96+E24", calc::DefaultSeriesRange());
    const calc::Factors factors = calc::PercentFactors(calc::ParseDecimal(five ? "5" : "1"));
    q.r1 = {values, factors, 0};
    q.r2 = q.r1;
    q.vref = vsense;
    q.vrefRange = {vsenseMin, vsenseMax};
    q.vout = (voutMin + voutMax) / 2;
    q.wanted = calc::Range{voutMin, voutMax};
    return q;
}

TEST(SolverAsWindow, SeriesAndFactorsAreTheWindowsTables)
{
    for (TTolerance tolerance : {TTolerance::Percent5, TTolerance::Percent1}) {
        const calc::Query q = WindowQuery(tolerance, 1, 2, 1, 1, 1);
        const calc::TSeries table = calc::SeriesFor(tolerance);
        ASSERT_EQ(q.r1.values.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            EXPECT_TRUE(SameBits(q.r1.values[i].kilohms, table[i])) << "entry " << i;
        EXPECT_TRUE(SameBits(q.r1.tolerance.lower, calc::LowerFactor(tolerance)));
        EXPECT_TRUE(SameBits(q.r1.tolerance.upper, calc::UpperFactor(tolerance)));
    }
}

// Seeded random wanted windows and references, from no fit to every pair fitting.
TEST(SolverAsWindow, SameRecordsAsSearchCombos)
{
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> vsenseOf(0.5, 2.5), spreadOf(0, 0.05), voutOf(0.6, 120), widthOf(0, 0.4);
    std::size_t compared = 0;
    for (int round = 0; round < 400; ++round) {
        const TTolerance tolerance = round % 2 ? TTolerance::Percent1 : TTolerance::Percent5;
        const double vsense = vsenseOf(random);
        const double vsenseMin = vsense * (1 - spreadOf(random));
        const double vsenseMax = vsense * (1 + spreadOf(random));
        const double vout = round % 50 == 3 ? 50 : voutOf(random);
        const double width = round % 50 == 3 ? 1000 : widthOf(random);
        const double voutMin = vout * (1 - width), voutMax = vout * (1 + width);
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << voutMin << ".." << voutMax << " at "
                                        << vsenseMin << ".." << vsense << ".." << vsenseMax);

        calc::ComboTable.count.store(0);
        calc::SearchCombos(tolerance, voutMin, voutMax, vsense, vsenseMin, vsenseMax);
        const std::uint32_t expected = calc::ComboTable.count.load();

        const calc::Query q = WindowQuery(tolerance, voutMin, voutMax, vsense, vsenseMin, vsenseMax);
        std::size_t n = 0;
        bool same = true;
        const std::size_t count = calc::SolveInOrder(q, [&](const calc::Pair& p) {
            if (n < expected) {
                const calc::TResistorCombo& r = calc::ComboTable.records[n];
                same = same && SameBits(q.r1.values[p.r1].kilohms, r.R1) && SameBits(q.r2.values[p.r2].kilohms, r.R2)
                    && SameBits(p.vout, r.Vout) && SameBits(p.voutMin, r.VoutMin) && SameBits(p.voutMax, r.VoutMax);
                EXPECT_TRUE(same) << "record " << n;
            }
            ++n;
        });
        ASSERT_EQ(count, expected);
        ASSERT_TRUE(same);
        EXPECT_EQ(calc::CountFitting(q), expected);
        compared += count;
    }
    EXPECT_GT(compared, 100000u);
}

}  // namespace
