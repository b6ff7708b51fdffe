// The pairs of a solver query collected in the order the search hands them over.
#pragma once

#include <vector>

#include "calc/solver/Solver.h"

namespace dividra_test {

inline std::vector<calc::Pair> InOrder(const calc::Query& query)
{
    std::vector<calc::Pair> pairs;
    calc::SolveInOrder(query, [&](const calc::Pair& pair) { pairs.push_back(pair); });
    return pairs;
}

}  // namespace dividra_test
