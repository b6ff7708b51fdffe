// The output's spreads as random variables: the linearised sigma and band, and the yield counted over Philox samples.
#include "calc/solver/Statistics.h"

#include <bit>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "calc/solver/InputError.h"
#include "calc/solver/Philox.h"
#include "calc/solver/Solver.h"
#include "calc/solver/Stop.h"
#include "rtl/Extended.h"

namespace calc {

using rtl::Store;

namespace {

// c[0] + c[1] x + ... + c[7] x^7 in Estrin's order: pairs, then pairs of pairs, a short chain
// of dependent steps where Horner's has seven.
[[gnu::always_inline]] inline double Polynomial(const double (&c)[8], double x)
{
    const double x2 = x * x;
    const double x4 = x2 * x2;
    const double low = (c[0] + c[1] * x) + (c[2] + c[3] * x) * x2;
    const double high = (c[4] + c[5] * x) + (c[6] + c[7] * x) * x2;
    return low + high * x4;
}

}  // namespace

namespace {

[[gnu::always_inline]] inline double Log(double x)
{
    // x = m 2^e with sqrt(1/2) <= m < sqrt(2); ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    // The exponent and significand from the bits (x is a normal double: samples are at least 2^-53).
    const auto bits = std::bit_cast<std::uint64_t>(x);
    int e = static_cast<int>(bits >> 52) - 1022;
    double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFu) | 0x3FE0000000000000u);  // in [1/2, 1)
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    const double s = (m - 1) / (m + 1);
    // 2 s (1 + t/3 + t^2/5 + ... + t^9/19), t = s^2 < 0.0295: the next term is below 3e-17
    // of the sum. In Estrin's order like the quantile's polynomials.
    const double t = s * s, t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
    const double low = (1 + t / 3.0) + (1 / 5.0 + t / 7.0) * t2;
    const double middle = (1 / 9.0 + t / 11.0) + (1 / 13.0 + t / 15.0) * t2;
    const double high = 1 / 17.0 + t / 19.0;
    return 2 * s * (low + middle * t4 + high * t8) + e * 0.693147180559945309417232121458;
}

