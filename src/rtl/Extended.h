// Extended-precision arithmetic (x87, 64-bit significand) that raises where a result would be inf or NaN.
#pragma once

#include <cmath>
#include <limits>

#include "rtl/Exceptions.h"

namespace rtl {

// Intermediates of a formula are carried in this type and rounded to double once, by Store.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the arithmetic needs the x87 extended format (64-bit significand)");

// Division by zero: 0/0 (or NaN/0) is an invalid operation, anything else a zero divide.
[[noreturn]] inline void RaiseDivisionFault(Extended dividend)
{
    if (dividend == 0 || dividend != dividend)
        RaiseInvalidOp();
    RaiseZeroDivide();
}

// A NaN can only come from an invalid operation (inf - inf, 0 * inf, inf / inf).
inline Extended CheckInvalid(Extended r)
{
    if (r != r) [[unlikely]]
        RaiseInvalidOp();
    return r;
}

inline Extended Add(Extended a, Extended b) { return CheckInvalid(a + b); }
inline Extended Sub(Extended a, Extended b) { return CheckInvalid(a - b); }
inline Extended Mul(Extended a, Extended b) { return CheckInvalid(a * b); }

inline Extended Div(Extended a, Extended b)
{
    if (b == 0) [[unlikely]]
        RaiseDivisionFault(a);
    return CheckInvalid(a / b);
}

[[noreturn]] inline void RaiseStoreFault(Extended value)
{
    if (value != value)
        RaiseInvalidOp();
    RaiseOverflow();
}

// Rounds to the nearest double; a value beyond the double range is an overflow.
// Underflow to a subnormal or to zero is silent.
inline double Store(Extended value)
{
    const double d = static_cast<double>(value);
    if (!std::isfinite(d)) [[unlikely]]
        RaiseStoreFault(value);
    return d;
}

}  // namespace rtl
