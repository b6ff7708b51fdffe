// The output's spreads as random variables: the linearised sigma and band, and the yield counted over Philox samples.
#include "calc/solver/Statistics.h"

#include <thread>
#include <vector>

#include "calc/solver/InputError.h"
#include "calc/solver/Philox.h"
#include "calc/solver/Solver.h"
#include "rtl/Extended.h"

namespace calc {

using rtl::Store;

namespace {

template <std::size_t N>
long double Polynomial(const long double (&c)[N], long double x)
{
    long double sum = c[N - 1];
    for (std::size_t k = N - 1; k-- > 0;)
        sum = sum * x + c[k];
    return sum;
}

}  // namespace

long double Logarithm(long double x)
{
    // x = m 2^e with sqrt(1/2) <= m < sqrt(2); ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    int e = 0;
    long double m = x;
    while (m >= 1.4142135623730950488L) {
        m *= 0.5L;
        ++e;
    }
    while (m < 0.70710678118654752440L) {
        m *= 2;
        --e;
    }
    const long double s = (m - 1) / (m + 1);
    const long double s2 = s * s;
    // 2 (s + s^3/3 + ... + s^25/25): the next term is below 2e-21 of the sum.
    long double sum = 0;
    for (int k = 25; k >= 3; k -= 2)
        sum = (sum + 1.0L / k) * s2;
    return 2 * s * (1 + sum) + e * 0.693147180559945309417232121458L;
}

long double InverseNormal(long double p)
{
    static constexpr long double a[] = {3.3871328727963666080e0L, 1.3314166789178437745e+2L, 1.9715909503065514427e+3L,
                                        1.3731693765509461125e+4L, 4.5921953931549871457e+4L, 6.7265770927008700853e+4L,
                                        3.3430575583588128105e+4L, 2.5090809287301226727e+3L};
    static constexpr long double b[] = {1.0L, 4.2313330701600911252e+1L, 6.8718700749205790830e+2L,
                                        5.3941960214247511077e+3L, 2.1213794301586595867e+4L, 3.9307895800092710610e+4L,
                                        2.8729085735721942674e+4L, 5.2264952788528545610e+3L};
    static constexpr long double c[] = {1.42343711074968357734e0L, 4.63033784615654529590e0L, 5.76949722146069140550e0L,
                                        3.64784832476320460504e0L, 1.27045825245236838258e0L, 2.41780725177450611770e-1L,
                                        2.27238449892691845833e-2L, 7.74545014278341407640e-4L};
    static constexpr long double d[] = {1.0L, 2.05319162663775882187e0L, 1.67638483018380384940e0L,
                                        6.89767334985100004550e-1L, 1.48103976427480074590e-1L, 1.51986665636164571966e-2L,
                                        5.47593808499534494600e-4L, 1.05075007164441684324e-9L};
    static constexpr long double e[] = {6.65790464350110377720e0L, 5.46378491116411436990e0L, 1.78482653991729133580e0L,
                                        2.96560571828504891230e-1L, 2.65321895265761230930e-2L, 1.24266094738807843860e-3L,
                                        2.71155556874348757815e-5L, 2.01033439929228813265e-7L};
    static constexpr long double f[] = {1.0L, 5.99832206555887937690e-1L, 1.36929880922735805310e-1L,
                                        1.48753612908506148525e-2L, 7.86869131145613259100e-4L, 1.84631831751005468180e-5L,
                                        1.42151175831644588870e-7L, 2.04426310338993978564e-15L};
    const long double q = p - 0.5L;
    if (q <= 0.425L && q >= -0.425L) {
        const long double r = 0.180625L - q * q;
        return q * Polynomial(a, r) / Polynomial(b, r);
    }
    long double r = q < 0 ? p : 1 - p;
    r = __builtin_sqrtl(-Logarithm(r));
    long double z;
    if (r <= 5) {
        r -= 1.6L;
        z = Polynomial(c, r) / Polynomial(d, r);
    } else {
        r -= 5;
        z = Polynomial(e, r) / Polynomial(f, r);
    }
    return q < 0 ? -z : z;
}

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
        m_a1 = q.r1.tcrPpm / 1e6L;
        m_a2 = q.r2.tcrPpm / 1e6L;
    }
    const long double k = model.sigmas;
    const long double relativeVref = m_vrefSpread.sigma / m_vref;
    const long double drift = (m_a1 + m_a2) * m_temperature.sigma;
    m_relativeSpread = Store(k * __builtin_sqrtl(m_f1.sigma * m_f1.sigma + m_f2.sigma * m_f2.sigma
                                                 + relativeVref * relativeVref + drift * drift));
    m_ifbSpread = Store(k * m_ifb.sigma);
}

