// The statistics of a pair's output beside its worst case: the linearised standard deviation, the K-sigma band, the Monte Carlo yield.
#pragma once

#include <cstdint>

#include "rtl/Choices.h"
#include "rtl/Extended.h"

namespace calc {

struct Query;
struct Range;

// How every spread of a query is distributed over its range.
enum class Distribution : std::uint8_t {
    Normal,   // centred on the range's midpoint, the range spanning +-K sigma: sigma = half-width / K
    Uniform,  // flat over the range: sigma = half-width / sqrt(3)
};
inline constexpr rtl::Choice<Distribution> Distributions[] = {{Distribution::Normal, "normal"},
                                                              {Distribution::Uniform, "uniform"}};

struct StatModel {
    Distribution distribution = Distribution::Normal;
    double sigmas = 3;  // K, above 0: the normal range's width in sigmas each side, and the band's
};

struct MonteCarlo {
    std::uint64_t samples = 100000;  // at least 1
    std::uint64_t seed = 0;
};

// The output's linearised standard deviation and the band nominal +- K sigma.
struct Band {
    double sigma = 0;
    double min = 0;
    double max = 0;
};

// A query's spreads as random variables, made ready once for many pairs.
//
// The spreads and how each enters (R1, R2 in ohms at their nominal values):
//   R1 = R1nom f1 (1 + a1 (T - 25)),  R2 = R2nom f2 (1 - a2 (T - 25)),
//   Vout = Vref (1 + R1 / R2) + Ifb R1,
// with f1 and f2 the tolerance factors over [lower, upper], Vref over its range, Ifb over
// its range and T over the temperature range, all independent. The temperature is one
// variable that both resistors share, as they sit on the same board; a1 and a2 are the
// coefficients' magnitudes with opposite signs, R1 rising and R2 falling as it warms,
// the signs under which the drift of the ratio is largest and under which the worst case
// takes it. Without --tcr (or without a temperature range) T does not enter.
//
// Each variable is distributed over its own range (the model's distribution); its mean is
// the range's midpoint. The linearised sigma takes the derivatives at the nominal point
// (f = 1, the nominal reference, the typical Ifb, T = 25), so it is the spread of the
// output about the pair's nominal value, and the band is centred on that value.
class OutputSpreads {
public:
    OutputSpreads(const Query& spreads, const StatModel& model);

    // Sigma and the band around vout, the pair's nominal output.
    Band BandOf(double vout, double r1Ohm, double r2Ohm) const;

    // The same in two steps for the many pairs of one R1: sigma^2 as a quadratic in the ratio
    // x = R1 / R2, (a x + b) x + c, made once for the R1, then the band at one ratio.
    struct Row {
        long double a = 0, b = 0, c = 0;
    };
    Row RowOf(double r1Ohm) const
    {
        const long double r1 = r1Ohm;
        return {m_fixed.a, m_fixed.b + m_perOhm.b * r1, m_fixed.c + m_perOhm.c * r1 * r1};
    }
    Band BandAt(double vout, const Row& row, long double ratio) const;
    // K sigma alone, as BandAt forms it: the band is Store(vout -+ Reach).
    long double Reach(const Row& row, long double ratio) const
    {
        const long double square = (row.a * ratio + row.b) * ratio + row.c;
        return square > 0 ? m_model.sigmas * __builtin_sqrtl(square) : 0;  // rounding may leave a tiny negative
    }

