// The program's own command line: --help, --version and --solver with the options of dividra-cli search.
#pragma once

#include "cli/Options.h"

struct StartOptions {
    bool solver = false;      // the solver window alone
    bool queryGiven = false;  // a search option was given: fill the form and run it
    cli::SearchTexts texts;
};

// Reads the options meant for the program; words that start with a single dash are Qt's
// own ("-platform xcb") and left to it. Returns -1 to go on, else the exit code to end
// with at once: 0 after the help or the version on stdout, 2 after one line on stderr for
// a command line that cannot run (dividra-cli's wording for a search option).
int ReadStartOptions(int argc, const char* const* argv, StartOptions& options);

// The same without the search's own checks: only what CLI11 refuses ends it.
int ParseStartOptions(int argc, const char* const* argv, StartOptions& options);
