// The solver's query from the texts of the options, validated completely before anything is written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "calc/solver/Solver.h"

namespace cli {

using Text = std::optional<std::string>;

// The options that choose one resistor's values and spreads; once shared, once per resistor.
struct ResistorTexts {
    Text series;
    Text values;
    Text range;
    Text tol;
    Text tcr;
};

// The reference and the spreads that forward and search share.
struct SpreadTexts {
    Text vref;
    Text vrefRange;
    Text vrefTol;
    Text ifb;
    Text temp;
    ResistorTexts shared;
    ResistorTexts r1;
    ResistorTexts r2;
};

struct SearchTexts {
    SpreadTexts spreads;
    Text vout;
    Text window;
    Text voutTol;
    Text total;
    Text current;
    Text sort;
    Text limit;
    bool reverse = false;
    std::string format = "lines";
};

enum class Format { Lines, Csv, Json };
Format ReadFormat(const std::string& text);

// Where one resistor's values came from, as the JSON query tells it.
struct ValueSource {
    std::string kind;  // "series" or "values"
    std::string text;  // the series name, or the list or file as given
    std::optional<calc::ResistanceRange> range;
    double tolerancePercent = 5;
};

struct SearchQuery {
    calc::Query query;
    ValueSource r1Source;
    ValueSource r2Source;
    calc::SortKey sort = calc::SortKey::Order;
    calc::Direction direction = calc::Direction::Ascending;
    std::size_t limit = 0;  // 0: every pair
    Format format = Format::Lines;
};

// The option names of a resistor's settings with its number: "--tol1", "--series2".
std::string OptionName(const char* base, int resistor);

// Everything of the query; raises UsageError naming the first option that fails.
SearchQuery ReadSearchQuery(const SearchTexts& texts);

// The reference and the spreads alone (values lists empty), for forward; the sources'
// tolerance percent is filled in.
calc::Query ReadSpreads(const SpreadTexts& texts, ValueSource& r1Source, ValueSource& r2Source);

}  // namespace cli
