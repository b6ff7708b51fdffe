// Philox4x32-10, a counter-based random generator: each block of four words depends only on its counter and key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace calc {

// Salmon, Moraes, Dror and Shaw's Philox with four 32-bit words and ten rounds. A block is
// a pure function of (counter, key): no state, so that a sample numbered i draws the same
// words on any thread, in any order, on any machine.
using PhiloxWords = std::array<std::uint32_t, 4>;
using PhiloxKey = std::array<std::uint32_t, 2>;

// The round's multipliers and the key's steps.
inline constexpr std::uint64_t PhiloxM0 = 0xD2511F53u, PhiloxM1 = 0xCD9E8D57u;
inline constexpr std::uint32_t PhiloxW0 = 0x9E3779B9u, PhiloxW1 = 0xBB67AE85u;

inline PhiloxWords Philox4x32(PhiloxWords counter, PhiloxKey key)
{
    for (int round = 0; round < 10; ++round) {
        if (round > 0) {
            key[0] += PhiloxW0;
            key[1] += PhiloxW1;
        }
        const std::uint64_t p0 = PhiloxM0 * counter[0];
        const std::uint64_t p1 = PhiloxM1 * counter[2];
        counter = {static_cast<std::uint32_t>(p1 >> 32) ^ counter[1] ^ key[0], static_cast<std::uint32_t>(p1),
                   static_cast<std::uint32_t>(p0 >> 32) ^ counter[3] ^ key[1], static_cast<std::uint32_t>(p0)};
    }
    return counter;
}

// The same for Lanes counters at once, held word by word (words[w][lane]) and replaced by
// their blocks: the lanes' steps are alike, so that the compiler can take several lanes in
// one instruction.
template <std::size_t Lanes>
void Philox4x32Lanes(std::uint32_t (&words)[4][Lanes], PhiloxKey key)
{
    for (int round = 0; round < 10; ++round) {
        if (round > 0) {
            key[0] += PhiloxW0;
            key[1] += PhiloxW1;
        }
        for (std::size_t k = 0; k < Lanes; ++k) {
            const std::uint64_t p0 = PhiloxM0 * words[0][k];
            const std::uint64_t p1 = PhiloxM1 * words[2][k];
            const auto w0 = static_cast<std::uint32_t>(p1 >> 32) ^ words[1][k] ^ key[0];
            const auto w2 = static_cast<std::uint32_t>(p0 >> 32) ^ words[3][k] ^ key[1];
            words[0][k] = w0;
            words[1][k] = static_cast<std::uint32_t>(p1);
            words[2][k] = w2;
            words[3][k] = static_cast<std::uint32_t>(p0);
        }
    }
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
