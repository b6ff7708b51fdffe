// The forward computation, each formula carried in extended precision and rounded when stored.
#include "calc/Divider.h"

#include "calc/RatioBounds.h"
#include "rtl/Extended.h"

namespace calc {

using rtl::Add;
using rtl::Div;
using rtl::Mul;
using rtl::Store;

double ComputeOutputVoltage(double R1, double R2, double Vsense)
{
    // The multiplication comes before the division.
    return Store(Div(Mul(Add(R1, R2), Vsense), R2));
}

TOutputRange ComputeOutputRange(double R1, TTolerance tolR1, double R2, TTolerance tolR2, double VsenseMin,
                                double VsenseMax)
{
    const double R1min = Scaled(R1, LowerFactor(tolR1));
    const double R1max = Scaled(R1, UpperFactor(tolR1));
    const double R2min = Scaled(R2, LowerFactor(tolR2));
    const double R2max = Scaled(R2, UpperFactor(tolR2));
    // Each end takes its worst case: the output rises with R1 and the reference and falls with R2.
    TOutputRange range;
    range.VoutMin = OutputAtRatio(Div(R1min, R2max), VsenseMin);
    range.VoutMax = OutputAtRatio(Div(R1max, R2min), VsenseMax);
    return range;
}

}  // namespace calc
