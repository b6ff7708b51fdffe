// The four subcommands: each reads its texts, validates all of them, then writes its output; returns the exit code.
#pragma once

#include "cli/Options.h"

namespace cli {

// 0: results printed; 1: a valid query that nothing fits; 2 (UsageError, calc errors): the query cannot run.
enum ExitCode : int { ExitResults = 0, ExitNothingFits = 1, ExitUsage = 2 };

int RunSearch(const SearchTexts& texts);
int RunForward(const ForwardTexts& texts);
int RunNearest(const NearestTexts& texts);
int RunSeries(const SeriesTexts& texts);

}  // namespace cli