OutputSpreads::Variable OutputSpreads::Make(long double low, long double high) const
{
    Variable v;
    v.mid = (low + high) / 2;
    v.half = (high - low) / 2;
    v.sigma = m_model.distribution == Distribution::Normal ? v.half / m_model.sigmas
                                                           : v.half / 1.73205080756887729353L;
    return v;
}

Band OutputSpreads::BandOf(double vout, double r1Ohm, double r2Ohm) const
{
    // The derivatives of Vout at the nominal point, each times its variable's sigma.
    const long double r1 = r1Ohm;
    const long double x = r1 / r2Ohm;
    const long double v = m_vref;
    const long double byF1 = v * x + m_ifb.mid * r1;  // dVout/df1 = R1 (Vref / R2 + Ifb)
    const long double byF2 = v * x;                   // |dVout/df2| = Vref R1 / R2
    const long double terms[] = {byF1 * m_f1.sigma, byF2 * m_f2.sigma, (1 + x) * m_vrefSpread.sigma, r1 * m_ifb.sigma,
                                 (byF1 * m_a1 + byF2 * m_a2) * m_temperature.sigma};
    long double sum = 0;
    for (long double t : terms)
        sum += t * t;
    const long double sigma = __builtin_sqrtl(sum);
    const long double reach = m_model.sigmas * sigma;
    return {Store(sigma), Store(vout - reach), Store(vout + reach)};
}

long double OutputSpreads::Draw(const Variable& v, std::uint32_t high, std::uint32_t low) const
{
    const long double u = OpenUnit(high, low);
    if (m_model.distribution == Distribution::Normal)
        return v.mid + v.sigma * InverseNormal(u);
    return v.mid + v.half * (2 * u - 1);
}

std::uint64_t OutputSpreads::CountInside(double r1Ohm, double r2Ohm, const Range& wanted, std::uint64_t seed,
                                         std::uint64_t first, std::uint64_t last) const
{
    // Sample i, variable n takes words 2 (n % 2) and 2 (n % 2) + 1 of block n / 2 of counter
    // (i, n / 2): f1, f2 | Vref, Ifb | T. A fixed variable draws nothing, and the others
    // draw the same words whichever are fixed.
    const PhiloxKey key{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    const bool drawResistors = m_f1.half != 0 || m_f2.half != 0;
    const bool drawSources = m_vrefSpread.half != 0 || m_ifb.half != 0;
    const bool drawTemperature = m_drift && m_temperature.half != 0;
    const long double r1 = r1Ohm, r2 = r2Ohm;
    std::uint64_t inside = 0;
    for (std::uint64_t i = first; i < last; ++i) {
        const auto lo = static_cast<std::uint32_t>(i), hi = static_cast<std::uint32_t>(i >> 32);
        long double f1 = m_f1.mid, f2 = m_f2.mid, vref = m_vrefSpread.mid, ifb = m_ifb.mid, t = m_temperature.mid;
        if (drawResistors) {
            const PhiloxWords w = Philox4x32({lo, hi, 0, 0}, key);
            if (m_f1.half != 0)
                f1 = Draw(m_f1, w[0], w[1]);
            if (m_f2.half != 0)
                f2 = Draw(m_f2, w[2], w[3]);
        }
        if (drawSources) {
            const PhiloxWords w = Philox4x32({lo, hi, 1, 0}, key);
            if (m_vrefSpread.half != 0)
                vref = Draw(m_vrefSpread, w[0], w[1]);
            if (m_ifb.half != 0)
                ifb = Draw(m_ifb, w[2], w[3]);
        }
        if (drawTemperature) {
            const PhiloxWords w = Philox4x32({lo, hi, 2, 0}, key);
            t = Draw(m_temperature, w[0], w[1]);
        }
        long double a = r1 * f1, b = r2 * f2;
        if (m_drift) {
            a *= 1 + m_a1 * (t - 25);
            b *= 1 - m_a2 * (t - 25);
        }
        const double vout = static_cast<double>(vref * (1 + a / b) + ifb * a);
        inside += vout >= wanted.min && vout <= wanted.max;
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
    const auto piece = [&](unsigned k) { counts[k] = CountInside(r1Ohm, r2Ohm, wanted, run.seed, bound(k), bound(k + 1)); };
    for (unsigned k = 1; k < threads; ++k)
        workers.emplace_back(piece, k);
    piece(0);
    for (std::thread& worker : workers)
        worker.join();
    std::uint64_t inside = 0;
    for (std::uint64_t count : counts)
        inside += count;
    return Store(static_cast<long double>(inside) * 100 / static_cast<long double>(n));
}

}  // namespace calc
