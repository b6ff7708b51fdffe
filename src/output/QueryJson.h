// The search query as the program understood it, as the "query" object of the JSON output.
#pragma once

#include <nlohmann/json.hpp>

#include "output/SearchQuery.h"

namespace output {

nlohmann::ordered_json QueryJson(const SearchQuery& search);

// The reference and spreads alone, for forward.
nlohmann::ordered_json SpreadsJson(const calc::Query& query, const ValueSource& r1, const ValueSource& r2);

}  // namespace output
