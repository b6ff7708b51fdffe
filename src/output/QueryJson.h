// The search query as the program understood it, as the "query" object of the JSON output.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "output/SearchQuery.h"

namespace output {

nlohmann::ordered_json QueryJson(const SearchQuery& search);

// A resistance as a JSON number: a whole number of ohms as an integer ("4700"), any
// other as the nearest double.
nlohmann::ordered_json OhmsJson(const calc::Resistance& value);
// A resistor of one part as OhmsJson, of two as the double nearest their join.
nlohmann::ordered_json LegJson(const calc::LegParts& leg);

// The document as one line; a text that is not UTF-8 (a file name) gets U+FFFD for each bad byte.
std::string DumpJson(const nlohmann::ordered_json& document);

// The reference and spreads alone, for forward; the regulator preset that filled them in, or null.
nlohmann::ordered_json SpreadsJson(const calc::Query& query, const ValueSource& r1, const ValueSource& r2,
                                   const std::optional<std::string>& regulator);

// How the statistics model the spreads: distribution, sigmas and the samples' count and seed.
nlohmann::ordered_json StatisticsJson(const calc::Query& query);

}  // namespace output
