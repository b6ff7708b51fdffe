// Exact rational numbers of any size: the values that a fit at a bound is settled on.
#pragma once

#include <gmpxx.h>

#include "calc/solver/Decimal.h"

namespace calc {

// p / q in lowest terms, q > 0, of any size (GMP).
using Rational = mpq_class;

// The decimal's exact value.
Rational ToRational(const Decimal& value);

// The double's exact value: every finite double is a rational with a power of two below.
Rational ToRational(double value);

// The double nearest the exact value, ties to the even one; EOverflow beyond the double
// range, a subnormal or 0 below it.
double NearestDouble(const Rational& value);

}  // namespace calc
