// The combinations of parts nearest a resistance as records, and as lines, CSV rows or one JSON document.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/solver/Combine.h"
#include "output/OutputBuffer.h"
#include "output/SearchQuery.h"

namespace output {

// The fields of a combination's record, in their order: each name is the CSV header's
// column and the JSON key.
enum class CombineField : unsigned char {
    Parts,             // "10000+(2200|4700)"
    PartCount,
    Ohm,               // the exact decimal where it is short, else the double nearest the value
    OhmExact,          // the exact value: a decimal, or a fraction in lowest terms ("22000/3")
    DeviationPercent,  // (value - wanted) / wanted * 100
    MinOhm,            // every part at its lowest
    MaxOhm,            // every part at its highest
};

inline constexpr std::array<std::string_view, 7> CombineFieldNames = {
    "parts", "part_count", "ohm", "ohm_exact", "deviation_percent", "min_ohm", "max_ohm",
};

constexpr std::string_view FieldName(CombineField field) { return CombineFieldNames[static_cast<std::size_t>(field)]; }

// A combine query as it runs and is reported.
struct CombineSearch {
    calc::CombineQuery query;
    ValueSource source;            // the series or values, their range, the tolerance
    calc::Decimal tolerancePercent;  // of every part
    Format format = Format::Lines;
};

struct CombineRecord {
    std::string parts;
    std::string lineParts;  // "10K+(2.2K|4.7K)"
    int partCount = 0;
    std::string ohm;
    std::string ohmExact;
    double ohmValue = 0;  // the double nearest the value
    double deviationPercent = 0;
    double minOhm = 0;
    double maxOhm = 0;
};

// Each combination's record: its texts, its deviation and its worst case at the tolerance
// (every network here rises with each of its parts, so the worst case is all parts low or
// all high), each number the double nearest its exact value.
std::vector<CombineRecord> CombineRecords(const CombineSearch& search, const std::vector<calc::Combination>& found);

// The records in the search's format into `out`, unflushed: lines, the CSV header and rows,
// or one JSON document with the query, the count and the records.
void WriteCombinations(const CombineSearch& search, const std::vector<CombineRecord>& records, OutputBuffer& out);

}  // namespace output
