// What the two file readers share: line numbers of a text and the checks of one regulator.
#pragma once

#include <string>
#include <string_view>

#include "regulators/Regulator.h"

namespace regulators {

// The line (from 1) that holds the character at `offset`.
int LineAt(std::string_view text, std::size_t offset);

// Raises FileError at `line` for a regulator without a name, a reference not above 0 or not
// min <= typ <= max, or a pin current range the wrong way round.
void CheckRegulator(const Regulator& regulator, const std::string& file, int line);

}  // namespace regulators