    // Whether the band's end of a pair of one R1 clears a bound, told without a division or a
    // square root where that is clear, for the search's many probes. Multiplied by R2 the low
    // end's test Vnom - K sigma >= min reads N >= K sqrt(Q), N = Vref (R1 + R2) + Ifb R1 R2 -
    // min R2 and Q = sigma^2 R2^2 = a R1^2 + b R1 R2 + c R2^2, both without a division; the high
    // end's alike with N = max R2 - Vref (R1 + R2) - Ifb R1 R2. Decide gives +1 where
    // K^2 Q < (N - m)^2 with N - m > 0, -1 where K^2 Q > (N + m)^2 or N + m < 0, and 0 in
    // between, where BandAt must be asked. The margin m, 1e-13 of the terms' magnitudes, holds
    // what separates this from BandAt's rounded end: the nominal output rounded to a double
    // (half a unit in its last place), the ratio of the ohm values against that of the kilohm
    // values the search divides, the end rounded to a double against the bound (half a unit of
    // the bound), and this test's own few roundings in doubles (each 1.1e-16 of its operands).
    struct EdgeTest {
        double nFixed = 0, nPerOhm = 0;  // N = nFixed + nPerOhm R2
        double mFixed = 0, mPerOhm = 0;  // m = mFixed + mPerOhm R2
        double q0 = 0, q1 = 0, q2 = 0;   // K^2 Q = q0 + (q1 + q2 R2) R2
        int Decide(double r2) const
        {
            const double n = nFixed + nPerOhm * r2, m = mFixed + mPerOhm * r2;
            const double reach2 = q0 + (q1 + q2 * r2) * r2;
            const double inner = n - m, outer = n + m;
            if (inner > 0 && reach2 < inner * inner)
                return 1;
            if (outer < 0 || reach2 > outer * outer)
                return -1;
            return 0;
        }
    };
    // low: the band's min against bound as a minimum; else its max against bound as a maximum.
    // In doubles throughout: the margin covers their roundings.
    EdgeTest EdgeOf(double r1, double bound, bool low) const
    {
        const double sign = low ? 1 : -1, vr1 = m_vref * r1, ifbR1 = m_ifbNominal * r1;
        constexpr double margin = 1e-13;
        return {sign * vr1,
                sign * (m_vref + ifbR1 - bound),
                margin * vr1,
                margin * (m_vref + (ifbR1 < 0 ? -ifbR1 : ifbR1) + (bound < 0 ? -bound : bound)),
                m_edgeA * r1 * r1,
                (m_edgeB0 + m_edgeB1 * r1) * r1,
                m_edgeC0 + m_edgeC2 * r1 * r1};
    }

    // The samples first <= i < last whose output lies in the wanted range (both ends included).
    // Sample i draws its variables from (seed, i) alone, so any split of the samples into
    // pieces counts the same in all.
    std::uint64_t CountInside(double r1Ohm, double r2Ohm, const Range& wanted, std::uint64_t seed,
                              std::uint64_t first, std::uint64_t last) const;

    // The share of the samples in the wanted range in percent, the samples counted on `threads`
    // threads (1: the caller's alone); the figure does not depend on the thread count.
    double YieldPercent(double r1Ohm, double r2Ohm, const Range& wanted, const MonteCarlo& run,
                        unsigned threads) const;

    // K * sqrt(sum of (sigma_i / mean_i)^2) over the spreads that scale the ratio R1 / R2 and
    // the reference: the tolerances, the drift over the temperature's sigma and the
    // reference's relative sigma. Below 1 the band's ends rise with R1 / R2 (see Solver.cpp).
    double RelativeSpread() const { return m_relativeSpread; }
    // K times Ifb's sigma, in amperes, and the typical Ifb.
    double IfbSpread() const { return m_ifbSpread; }
    double TypicalIfb() const { return m_ifbNominal; }

private:
    // One variable: its midpoint, half-width and sigma; width 0 means it is fixed.
    struct Variable {
        double mid = 0;
        double half = 0;
        double sigma = 0;
    };
    Variable Make(double low, double high) const;

    StatModel m_model;
    double m_vref;  // nominal
    Variable m_f1, m_f2, m_vrefSpread, m_ifb, m_temperature;
    double m_a1 = 0, m_a2 = 0;  // per kelvin
    bool m_drift = false;
    double m_ifbNominal = 0;  // the typical Ifb, as the nominal output takes it
    double m_edgeA = 0, m_edgeB0 = 0, m_edgeB1 = 0, m_edgeC0 = 0, m_edgeC2 = 0;  // K^2 times RowOf's parts
    Row m_fixed;   // the coefficients' parts without R1
    Row m_perOhm;  // b per ohm of R1, c per ohm squared
    double m_relativeSpread = 0;
    double m_ifbSpread = 0;
};

// The standard normal quantile Phi^-1(p) for 0 < p < 1, to about 1e-15 (Wichura's AS 241),
// with only + - * /, square roots and exact scaling by powers of 2, each rounded to double
// as IEEE 754 defines it (the build contracts no multiply-add), so that every machine gives
// the same bits.
double InverseNormal(double p);

// The natural logarithm of a normal double x > 0 (not below 2^-1022) with the same
// operations, to about 1e-16.
double Logarithm(double x);

}  // namespace calc
