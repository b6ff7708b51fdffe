// Numbers with an engineering suffix: volts and amperes as "10u", "50n", "3m3", "1.5k"; the suffix reader that resistances share.
#pragma once

#include <optional>
#include <string_view>

#include "calc/solver/Decimal.h"

namespace calc {

// The power of ten of a suffix letter, or NoSuffix.
inline constexpr int NoSuffix = -1000;
using SuffixPowers = int (*)(char suffix);

// A number with one suffix letter after it ("4.7k", "-50n") or, between digits, in place of
// its point ("4k7", "3m3"); nullopt when the text has no suffix letter of `powers`. Raises
// InputError "'x' is not a number" for a suffixed text whose number is malformed.
std::optional<Decimal> ParseSuffixed(std::string_view text, SuffixPowers powers);

// A plain decimal number or one with an SI prefix p n u (or µ) m k M G: "0.8", "10u",
// "3m3", "-2e-4". Raises InputError "'x' is not a number" as ParseDecimal does.
Decimal ParseQuantity(std::string_view text);

}  // namespace calc
