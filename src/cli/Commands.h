// The four subcommands: each reads its texts, validates all of them, then writes its output; returns the exit code.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "cli/OutputBuffer.h"
#include "cli/SearchQuery.h"

namespace cli {

// 0: results printed; 1: a valid query that nothing fits; 2 (UsageError, calc errors): the query cannot run.
enum ExitCode : int { ExitResults = 0, ExitNothingFits = 1, ExitUsage = 2 };

int RunSearch(const SearchTexts& texts);

// The search's whole output into `out`, unflushed: the format's head, the records in
// order, its tail. threadsFor(count) gives the formatting threads for `count` records.
// Returns the count.
std::size_t WriteSearchResults(const SearchQuery& search, OutputBuffer& out,
                               const std::function<unsigned(std::size_t)>& threadsFor);

struct ForwardTexts {
    SpreadTexts spreads;
    Text r1;
    Text r2;
    std::string format = "lines";
};
int RunForward(const ForwardTexts& texts);

struct NearestTexts {
    std::string value;
    Text series;
    std::string format = "lines";
};
int RunNearest(const NearestTexts& texts);

struct SeriesTexts {
    std::string name;
    Text range;
};
int RunSeries(const SeriesTexts& texts);

}  // namespace cli
