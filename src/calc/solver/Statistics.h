// The statistics of a pair's output beside its worst case: the linearised standard deviation, the K-sigma band, the Monte Carlo yield.
#pragma once

#include <cstdint>

namespace calc {

struct Query;
struct Range;

// How every spread of a query is distributed over its range.
enum class Distribution : std::uint8_t {
    Normal,   // centred on the range's midpoint, the range spanning +-K sigma: sigma = half-width / K
    Uniform,  // flat over the range: sigma = half-width / sqrt(3)
};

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
    double TypicalIfb() const { return m_ifb.mid; }

private:
    // One variable: its midpoint, half-width and sigma; width 0 means it is fixed.
    struct Variable {
        long double mid = 0;
        long double half = 0;
        long double sigma = 0;
    };
    Variable Make(long double low, long double high) const;
    long double Draw(const Variable& v, std::uint32_t high, std::uint32_t low) const;

    StatModel m_model;
    long double m_vref;  // nominal
    Variable m_f1, m_f2, m_vrefSpread, m_ifb, m_temperature;
    long double m_a1 = 0, m_a2 = 0;  // per kelvin
    bool m_drift = false;
    double m_relativeSpread = 0;
    double m_ifbSpread = 0;
};

// The standard normal quantile Phi^-1(p) for 0 < p < 1, to about 1e-16 (Wichura's AS 241),
// with only + - * / and square roots in extended precision, so that every machine and
// every build gives the same bits.
long double InverseNormal(long double p);

// The natural logarithm of x > 0 with the same four operations, to about 1e-19.
long double Logarithm(long double x);

}  // namespace calc
