// The pair search over a standard series, writing into the program-wide result table.
#include "calc/Search.h"

#include <cstddef>

#include "calc/RatioBounds.h"
#include "calc/Series.h"
#include "rtl/Extended.h"

namespace calc {

TComboTable ComboTable;

namespace {

constexpr std::size_t MaxSeriesLength = 228;

}  // namespace

void SearchCombos(TTolerance tolerance, double VoutMin, double VoutMax, double Vsense, double VsenseMin,
                  double VsenseMax)
{
    using rtl::Add;
    using rtl::Div;
    using rtl::Extended;
    using rtl::Mul;
    using rtl::Store;

    const double kmax = RatioBound(VoutMax, VsenseMax);
    const double kmin = RatioBound(VoutMin, VsenseMin);

    const TSeries series = SeriesFor(tolerance);
    const double lower = LowerFactor(tolerance);
    const double upper = UpperFactor(tolerance);

    // R1 and R2 walk the same series with the same factors, so each value's scaled
    // bounds are formed once, on the stack.
    double scaledMin[MaxSeriesLength];
    double scaledMax[MaxSeriesLength];
    for (std::size_t j = 0; j < series.size(); ++j) {
        scaledMin[j] = Scaled(series[j], lower);
        scaledMax[j] = Scaled(series[j], upper);
    }

    std::uint32_t count = ComboTable.count.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double R1 = series[i];
        const double R1min = scaledMin[i];
        const double R1max = scaledMax[i];
        for (std::size_t j = 0; j < series.size(); ++j) {
            // The quotients stay in extended precision for the tests and for the range.
            const Extended lowRatio = Div(R1min, scaledMax[j]);
            if (lowRatio < kmin)
                continue;
            const Extended highRatio = Div(R1max, scaledMin[j]);
            if (highRatio > kmax)
                continue;
            // Only a caller that left an old count in place could reach the end of the table.
            if (count >= ComboCapacity) [[unlikely]]
                return;
            const double R2 = series[j];
            TResistorCombo& record = ComboTable.records[count];
            record.R1 = R1;
            record.R2 = R2;
            record.Vout = Store(Mul(Add(Div(R1, R2), 1), Vsense));
            record.VoutMin = OutputAtRatio(lowRatio, VsenseMin);
            record.VoutMax = OutputAtRatio(highRatio, VsenseMax);
            ComboTable.count.store(++count, std::memory_order_release);
        }
    }
}

}  // namespace calc
