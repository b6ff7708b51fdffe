// The window's ratio arithmetic: a resistor's value under its tolerance, the ratio bounds of a wanted range, the output at a ratio.
#pragma once

#include "rtl/Extended.h"

namespace calc {

// R times a tolerance factor, formed in extended and rounded once.
inline double Scaled(double r, double factor) { return rtl::Store(rtl::Mul(r, factor)); }

// The bound on R1 / R2 that a wanted output bound sets: vout / vsense - 1, formed in
// extended and rounded once (kmin from the lower bounds, kmax from the upper ones).
inline double RatioBound(double vout, double vsense) { return rtl::Store(rtl::Sub(rtl::Div(vout, vsense), 1)); }

// The output at a divider ratio R1 / R2 kept in extended: (ratio + 1) * vsense, rounded once.
inline double OutputAtRatio(rtl::Extended ratio, double vsense)
{
    return rtl::Store(rtl::Mul(rtl::Add(ratio, 1), vsense));
}

}  // namespace calc
