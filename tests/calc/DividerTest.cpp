// The forward computation: nominal output, worst-case range for every tolerance pairing, and its errors.
#include "calc/calc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <limits>
#include <string>

#include "Outcome.h"

namespace {

using calc::ComputeOutputRange;
using calc::ComputeOutputVoltage;
using calc::FormatFixed4;
using calc::TTolerance;
using dividra_test::InvalidOp;
using dividra_test::Overflow;
using dividra_test::RaisedBy;
using dividra_test::ZeroDivide;

constexpr TTolerance P5 = TTolerance::Percent5;
constexpr TTolerance P1 = TTolerance::Percent1;

std::string Name(double R1, double R2, double Vsense)
{
    char text[96];
    std::snprintf(text, sizeof text, "R1 %.17g, R2 %.17g, Vsense %.17g", R1, R2, Vsense);
    return text;
}

TEST(ComputeOutputVoltage, Values)
{
    struct Case {
        double R1, R2, Vsense, Vout;
    };
    const Case cases[] = {
        {3000, 1000, 1.25, 5},
        {3, 1, 1.25, 5},
        {0, 1000, 1.25, 1.25},
        {1, 1, 1, 2},
        // Multiplying before dividing: (R1 / R2 + 1) * Vsense, or a division first, ends one unit lower.
        {29400, 9100, 0.8, 0x1.b13b13b13b13cp+1},
        // The sum and the product exceed the double range only in between.
        {1e308, 1e308, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.R1, c.R2, c.Vsense));
        double got = std::numeric_limits<double>::quiet_NaN();
        EXPECT_EQ(RaisedBy([&] { got = ComputeOutputVoltage(c.R1, c.R2, c.Vsense); }), "");
        EXPECT_EQ(got, c.Vout);
    }
    EXPECT_EQ(FormatFixed4(ComputeOutputVoltage(3000, 1000, 1.25)), "5.0000");
}

TEST(ComputeOutputVoltage, Errors)
{
    struct Case {
        double R1, R2, Vsense;
        std::string error;
    };
    const Case cases[] = {
        {1000, 0, 1.25, ZeroDivide},
        {0, 0, 1.25, InvalidOp},
        {1000, 0, 0, InvalidOp},  // the dividend (R1 + R2) * Vsense is 0 too
        {1e308, 1e-10, 1, Overflow},
        {DBL_MAX, 1, 2, Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.R1, c.R2, c.Vsense));
        EXPECT_EQ(RaisedBy([&] { ComputeOutputVoltage(c.R1, c.R2, c.Vsense); }), c.error);
    }
}

TEST(ComputeOutputRange, FourTolerancePairings)
{
    struct Case {
        TTolerance tolR1, tolR2;
        const char* VoutMin;
        const char* VoutMax;
    };
    const Case cases[] = {
        {P5, P5, "4.4571", "5.6105"},
        {P1, P1, "4.7287", "5.2788"},
        {P5, P1, "4.5861", "5.4364"},
        {P1, P5, "4.5943", "5.4463"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("R1 ") + (c.tolR1 == P5 ? "5%" : "1%") + ", R2 " + (c.tolR2 == P5 ? "5%" : "1%"));
        const calc::TOutputRange range = ComputeOutputRange(3000, c.tolR1, 1000, c.tolR2, 1.2, 1.3);
        EXPECT_EQ(FormatFixed4(range.VoutMin), c.VoutMin);
        EXPECT_EQ(FormatFixed4(range.VoutMax), c.VoutMax);
    }
}

TEST(ComputeOutputRange, Values)
{
    struct Case {
        double R1;
        TTolerance tolR1;
        double R2;
        TTolerance tolR2;
        double VsenseMin, VsenseMax, VoutMin, VoutMax;
    };
    const Case cases[] = {
        {0, P5, 1000, P5, 1.2, 1.3, 1.2, 1.3},  // no R1: the reference range itself
        {0, P1, 47, P5, 0.6, 0.9, 0.6, 0.9},
        // The quotient stays extended through the + 1 and the product; for VoutMin double steps end one unit lower.
        {1000, P5, 1100, P5, 1.2, 1.3, 0x1.17f00aa392f36p+1, 0x1.4d989ebe97653p+1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.R1, c.R2, c.VsenseMin));
        const calc::TOutputRange range = ComputeOutputRange(c.R1, c.tolR1, c.R2, c.tolR2, c.VsenseMin, c.VsenseMax);
        EXPECT_EQ(range.VoutMin, c.VoutMin);
        EXPECT_EQ(range.VoutMax, c.VoutMax);
    }
    const calc::TOutputRange unit = ComputeOutputRange(1, P5, 1, P5, 1, 1);
    EXPECT_EQ(FormatFixed4(ComputeOutputVoltage(1, 1, 1)), "2.0000");
    EXPECT_EQ(FormatFixed4(unit.VoutMin), "1.9048");
    EXPECT_EQ(FormatFixed4(unit.VoutMax), "2.1053");
}

TEST(ComputeOutputRange, Errors)
{
    struct Case {
        double R1, R2, VsenseMin, VsenseMax;
        std::string error;
    };
    const Case cases[] = {
        {1000, 0, 1.2, 1.3, ZeroDivide},
        {0, 0, 1.2, 1.3, InvalidOp},
        {DBL_MAX, 1000, 1.2, 1.3, Overflow},  // R1max = DBL_MAX * 1.05 does not fit when stored
        {1e308, 1e-300, 1.2, 1.3, Overflow},
        {3000, 1000, 1.2, DBL_MAX, Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.R1, c.R2, c.VsenseMin));
        EXPECT_EQ(RaisedBy([&] { ComputeOutputRange(c.R1, P5, c.R2, P5, c.VsenseMin, c.VsenseMax); }), c.error);
    }
}

}  // namespace