// Wichura's coefficients (AS 241, PPND16): the centre, then the tails near and far.
constexpr double QuantileA[] = {3.3871328727963666080e0, 1.3314166789178437745e+2, 1.9715909503065514427e+3,
                               1.3731693765509461125e+4, 4.5921953931549871457e+4, 6.7265770927008700853e+4,
                               3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double QuantileB[] = {1.0, 4.2313330701600911252e+1, 6.8718700749205790830e+2,
                               5.3941960214247511077e+3, 2.1213794301586595867e+4, 3.9307895800092710610e+4,
                               2.8729085735721942674e+4, 5.2264952788528545610e+3};
constexpr double QuantileC[] = {1.42343711074968357734e0, 4.63033784615654529590e0, 5.76949722146069140550e0,
                               3.64784832476320460504e0, 1.27045825245236838258e0, 2.41780725177450611770e-1,
                               2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double QuantileD[] = {1.0, 2.05319162663775882187e0, 1.67638483018380384940e0,
                               6.89767334985100004550e-1, 1.48103976427480074590e-1, 1.51986665636164571966e-2,
                               5.47593808499534494600e-4, 1.05075007164441684324e-9};
constexpr double QuantileE[] = {6.65790464350110377720e0, 5.46378491116411436990e0, 1.78482653991729133580e0,
                               2.96560571828504891230e-1, 2.65321895265761230930e-2, 1.24266094738807843860e-3,
                               2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double QuantileF[] = {1.0, 5.99832206555887937690e-1, 1.36929880922735805310e-1,
                               1.48753612908506148525e-2, 7.86869131145613259100e-4, 1.84631831751005468180e-5,
                               1.42151175831644588870e-7, 2.04426310338993978564e-15};

// The quantile's two regions apart: the centre |p - 1/2| <= 0.425 and the tails beyond.
[[gnu::always_inline]] inline bool InCentre(double p)
{
    const double q = p - 0.5;
    return q <= 0.425 && q >= -0.425;
}

[[gnu::always_inline]] inline double QuantileCentre(double p)
{
    const double q = p - 0.5;
    const double r = 0.180625 - q * q;
    return q * Polynomial(QuantileA, r) / Polynomial(QuantileB, r);
}

double QuantileTail(double p)
{
    const double q = p - 0.5;
    double r = std::sqrt(-Log(q < 0 ? p : 1 - p));
    double z;
    if (r <= 5) {
        r -= 1.6;
        z = Polynomial(QuantileC, r) / Polynomial(QuantileD, r);
    } else {
        r -= 5;
        z = Polynomial(QuantileE, r) / Polynomial(QuantileF, r);
    }
    return q < 0 ? -z : z;
}

double Quantile(double p) { return InCentre(p) ? QuantileCentre(p) : QuantileTail(p); }

}  // namespace

double Logarithm(double x) { return Log(x); }

double InverseNormal(double p) { return Quantile(p); }

OutputSpreads::OutputSpreads(const Query& q, const StatModel& model) : m_model(model), m_vref(q.vref)
{
    if (!(model.sigmas > 0))
        throw InputError("the number of sigmas must be above 0");
    m_f1 = Make(q.r1.tolerance.lower, q.r1.tolerance.upper);
    m_f2 = Make(q.r2.tolerance.lower, q.r2.tolerance.upper);
    m_vrefSpread = Make(q.vrefRange.min, q.vrefRange.max);
    m_ifb = Make(q.ifb.min, q.ifb.max);
    m_drift = q.temperature && (q.r1.tcrPpm != 0 || q.r2.tcrPpm != 0);
    if (m_drift) {
        m_temperature = Make(q.temperature->min, q.temperature->max);
        m_a1 = Store(q.r1.tcrPpm / 1e6L);
        m_a2 = Store(q.r2.tcrPpm / 1e6L);
    }
    const long double k = model.sigmas;
    const long double f1 = m_f1.sigma, f2 = m_f2.sigma;
    const long double relativeVref = m_vrefSpread.sigma / m_vref;
    const long double drift = (static_cast<long double>(m_a1) + m_a2) * m_temperature.sigma;
    m_relativeSpread = Store(k * __builtin_sqrtl(f1 * f1 + f2 * f2 + relativeVref * relativeVref + drift * drift));
    m_ifbSpread = Store(k * m_ifb.sigma);

    // Each derivative of Vout at the nominal point times its variable's sigma is affine in
    // x = R1 / R2, p x + q:
    //   f1:   R1 (Vref / R2 + Ifb) s1           p = Vref s1,              q = Ifb R1 s1
    //   f2:   Vref R1 / R2 s2 (its sign drops)  p = Vref s2,              q = 0
    //   Vref: (1 + R1 / R2) sV                  p = sV,                   q = sV
    //   Ifb:  R1 sI                             p = 0,                    q = R1 sI
    //   T:    (dVout/df1 a1 + Vref x a2) sT     p = Vref (a1 + a2) sT,    q = Ifb R1 a1 sT
    // so sigma^2, the sum of their squares, is a quadratic in x: sum p^2 x^2 + 2 sum p q x +
    // sum q^2, where each q but the reference's is a multiple of R1.
    // The derivatives are taken at the nominal point: the typical Ifb, which a preset may give off the range's midpoint.
    m_ifbNominal = calc::TypicalIfb(q);
    const long double v = m_vref, ifb = m_ifbNominal, sV = m_vrefSpread.sigma, sT = m_temperature.sigma;
    const long double p[] = {v * f1, v * f2, sV, 0, v * (static_cast<long double>(m_a1) + m_a2) * sT};
    const long double qPerOhm[] = {ifb * f1, 0, 0, m_ifb.sigma, ifb * m_a1 * sT};
    for (int n = 0; n < 5; ++n) {
        m_fixed.a += p[n] * p[n];
        m_perOhm.b += 2 * p[n] * qPerOhm[n];
        m_perOhm.c += qPerOhm[n] * qPerOhm[n];
    }
    m_fixed.b = 2 * sV * sV;
    m_fixed.c = sV * sV;
    const long double k2 = k * k;
    m_edgeA = Store(k2 * m_fixed.a);
    m_edgeB0 = Store(k2 * m_fixed.b);
    m_edgeB1 = Store(k2 * m_perOhm.b);
    m_edgeC0 = Store(k2 * m_fixed.c);
    m_edgeC2 = Store(k2 * m_perOhm.c);
}

OutputSpreads::Variable OutputSpreads::Make(double low, double high) const
{
    Variable v;
    v.mid = Store((static_cast<long double>(low) + high) / 2);
    v.half = Store((static_cast<long double>(high) - low) / 2);
    v.sigma = Store(m_model.distribution == Distribution::Normal ? v.half / static_cast<long double>(m_model.sigmas)
                                                                 : v.half / 1.73205080756887729353L);
    return v;
}

Band OutputSpreads::BandOf(double vout, double r1Ohm, double r2Ohm) const
{
    return BandAt(vout, RowOf(r1Ohm), static_cast<long double>(r1Ohm) / r2Ohm);
}

Band OutputSpreads::BandAt(double vout, const Row& row, long double ratio) const
{
    const long double reach = Reach(row, ratio);
    return {Store(reach / m_model.sigmas), Store(vout - reach), Store(vout + reach)};  // as the search tests them
}

std::uint64_t OutputSpreads::CountInside(double r1Ohm, double r2Ohm, const Range& wanted, std::uint64_t seed,
                                         std::uint64_t first, std::uint64_t last) const
{
    // Sample i, variable n takes words 2 (n % 2) and 2 (n % 2) + 1 of block n / 2 of counter
    // (i, n / 2): f1, f2 | Vref, Ifb | T. A fixed variable draws nothing, and the others
    // draw the same words whichever are fixed.
    const PhiloxKey key{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    const Variable* variables[] = {&m_f1, &m_f2, &m_vrefSpread, &m_ifb, &m_temperature};
    bool drawn[5];
    for (int n = 0; n < 5; ++n)
        drawn[n] = variables[n]->half != 0 && (n < 4 || m_drift);
    // The samples in batches, each step over the whole batch in a short loop of its own, so
    // that the processor overlaps the samples' independent work. In doubles, each step
    // rounded as IEEE 754 defines it: the same bits on every machine.
    constexpr std::size_t Batch = 64;
    double values[5][Batch];
    std::uint64_t inside = 0;
    for (std::uint64_t start = first; start < last; start += Batch) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(Batch, last - start));
        for (int block = 0; block < 3; ++block) {
            const int n0 = 2 * block, n1 = 2 * block + 1;
            if (!drawn[n0] && !(n1 < 5 && drawn[n1]))
                continue;
            // The uniforms first (a whole batch of blocks, lanes past the end unused), then each
            // variable's draws.
            std::uint32_t words[4][Batch];
            for (std::size_t k = 0; k < Batch; ++k) {
                const std::uint64_t i = start + k;
                words[0][k] = static_cast<std::uint32_t>(i);
                words[1][k] = static_cast<std::uint32_t>(i >> 32);
                words[2][k] = static_cast<std::uint32_t>(block);
                words[3][k] = 0;
            }
            Philox4x32Lanes(words, key);
            for (std::size_t k = 0; k < count; ++k) {
                values[n0][k] = OpenUnit(words[0][k], words[1][k]);
                if (n1 < 5)
                    values[n1][k] = OpenUnit(words[2][k], words[3][k]);
            }
        }
        for (int n = 0; n < 5; ++n) {
            const Variable& v = *variables[n];
            if (!drawn[n]) {
                for (std::size_t k = 0; k < count; ++k)
                    values[n][k] = v.mid;
                continue;
            }
            if (m_model.distribution == Distribution::Normal) {
                // The centre's formula for every sample and a list of those in the tails, which
                // then get theirs: no branch in the long loop, the few tails apart.
                double units[Batch];
                std::size_t tails[Batch];
                std::size_t tailCount = 0;
                for (std::size_t k = 0; k < count; ++k) {
                    const double u = units[k] = values[n][k];
                    tails[tailCount] = k;
                    tailCount += !InCentre(u);
                    values[n][k] = v.mid + v.sigma * QuantileCentre(u);
                }
                for (std::size_t t = 0; t < tailCount; ++t)
                    values[n][tails[t]] = v.mid + v.sigma * QuantileTail(units[tails[t]]);
            } else
                for (std::size_t k = 0; k < count; ++k)
                    values[n][k] = v.mid + v.half * (2 * values[n][k] - 1);
        }
        for (std::size_t k = 0; k < count; ++k) {
            double a = r1Ohm * values[0][k], b = r2Ohm * values[1][k];
            if (m_drift) {
                const double t = values[4][k];
                a *= 1 + m_a1 * (t - 25);
                b *= 1 - m_a2 * (t - 25);
            }
            const double vout = values[2][k] * (1 + a / b) + values[3][k] * a;
            inside += vout >= wanted.min && vout <= wanted.max;
        }
    }
    return inside;
}

double OutputSpreads::YieldPercent(double r1Ohm, double r2Ohm, const Range& wanted, const MonteCarlo& run,
                                   unsigned threads) const
{
    if (run.samples == 0)
        throw InputError("the number of samples must be at least 1");
    const std::uint64_t n = run.samples;
    if (threads < 1)
        threads = 1;
    if (threads > n)
        threads = static_cast<unsigned>(n);
    // Contiguous pieces; each thread's count is a whole number, so the sum is the same in any order.
    std::vector<std::uint64_t> counts(threads, 0);
    std::vector<std::thread> workers;
    const auto bound = [&](unsigned k) {
        return static_cast<std::uint64_t>(static_cast<unsigned __int128>(n) * k / threads);
    };
    // Each piece in steps, between which the caller's thread asks its stop check and the
    // others follow it: a billion samples take minutes.
    constexpr std::uint64_t Step = 1u << 16;
    std::atomic<bool> stopped{false};
    const auto piece = [&](unsigned k) {
        for (std::uint64_t first = bound(k), last = bound(k + 1); first < last; first += std::min(Step, last - first)) {
            if (k == 0 ? StopRequested() : stopped.load(std::memory_order_relaxed)) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            counts[k] += CountInside(r1Ohm, r2Ohm, wanted, run.seed, first, first + std::min(Step, last - first));
        }
    };
    for (unsigned k = 1; k < threads; ++k)
        workers.emplace_back(piece, k);
    piece(0);
    for (std::thread& worker : workers)
        worker.join();
    if (stopped.load(std::memory_order_relaxed))
        throw Stopped();
    std::uint64_t inside = 0;
    for (std::uint64_t count : counts)
        inside += count;
    return Store(static_cast<long double>(inside) * 100 / static_cast<long double>(n));
}

}  // namespace calc
