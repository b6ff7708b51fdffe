// The user's own resistor values for --values: a comma list, one value, or a file of one value a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/solver/ResistorValues.h"

namespace cli {

// Larger stock files are refused rather than read without end (a device, a log).
inline constexpr std::size_t StockFileMaxBytes = 16u << 20;

// A text with a comma is a list ("4.7k,10k,22k") and a text that is one resistance is a
// list of one; "-" is standard input and anything else the path of a file, opened for
// reading only (write ./NAME for a file whose name reads as a value). A file holds one
// value a line, blanks around it, '#' to the line's end a comment; a UTF-8 byte order
// mark at its start is skipped. Not sorted; raises UsageError naming the option for a file
// that cannot be read, is too large, or holds no value.
std::vector<calc::Resistance> ReadStock(std::string_view option, const std::string& text);

// Whether ReadStock takes the text for a file ("-" included) rather than a list.
bool NamesStockFile(const std::string& text);

// A comma list whatever its items look like, for a caller that knows it is one: an item that
// is no resistance is named as such, not taken for a file.
std::vector<calc::Resistance> ReadStockList(std::string_view option, const std::string& list);

}  // namespace cli
