// Reading one option's text into a number, a range, a resistance or a count; every error names the option.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "calc/solver/Decimal.h"
#include "calc/solver/Leg.h"
#include "calc/solver/ResistorValues.h"
#include "calc/solver/Solver.h"

namespace cli {

// A command line that cannot be run: what() is the one line for stderr after the
// program's name, e.g. "--vref: 'abc' is not a number". Exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "--vref: " + message.
[[noreturn]] void RaiseUsage(std::string_view option, std::string_view message);

// A plain decimal number ("3.3", "-40", "1e-7"); no inf, nan or blanks.
calc::Decimal ReadDecimal(std::string_view option, std::string_view text);
// The same as the double nearest it.
double ReadNumber(std::string_view option, std::string_view text);
// A number above 0.
double ReadPositive(std::string_view option, std::string_view text);

// "MIN..MAX" split at its one "..": both sides non-empty.
struct RangeTexts {
    std::string_view min;
    std::string_view max;
};
RangeTexts SplitRange(std::string_view option, std::string_view text);

// "MIN..MAX" of numbers with MIN <= MAX.
calc::Range ReadRange(std::string_view option, std::string_view text);
// One number V (the range V..V) or MIN..MAX.
calc::Range ReadValueOrRange(std::string_view option, std::string_view text);

// A resistance text ("4k7", "4.7k", "4700", "1M").
calc::Resistance ReadResistance(std::string_view option, std::string_view text);
// One resistance or two joined by + or |: "4k7+220", "10k|22k".
calc::LegParts ReadLegParts(std::string_view option, std::string_view text);
// single, series, parallel or any.
calc::LegKind ReadLegKind(std::string_view option, std::string_view text);
// "LOW..HIGH" of resistance texts with LOW <= HIGH.
calc::ResistanceRange ReadResistanceRange(std::string_view option, std::string_view text);

// A tolerance or spread in percent, above 0 and below 100, with its factors.
struct Percent {
    calc::Decimal value;
    calc::Factors factors;
};
Percent ReadPercent(std::string_view option, std::string_view text);
// A temperature coefficient in ppm/K, 0 or above.
double ReadTcr(std::string_view option, std::string_view text);

// A limit on a count: a whole number ("10"; no sign, no point, no exponent), or 0 or "all" for none (0).
std::size_t ReadLimit(std::string_view option, std::string_view text);

}  // namespace cli
