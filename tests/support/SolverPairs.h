// The pairs of a solver query collected in the order the search hands them over, and queries whose numbers are exact decimals.
#pragma once

#include <vector>

#include "calc/solver/Solver.h"

namespace dividra_test {

// Numbers of a query as the command line reads its texts: beside each double the exact
// decimal it stands for ("0.8" is 0.8, not the double nearest it).
inline calc::Rational Exactly(const char* decimal) { return calc::ToRational(calc::ParseDecimal(decimal)); }
inline calc::Range Between(const char* min, const char* max)
{
    return calc::DecimalRange(calc::ParseDecimal(min), calc::ParseDecimal(max));
}
inline calc::Range Spread(const char* nominal, const char* percent)
{
    return calc::PercentRange(calc::ParseDecimal(nominal), calc::ParseDecimal(percent));
}
// The reference and the wanted output as --vref and --vout give them, and the voltages as
// CSV and JSON write them.
inline void AsCsvOrJson(calc::Query& query, const char* vref, const char* vout)
{
    query.vref = calc::NearestDouble(calc::ParseDecimal(vref));
    query.vrefExact = Exactly(vref);
    query.vout = calc::NearestDouble(calc::ParseDecimal(vout));
    query.voutExact = Exactly(vout);
    query.voltages = calc::Voltages::Nearest;
}

inline std::vector<calc::Pair> InOrder(const calc::Query& query)
{
    std::vector<calc::Pair> pairs;
    calc::SolveInOrder(query, [&](const calc::Pair& pair) { pairs.push_back(pair); });
    return pairs;
}

}  // namespace dividra_test
