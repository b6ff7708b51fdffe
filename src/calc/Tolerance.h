// The tolerance class of a resistor and its lower and upper factors.
#pragma once

#include <cstdint>

namespace calc {

// The index is the choice of the tolerance lists: 0 is 5%, 1 is 1%.
enum class TTolerance : std::uint8_t { Percent5 = 0, Percent1 = 1 };

// The doubles nearest 0.95 / 0.99.
constexpr double LowerFactor(TTolerance tolerance)
{
    return tolerance == TTolerance::Percent1 ? 0.99 : 0.95;
}

// The doubles nearest 1.05 / 1.01.
constexpr double UpperFactor(TTolerance tolerance)
{
    return tolerance == TTolerance::Percent1 ? 1.01 : 1.05;
}

}  // namespace calc
