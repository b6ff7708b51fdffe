// The pair search: the pairs found and their order, the record values, the bound tests' precision, and the errors.
#include "calc/calc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Outcome.h"

namespace {

using calc::ComboTable;
using calc::SearchCombos;
using calc::TTolerance;
using dividra_test::InvalidOp;
using dividra_test::Overflow;
using dividra_test::RaisedBy;
using dividra_test::ZeroDivide;

constexpr TTolerance P5 = TTolerance::Percent5;
constexpr TTolerance P1 = TTolerance::Percent1;

using Pair = std::pair<double, double>;

// A search as the compute command runs it: the count reset first.
std::uint32_t Search(TTolerance tolerance, double VoutMin, double VoutMax, double Vsense, double VsenseMin,
                     double VsenseMax)
{
    ComboTable.count.store(0);
    SearchCombos(tolerance, VoutMin, VoutMax, Vsense, VsenseMin, VsenseMax);
    return ComboTable.count.load();
}

std::vector<Pair> FoundPairs()
{
    std::vector<Pair> pairs;
    for (std::uint32_t i = 0; i < ComboTable.count.load(); ++i)
        pairs.emplace_back(ComboTable.records[i].R1, ComboTable.records[i].R2);
    return pairs;
}

bool Found(double R1, double R2)
{
    for (std::uint32_t i = 0; i < ComboTable.count.load(); ++i)
        if (ComboTable.records[i].R1 == R1 && ComboTable.records[i].R2 == R2)
            return true;
    return false;
}

TEST(SearchCombos, FivePercentPairsInOrder)
{
    ASSERT_EQ(Search(P5, 4.4, 5.7, 1.25, 1.2, 1.3), 16u);
    const std::vector<Pair> expected = {{3, 1},    {3.3, 1.1}, {3.6, 1.2}, {3.9, 1.3}, {8.2, 2.7}, {9.1, 3},
                                        {10, 3.3}, {11, 3.6},  {13, 4.3},  {27, 9.1},  {30, 10},   {33, 11},
                                        {36, 12},  {39, 13},   {82, 27},   {91, 30}};
    EXPECT_EQ(FoundPairs(), expected);

    const calc::TResistorCombo& first = ComboTable.records[0];
    EXPECT_EQ(first.Vout, 5);
    EXPECT_NEAR(first.VoutMin, 4.457142, 1e-6);
    EXPECT_NEAR(first.VoutMax, 5.610526, 1e-6);
    const calc::TResistorCombo& fifth = ComboTable.records[4];
    EXPECT_NEAR(fifth.Vout, 5.046296, 1e-6);
    EXPECT_NEAR(fifth.VoutMin, 4.497354, 1e-6);
    EXPECT_NEAR(fifth.VoutMax, 5.663742, 1e-6);
}

TEST(SearchCombos, OnePercentPairs)
{
    ASSERT_EQ(Search(P1, 4.4, 5.7, 1.25, 1.2, 1.3), 1736u);
    const std::vector<Pair> pairs = FoundPairs();
    EXPECT_EQ(pairs[0], Pair(2.74, 1));
    EXPECT_EQ(pairs[1], Pair(2.8, 1));
    EXPECT_EQ(pairs[2], Pair(2.8, 1.02));
    EXPECT_DOUBLE_EQ(ComboTable.records[0].Vout, 4.675);
    // R1-major, each R1's partners ascending.
    for (std::size_t i = 1; i < pairs.size(); ++i)
        EXPECT_TRUE(pairs[i - 1] < pairs[i]) << "record " << i;
}

TEST(SearchCombos, RecordsHoldTheForwardRangeOfTheirPair)
{
    for (TTolerance tolerance : {P5, P1}) {
        const std::uint32_t count = Search(tolerance, 4.4, 5.7, 1.25, 1.2, 1.3);
        for (std::uint32_t i = 0; i < count; ++i) {
            const calc::TResistorCombo& r = ComboTable.records[i];
            const calc::TOutputRange range = calc::ComputeOutputRange(r.R1, tolerance, r.R2, tolerance, 1.2, 1.3);
            SCOPED_TRACE("pair " + std::to_string(r.R1) + ", " + std::to_string(r.R2));
            EXPECT_EQ(r.VoutMin, range.VoutMin);
            EXPECT_EQ(r.VoutMax, range.VoutMax);
        }
    }
}

TEST(SearchCombos, VoutIsWrittenAsRatioPlusOneTimesVsense)
{
    // For (2.7, 2.4) at 1.2 V, (R1 / R2 + 1) * Vsense is one unit above (R1 + R2) * Vsense / R2.
    ASSERT_EQ(Search(P5, 0, 1000, 1.2, 1, 1), 2304u);
    const calc::TResistorCombo& r = ComboTable.records[489];
    ASSERT_EQ(Pair(r.R1, r.R2), Pair(2.7, 2.4));
    EXPECT_EQ(r.Vout, 0x1.4666666666667p+1);
    EXPECT_EQ(calc::ComputeOutputVoltage(2.7, 2.4, 1.2), 0x1.4666666666666p+1);
}

TEST(SearchCombos, EveryPairFitsAWideRange)
{
    for (TTolerance tolerance : {P5, P1}) {
        const calc::TSeries series = calc::SeriesFor(tolerance);
        const std::uint32_t count = Search(tolerance, 0, 1000, 1, 1, 1);
        ASSERT_EQ(count, series.size() * series.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            const Pair expected(series[i / series.size()], series[i % series.size()]);
            ASSERT_EQ(Pair(ComboTable.records[i].R1, ComboTable.records[i].R2), expected) << "record " << i;
        }
    }
    EXPECT_EQ(ComboTable.count.load(), calc::ComboCapacity);
}

TEST(SearchCombos, NoRoomForTolerancesFindsNothing)
{
    EXPECT_EQ(Search(P5, 3.3, 3.3, 1.25, 1.25, 1.25), 0u);
    EXPECT_EQ(Search(P1, 3.3, 3.3, 1.25, 1.25, 1.25), 0u);
    // Beyond the largest worst-case ratio 97.6 * 0.99 / (1.0 * 1.01).
    EXPECT_EQ(Search(P1, 97, 1000, 1, 1, 1), 0u);
}

TEST(SearchCombos, ErrorsComeBeforeAnyPair)
{
    struct Case {
        const char* name;
        double VoutMin, VoutMax, Vsense, VsenseMin, VsenseMax;
        std::string error;
    };
    const Case cases[] = {
        {"zero VsenseMax", 4.4, 5.7, 1.25, 1.2, 0, ZeroDivide},
        {"zero VsenseMax and VoutMax", 4.4, 0, 1.25, 1.2, 0, InvalidOp},
        {"zero VsenseMin", 4.4, 5.7, 1.25, 0, 1.3, ZeroDivide},
        {"zero VsenseMin and VoutMin", 0, 5.7, 1.25, 0, 1.3, InvalidOp},
        // kmax is formed first, so its error wins over kmin's.
        {"kmax divides by zero, kmin is 0/0", 0, 5.7, 1.25, 0, 0, ZeroDivide},
        {"kmax is 0/0, kmin divides by zero", 4.4, 0, 1.25, 0, 0, InvalidOp},
        {"kmax overflows", 4.4, 1e308, 1.25, 1.2, 1e-300, Overflow},
    };
    const calc::TResistorCombo sentinel = {-1, -2, -3, -4, -5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboTable.records[0] = sentinel;
        ComboTable.count.store(0);
        EXPECT_EQ(RaisedBy([&] { SearchCombos(P5, c.VoutMin, c.VoutMax, c.Vsense, c.VsenseMin, c.VsenseMax); }),
                  c.error);
        EXPECT_EQ(ComboTable.count.load(), 0u);
        EXPECT_EQ(std::memcmp(&ComboTable.records[0], &sentinel, sizeof sentinel), 0);
    }
}

TEST(SearchCombos, OverflowOfARecordEndsTheSearchWithTheRecordsBefore)
{
    // (1, 1) fits first and its Vout (1 / 1 + 1) * 1e308 does not fit a double.
    ComboTable.count.store(0);
    EXPECT_EQ(RaisedBy([] { SearchCombos(P5, 0, 1000, 1e308, 1, 1); }), Overflow);
    EXPECT_EQ(ComboTable.count.load(), 0u);
}

TEST(SearchCombos, AppendsFromTheCountItFinds)
{
    ComboTable.count.store(5);
    SearchCombos(P5, 4.4, 5.7, 1.25, 1.2, 1.3);
    ASSERT_EQ(ComboTable.count.load(), 21u);
    EXPECT_EQ(Pair(ComboTable.records[5].R1, ComboTable.records[5].R2), Pair(3, 1));
    EXPECT_EQ(Pair(ComboTable.records[20].R1, ComboTable.records[20].R2), Pair(91, 30));
}

// The bounds below were found by a scan of every pair for a quotient whose rounding to
// double lies on the other side of it; each is that rounded quotient plus 1, with the
// reference at 1 V, so that kmin or kmax equals the rounded quotient exactly.
TEST(SearchCombos, BoundTestsUseTheExtendedQuotient)
{
    struct Case {
        const char* name;
        TTolerance tolerance;
        double VoutMin, VoutMax;
        std::uint32_t count;          // with extended quotients
        std::vector<Pair> dropped;    // pairs a comparison of doubles would keep
    };
    const Case cases[] = {
        // R1min / R2max of (1, 1.2) is just below kmin = 0.75396825396825395; (2, 2.4) has the same quotient.
        {"test A", P5, 0x1.c104104104104p+0, 1000, 1233, {{1, 1.2}, {2, 2.4}}},
        // R1max / R2min of (1, 1.15) is just above kmax = 0.88713219148001765.
        {"test B", P1, 0, 0x1.e31b1865a2af3p+0, 24476, {{1, 1.15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Search(c.tolerance, c.VoutMin, c.VoutMax, 1, 1, 1), c.count);
        for (const Pair& p : c.dropped)
            EXPECT_FALSE(Found(p.first, p.second)) << p.first << ", " << p.second;
    }
}

TEST(SearchCombos, AQuotientEqualToItsBoundPasses)
{
    struct Case {
        const char* name;
        TTolerance tolerance;
        double VoutMin, VoutMax;
        Pair pair;
    };
    // Quotients that are doubles exactly: R1min / R2max of (1.82, 4.99) is 0.357507093394710206979...,
    // R1max / R2min of (2, 2.05) is 0.995319044099532090897...
    const double boundA = 0x1.5b8595ba37e26p+0;
    const double boundB = 0x1.fecd3a977e543p+0;
    const Case kept[] = {
        {"kmin equal", P1, boundA, 1000, {1.82, 4.99}},
        {"kmax equal", P1, 0, boundB, {2, 2.05}},
    };
    for (const Case& c : kept) {
        SCOPED_TRACE(c.name);
        Search(c.tolerance, c.VoutMin, c.VoutMax, 1, 1, 1);
        EXPECT_TRUE(Found(c.pair.first, c.pair.second));
    }
    // One unit further and the same pairs are out.
    const Case dropped[] = {
        {"kmin one unit above", P1, std::nextafter(boundA, 2.0), 1000, {1.82, 4.99}},
        {"kmax one unit below", P1, 0, std::nextafter(boundB, 0.0), {2, 2.05}},
    };
    for (const Case& c : dropped) {
        SCOPED_TRACE(c.name);
        Search(c.tolerance, c.VoutMin, c.VoutMax, 1, 1, 1);
        EXPECT_FALSE(Found(c.pair.first, c.pair.second));
    }
}

TEST(SearchCombos, AReaderSeesOnlyCompleteRecords)
{
    // Poison the table, then read it while the search fills it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (calc::TResistorCombo& r : ComboTable.records)
        r = {nan, nan, nan, nan, nan};
    ComboTable.count.store(0);
    std::atomic<bool> done{false};
    std::uint32_t incomplete = 0;
    std::thread reader([&] {
        std::uint32_t seen = 0;
        while (seen < calc::ComboCapacity && !done.load()) {
            const std::uint32_t count = ComboTable.count.load(std::memory_order_acquire);
            for (; seen < count; ++seen) {
                const calc::TResistorCombo& r = ComboTable.records[seen];
                if (std::isnan(r.R1) || std::isnan(r.R2) || std::isnan(r.Vout) || std::isnan(r.VoutMin)
                    || std::isnan(r.VoutMax))
                    ++incomplete;
            }
        }
    });
    SearchCombos(P1, 0, 1000, 1, 1, 1);
    done.store(true);
    reader.join();
    EXPECT_EQ(incomplete, 0u);
    EXPECT_EQ(ComboTable.count.load(), calc::ComboCapacity);
}

}  // namespace
