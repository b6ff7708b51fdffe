// Philox4x32-10, a counter-based random generator: each block of four words depends only on its counter and key.
#pragma once

#include <array>
#include <cstdint>

namespace calc {

// Salmon, Moraes, Dror and Shaw's Philox with four 32-bit words and ten rounds. A block is
// a pure function of (counter, key): no state, so that a sample numbered i draws the same
// words on any thread, in any order, on any machine.
using PhiloxWords = std::array<std::uint32_t, 4>;
using PhiloxKey = std::array<std::uint32_t, 2>;

inline PhiloxWords Philox4x32(PhiloxWords counter, PhiloxKey key)
{
    constexpr std::uint64_t M0 = 0xD2511F53u, M1 = 0xCD9E8D57u;
    constexpr std::uint32_t W0 = 0x9E3779B9u, W1 = 0xBB67AE85u;
    for (int round = 0; round < 10; ++round) {
        if (round > 0) {
            key[0] += W0;
            key[1] += W1;
        }
        const std::uint64_t p0 = M0 * counter[0];
        const std::uint64_t p1 = M1 * counter[2];
        counter = {static_cast<std::uint32_t>(p1 >> 32) ^ counter[1] ^ key[0], static_cast<std::uint32_t>(p1),
                   static_cast<std::uint32_t>(p0 >> 32) ^ counter[3] ^ key[1], static_cast<std::uint32_t>(p0)};
    }
    return counter;
}

// A double in the open interval (0, 1) from the top 52 bits of two words: the middle of one
// of 2^52 equal cells, exact in a double, so that neither end (where the inverse normal is
// infinite) occurs.
inline double OpenUnit(std::uint32_t high, std::uint32_t low)
{
    const std::uint64_t bits = (static_cast<std::uint64_t>(high) << 32 | low) >> 12;
    return (static_cast<double>(bits) + 0.5) * 0x1p-52;
}

}  // namespace calc
