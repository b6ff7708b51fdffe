// The IEC 60063 value series as integer mantissas of one decade: the one source of every value table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "rtl/Choices.h"

namespace calc::series {

// The values of one decade as integers of `digits` digits: 47 is 4.7, 475 is 4.75.
inline constexpr std::uint16_t E3[] = {10, 22, 47};
inline constexpr std::uint16_t E6[] = {10, 15, 22, 33, 47, 68};
inline constexpr std::uint16_t E12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
// E24 keeps the older 2.7, 3.0, 3.3, 3.6, 3.9, 4.3, 4.7 and 8.2 where the formula differs.
inline constexpr std::uint16_t E24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                        33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
// 10^(i/192) to three digits, except 9.20 where the formula gives 9.19.
inline constexpr std::uint16_t E192[] = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123, 124, 126,
    127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152, 154, 156, 158, 160,
    162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203,
    205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312, 316, 320, 324, 328,
    332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417,
    422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530,
    536, 542, 549, 556, 562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988,
};

// E96 and E48 are every second and every fourth E192 value.
template <std::size_t Step>
constexpr std::array<std::uint16_t, 192 / Step> EveryNth()
{
    std::array<std::uint16_t, 192 / Step> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = E192[i * Step];
    return values;
}
inline constexpr auto E96 = EveryNth<2>();
inline constexpr auto E48 = EveryNth<4>();

// The union E96+E24, each value once, E24 written with three digits.
constexpr std::array<std::uint16_t, 114> UnionE96E24()
{
    std::array<std::uint16_t, 114> values{};
    std::size_t n = 0, a = 0, b = 0;
    while (a < E96.size() || b < std::size(E24)) {
        const unsigned x = a < E96.size() ? E96[a] : 10000;
        const unsigned y = b < std::size(E24) ? E24[b] * 10u : 10000;
        values[n++] = static_cast<std::uint16_t>(std::min(x, y));
        a += x <= y;
        b += y <= x;
    }
    return values;
}
inline constexpr auto E96E24 = UnionE96E24();
static_assert(E96E24[113] == 976 && E96E24[8] == 120, "the union holds 114 values a decade");

// One series: the mantissas of a decade and their digit count.
struct Mantissas {
    std::span<const std::uint16_t> values;
    int digits;
};
inline constexpr Mantissas SeriesE3{E3, 2};
inline constexpr Mantissas SeriesE6{E6, 2};
inline constexpr Mantissas SeriesE12{E12, 2};
inline constexpr Mantissas SeriesE24{E24, 2};
inline constexpr Mantissas SeriesE48{E48, 3};
inline constexpr Mantissas SeriesE96{E96, 3};
inline constexpr Mantissas SeriesE192{E192, 3};
inline constexpr Mantissas SeriesE96E24{E96E24, 3};

// The series by name, in the order every listing gives them.
inline constexpr rtl::Choice<Mantissas> Named[] = {
    {SeriesE3, "E3"},   {SeriesE6, "E6"},   {SeriesE12, "E12"},   {SeriesE24, "E24"},
    {SeriesE48, "E48"}, {SeriesE96, "E96"}, {SeriesE192, "E192"}, {SeriesE96E24, "E96+E24"},
};

}  // namespace calc::series
