// The regulator presets on the command line: the listing subcommand, and the defaults that --regulator gives search and forward.
#pragma once

#include "cli/Options.h"

namespace cli {

int RunRegulators(const RegulatorsTexts& texts);

// The texts with the named regulator's typical reference for --vref, its range for --vref-range and its
// pin current for --ifb, each where no option gives it. Unchanged without --regulator.
SpreadTexts WithRegulator(const SpreadTexts& texts);

}  // namespace cli
