// Doubles compared bit for bit: a result held to another must be the same double, sign of zero included.
#pragma once

#include <bit>
#include <cstdint>

namespace dividra_test {

inline bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace dividra_test
