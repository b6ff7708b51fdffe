// The options of dividra-cli and its subcommands, parsed with CLI11 into texts for the commands.
#pragma once

namespace cli {

// Parses the command line and runs the chosen subcommand; returns the exit code. Help and
// version go to stdout with 0, a malformed command line to stderr with 2; UsageError and
// the arithmetic errors of calc pass through to the caller.
int RunCommandLine(int argc, const char* const* argv);

}  // namespace cli
