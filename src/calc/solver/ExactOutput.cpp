// The exact output of a divider: the exact numbers of a query, the corners as exact rationals, and the nearest double of an estimate.
#include "calc/solver/ExactOutput.h"

#include <algorithm>
#include <cmath>

#include "calc/solver/InputError.h"
#include "calc/solver/Solver.h"

namespace calc {

Rational ExactOf(double value, const std::optional<Rational>& exact) { return exact ? *exact : ToRational(value); }

Rational ExactMin(const Range& range) { return ExactOf(range.min, range.exactMin); }

Rational ExactMax(const Range& range) { return ExactOf(range.max, range.exactMax); }

Rational ExactOhms(const Resistance& value) { return ToRational(value.ohms); }

Rational ExactOhms(const LegParts& leg)
{
    const Rational a = ExactOhms(leg.a);
    if (leg.join == Join::Single)
        return a;
    const Rational b = ExactOhms(leg.b);
    return leg.join == Join::Series ? Rational(a + b) : Rational(a * b / (a + b));
}

ExactFactors ExactToleranceFactors(const Factors& f)
{
    // Without a percent the doubles themselves.
    if (!f.percent)
        return {ToRational(f.lower), ToRational(f.upper)};
    const Rational fraction = ToRational(*f.percent) / 100;
    return {Rational(1 - fraction), Rational(1 + fraction)};
}

namespace {

Rational Drift(const Query& q, const ResistorChoice& choice)
{
    const Rational tcr = ExactOf(choice.tcrPpm, choice.tcrExact);
    if (!q.temperature || sgn(tcr) == 0)
        return 0;
    const Rational fromMin = abs(ExactMin(*q.temperature) - 25);
    const Rational fromMax = abs(ExactMax(*q.temperature) - 25);
    return Rational(tcr * std::max(fromMin, fromMax) / 1000000);
}

}  // namespace

ExactFactors ExactFactorsOf(const Query& spreads, const ResistorChoice& choice)
{
    const ExactFactors tolerance = ExactToleranceFactors(choice.tolerance);
    const Rational drift = Drift(spreads, choice);
    return {Rational(tolerance.low * (1 - drift)), Rational(tolerance.high * (1 + drift))};
}

bool AboveAbsoluteZero(const Range& temperature) { return ExactMin(temperature) >= Rational(-27315, 100); }

bool LowestAboveZero(const Query& spreads, const ResistorChoice& choice)
{
    // Without drift the lowest factor is the tolerance's 1 - p/100, above 0 for any percent below 100.
    const bool drift = spreads.temperature && (choice.tcrPpm != 0 || (choice.tcrExact && sgn(*choice.tcrExact) != 0));
    if (!drift && (choice.tolerance.percent || choice.tolerance.lower > 0))
        return true;
    return sgn(ExactFactorsOf(spreads, choice).low) > 0;
}

void CheckSpreads(const Query& spreads)
{
    if (spreads.temperature && !AboveAbsoluteZero(*spreads.temperature))
        throw InputError("the temperature range reaches below -273.15");
    if (!LowestAboveZero(spreads, spreads.r1))
        throw InputError("R1's lowest value is not above 0");
    if (!LowestAboveZero(spreads, spreads.r2))
        throw InputError("R2's lowest value is not above 0");
}

ExactOutput::ExactOutput(const Query& q)
    : m_f1(ExactFactorsOf(q, q.r1)), m_f2(ExactFactorsOf(q, q.r2)), m_vref(ExactOf(q.vref, q.vrefExact)),
      m_vrefMin(ExactMin(q.vrefRange)), m_vrefMax(ExactMax(q.vrefRange)), m_ifbMin(ExactMin(q.ifb)),
      m_ifbMax(ExactMax(q.ifb)), m_ifbTypical((m_ifbMin + m_ifbMax) / 2), m_vout(ExactOf(q.vout, q.voutExact))
{
    if (sgn(m_vrefMin) <= 0)
        throw InputError("the reference must be above 0");
    CheckSpreads(q);
}

Rational ExactOutput::Corner(const Rational& r1, const Rational& r2, const Rational& vref, const Rational& ifb) const
{
    return Rational(vref * (1 + r1 / r2) + ifb * r1);
}

Rational ExactOutput::Nominal(const Rational& r1, const Rational& r2) const
{
    return Corner(r1, r2, m_vref, m_ifbTypical);
}

Rational ExactOutput::Lowest(const Rational& r1, const Rational& r2) const
{
    const Rational r2High(r2 * m_f2.high);
    Rational atLow = Corner(Rational(r1 * m_f1.low), r2High, m_vrefMin, m_ifbMin);
    Rational atHigh = Corner(Rational(r1 * m_f1.high), r2High, m_vrefMin, m_ifbMin);
    return atLow < atHigh ? atLow : atHigh;
}

Rational ExactOutput::Highest(const Rational& r1, const Rational& r2) const
{
    const Rational r2Low(r2 * m_f2.low);
    Rational atLow = Corner(Rational(r1 * m_f1.low), r2Low, m_vrefMax, m_ifbMax);
    Rational atHigh = Corner(Rational(r1 * m_f1.high), r2Low, m_vrefMax, m_ifbMax);
    return atLow > atHigh ? atLow : atHigh;
}

namespace {

struct RatioBoundEstimate {
    rtl::Extended k;      // bound / vref - 1
    rtl::Extended error;  // e
};
RatioBoundEstimate EstimateRatioBound(double bound, double vref)
{
    const rtl::Extended ratio = rtl::Div(bound, vref);
    return {ratio - 1, Slack * (fabsl(ratio) + 1)};
}

}  // namespace

RatioThresholds AtLeast(double bound, double vref)
{
    if (std::isinf(bound))  // an open end: every ratio passes (or none, above +infinity)
        return {bound, bound};
    const RatioBoundEstimate b = EstimateRatioBound(bound, vref);
    return {(b.k + b.error) / (1 - Slack), (b.k - b.error) * (1 - Slack)};
}

RatioThresholds AtMost(double bound, double vref)
{
    if (std::isinf(bound))
        return {bound, bound};
    const RatioBoundEstimate b = EstimateRatioBound(bound, vref);
    return {(b.k - b.error) * (1 - Slack), (b.k + b.error) / (1 - Slack)};
}

std::optional<double> NearestOf(const Estimate& x)
{
    const double nearest = rtl::Store(x.value);
    const rtl::Extended below = (static_cast<rtl::Extended>(nearest) + std::nextafter(nearest, -INFINITY)) / 2;
    const rtl::Extended above = (static_cast<rtl::Extended>(nearest) + std::nextafter(nearest, INFINITY)) / 2;
    if (x.value - x.error > below && x.value + x.error < above)
        return nearest;
    return std::nullopt;
}

}  // namespace calc
