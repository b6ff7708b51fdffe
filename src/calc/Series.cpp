// The two tables of standard values, formed from the series' mantissas: each entry is the double nearest its decimal value.
#include "calc/Series.h"

#include <cstddef>

#include "calc/SeriesDigits.h"

namespace calc {

namespace {

template <std::size_t N>
struct Table {
    double values[N];
};

// The decades 1 to 10 and 10 to 100 of a series. Each entry is one IEEE division of two
// exact integers, mantissa / 10^k, so it is the double nearest the decimal: 10.7 is the
// double nearest 10.7, one unit in the last place below 1.07 * 10.
template <std::size_t N>
constexpr Table<N> TwoDecades(const series::Mantissas& series)
{
    Table<N> table{};
    const double first = series.digits == 3 ? 100.0 : 10.0;
    const std::size_t count = series.values.size();
    for (std::size_t i = 0; i < count; ++i) {
        table.values[i] = series.values[i] / first;
        table.values[count + i] = series.values[i] / (first / 10);
    }
    return table;
}

constexpr Table<48> Table5 = TwoDecades<48>(series::SeriesE24);
constexpr Table<228> Table1 = TwoDecades<228>(series::SeriesE96E24);

}  // namespace

const double (&StandardSeries5)[48] = Table5.values;
const double (&StandardSeries1)[228] = Table1.values;

TSeries SeriesFor(TTolerance tolerance)
{
    if (tolerance == TTolerance::Percent1)
        return StandardSeries1;
    return StandardSeries5;
}

}  // namespace calc
