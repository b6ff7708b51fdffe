// What the two file readers share: line numbers of a text and the checks of one regulator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "regulators/Regulator.h"

namespace regulators {

// The lines of a text: the line (from 1) that holds the character at an offset, found by halving.
class LineIndex {
public:
    explicit LineIndex(std::string_view text);
    int At(std::size_t offset) const;

private:
    std::vector<std::size_t> m_starts;
};

// Whether a text holds a character below 0x20 or DEL: such texts would break a listing's lines.
bool HasControl(std::string_view text);

// A text of the file as an error shows it: in single quotes, control characters as \xHH, so
// that the error stays one line.
std::string Quoted(std::string_view text);

// Raises FileError at `line` for an empty name or one with a control character: names stand
// in listings, one a line.
void CheckName(const std::string& name, const std::string& file, int line);

// Raises FileError at `line` for a bad name, a number that is not finite, a reference not above 0
// or not min <= typ <= max, or a pin current range the wrong way round.
void CheckRegulator(const Regulator& regulator, const std::string& file, int line);

}  // namespace regulators
