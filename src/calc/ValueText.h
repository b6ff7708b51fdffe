// The tool's own value texts: resistances with a kilo suffix, four-decimal voltages, result lines.
#pragma once

#include <string>
#include <string_view>

#include "calc/ResistorCombo.h"

namespace calc {

// A resistance in ohms. The running value starts at 0; each "K" multiplies it by 1000
// (rounded to double, raising EOverflow beyond the double range), and any other
// character at position n sets it to the number text conversion of the first n
// characters. Raises EConvertError naming the first prefix that is not a number.
// Linear in the length of the text, for any length.
double ParseResistance(const std::string& text);

// The value with exactly four decimals: count = trunc(value * 10000 + 0.5), formed in
// extended precision, written as count / 10000 "." and four digits. A negative value is
// its magnitude's text with a leading "-", unless it rounds to zero ("0.0000").
std::string FormatFixed4(double value);

// One search result line, e.g.
// "R1 = 3K,  R2 = 1K;    Vout = 5.0000 V   ( 4.4571 ~ 5.6105)".
std::string FormatComboLine(const TResistorCombo& combo);

// The same line with R1 and R2 as texts, for resistors of two parts:
// "R1 = 4.7K+220,  R2 = 10K|22K;    Vout = ...".
std::string FormatComboLine(std::string_view r1, std::string_view r2, double vout, double voutMin, double voutMax);

}  // namespace calc
