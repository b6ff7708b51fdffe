// Exact rational numbers: from decimals and doubles, and back to the nearest double.
#include "calc/solver/Rational.h"

#include <cfloat>
#include <cmath>

#include "rtl/Exceptions.h"

namespace calc {

Rational ToRational(const Decimal& value)
{
    mpz_class digits;
    mpz_import(digits.get_mpz_t(), 1, 1, sizeof value.digits, 0, 0, &value.digits);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(static_cast<long>(value.exponent))));
    Rational r = value.exponent >= 0 ? Rational(digits * power) : Rational(digits, power);
    r.canonicalize();
    return value.negative ? Rational(-r) : r;
}

Rational ToRational(double value)
{
    return Rational(value);  // exact: GMP takes every bit of the double
}

double NearestDouble(const Rational& value)
{
    if (sgn(value) == 0)
        return 0.0;
    const mpz_class numerator = abs(value.get_num());
    const mpz_class& denominator = value.get_den();
    // q = floor(|value| / 2^k) with 2^52 <= q < 2^53, or k = -1074 (the subnormals' unit)
    // when |value| lies below the normal range; then q is rounded on the remainder.
    long k = static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 2))
        - static_cast<long>(mpz_sizeinbase(denominator.get_mpz_t(), 2)) - 53;
    mpz_class q, remainder, divisor;
    const auto divide = [&] {
        mpz_class dividend = numerator;
        divisor = denominator;
        if (k >= 0)
            divisor <<= static_cast<mp_bitcnt_t>(k);
        else
            dividend <<= static_cast<mp_bitcnt_t>(-k);
        mpz_fdiv_qr(q.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(), divisor.get_mpz_t());
    };
    if (k < -1074)
        k = -1074;
    divide();
    if (mpz_sizeinbase(q.get_mpz_t(), 2) > 53) {
        ++k;
        divide();
    }
    const int half = cmp(remainder * 2, divisor);
    if (half > 0 || (half == 0 && mpz_odd_p(q.get_mpz_t())))
        ++q;
    // q <= 2^53 is exact as a double, and so is the scaling unless it overflows.
    if (k > DBL_MAX_EXP)
        rtl::RaiseOverflow();
    const double magnitude = std::ldexp(q.get_d(), static_cast<int>(k));
    if (!std::isfinite(magnitude))
        rtl::RaiseOverflow();
    return sgn(value) < 0 ? -magnitude : magnitude;
}

}  // namespace calc
