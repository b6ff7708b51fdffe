// The forward computation: output voltage of a resistor pair and its worst-case range.
#pragma once

#include "calc/Tolerance.h"

namespace calc {

// Vout = (R1 + R2) * Vsense / R2, in extended precision in that order, rounded once.
// R2 = 0 raises EZeroDivide, or EInvalidOp when (R1 + R2) * Vsense is 0 too; a result
// beyond the double range raises EOverflow.
double ComputeOutputVoltage(double R1, double R2, double Vsense);

struct TOutputRange {
    double VoutMin;
    double VoutMax;
};

// R1min, R1max, R2min, R2max are each R times its class's factor, rounded to double; then
// VoutMin = (R1min / R2max + 1) * VsenseMin and VoutMax = (R1max / R2min + 1) * VsenseMax,
// each in extended precision and rounded once.
TOutputRange ComputeOutputRange(double R1, TTolerance tolR1, double R2, TTolerance tolR2, double VsenseMin,
                                double VsenseMax);

}  // namespace calc
