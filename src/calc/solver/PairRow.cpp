// The figures of a compact row, formed with the solver's own steps so that they match its records.
#include "calc/solver/PairRow.h"

#include <cmath>
#include <limits>

#include "rtl/Extended.h"
#include "rtl/FloatText.h"

namespace calc {

using rtl::Add;
using rtl::Div;
using rtl::Mul;
using rtl::Store;
using rtl::Sub;

Pair ExpandRow(const Query& query, const PairRow& row)
{
    const double r1 = CandidateOhms(query.r1, row.r1);
    const double r2 = CandidateOhms(query.r2, row.r2);
    Pair p{};
    p.r1 = row.r1;
    p.r2 = row.r2;
    p.vout = row.vout;
    p.voutMin = row.voutMin;
    p.voutMax = row.voutMax;
    p.error = Store(Sub(p.vout, query.vout));
    p.current = Store(Div(p.vout, Add(r1, r2)));
    return p;
}

RowFigures FiguresOf(const Query& query, const PairRow& row)
{
    const Pair p = ExpandRow(query, row);
    RowFigures f{};
    f.errorMillivolts = Store(Mul(Sub(p.vout, query.vout), 1000));
    f.errorPercent = query.vout == 0 ? std::numeric_limits<double>::quiet_NaN()
                                     : Store(Div(Mul(Sub(p.vout, query.vout), 100), query.vout));
    f.spanMillivolts = Store(Mul(Sub(p.voutMax, p.voutMin), 1000));
    f.currentMicroamperes = Store(Mul(p.current, 1e6L));
    f.totalOhms = rtl::TextToFloat(TotalText(query, row));
    return f;
}

std::string TotalText(const Query& query, const PairRow& row)
{
    return CandidateSumText(query.r1, row.r1, query.r2, row.r2);
}

std::string ResistanceText(const Resistance& value)
{
    const Decimal thousand{1, 3, false};
    const Decimal million{1, 6, false};
    if (value.ohms >= million)
        return ToText(ScaledByPowerOfTen(value.ohms, -6)) + "M";
    if (value.ohms >= thousand)
        return ToText(ScaledByPowerOfTen(value.ohms, -3)) + "k";
    return ToText(value.ohms);
}

}  // namespace calc
