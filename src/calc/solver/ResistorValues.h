// Resistor values: their texts, the named series and stock lists.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/solver/Decimal.h"

namespace calc {

// One resistor value: exact in ohms, and as the arithmetic uses it, the double nearest
// its value in kilohms (10.7 kOhm is the double nearest 10.7, 10 Ohm the one nearest
// 0.01), as the window's tables hold them.
struct Resistance {
    Decimal ohms;    // above 0
    double kilohms;  // the double nearest ohms / 1000

    friend bool operator==(const Resistance& a, const Resistance& b) { return a.ohms == b.ohms; }
    friend std::strong_ordering operator<=>(const Resistance& a, const Resistance& b) { return a.ohms <=> b.ohms; }
};

// A resistance text: a decimal number in ohms ("4700", "4.7e3"), the same with a suffix
// R, k, K or M ("470R", "4.7k", "1M"), or a marking code with the suffix in place of the
// point ("4k7", "4R7", "1M5", "R47"). No blanks. Raises InputError naming the text for
// anything else ("'4k7k' is not a resistance"), for a value that is not above 0
// ("'0' is not above 0"), and for one whose kilohm value is beyond the double range or
// too small to be told from 0 ("'1e400' is out of range").
Resistance ParseResistanceValue(std::string_view text);

// The exact value in ohms in plain notation: "4700", "10", "1000000", "0.47".
std::string OhmsText(const Resistance& value);

// Inclusive bounds, compared on the exact decimal values.
struct ResistanceRange {
    Resistance low;
    Resistance high;
};

// The range that a series takes when none is given: 1k..99.9k, the window's two decades.
ResistanceRange DefaultSeriesRange();

// "E3", "E6", "E12", "E24", "E48", "E96", "E192", "E96+E24".
std::span<const std::string_view> SeriesNames();

// The values of a named series (IEC 60063) inside the range, ascending, each once.
// E96+E24 over the default range is the window's 1% table and E24 its 5% table, value for
// value and bit for bit. Raises InputError for an unknown name ("unknown series 'E25'"),
// and for a range that spans more than 24 decades, which would only make a huge list.
std::vector<Resistance> SeriesValues(std::string_view name, const ResistanceRange& range);

// A stock list: one value a line, "#" starts a comment, blank lines are skipped. Raises
// InputError naming the line ("line 3: 'x' is not a resistance") and for a list with no
// value ("no resistor value").
std::vector<Resistance> ParseStockText(std::string_view text);
// The same from a comma list: "4.7k,10k,22k"; blanks around a value are dropped, an
// empty item is an error ("'' is not a resistance").
std::vector<Resistance> ParseStockList(std::string_view list);
// Sorted ascending, each value kept once, filtered by the range only when one is given.
std::vector<Resistance> NormaliseStock(std::vector<Resistance> values, const std::optional<ResistanceRange>& range);

// The values of a named series in the decades decade - 1 to decade + 1 (leading exponents, in
// ohms), ascending: they hold the series values next to any value of the decade `decade`.
// Raises InputError for an unknown name.
std::vector<Resistance> SeriesValuesAround(std::string_view name, long long decade);

}  // namespace calc
