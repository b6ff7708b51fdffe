// The options of dividra-cli and its subcommands, parsed with CLI11 into texts for the commands.
#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace cli {

// Parses the command line and runs the chosen subcommand; returns the exit code. Help and
// version go to stdout with 0, a malformed command line to stderr with 2; UsageError and
// the arithmetic errors of calc pass through to the caller.
int RunCommandLine(int argc, const char* const* argv);

// CLI11's refusal in the program's own words: what is wrong, naming the options and texts in
// the order given (argv as parsed), and where to read more. `sub`: the subcommand parsed, if any.
std::string ExplainParseError(const CLI::ParseError& error, const CLI::App& app, const CLI::App* sub, int argc,
                              const char* const* argv);

}  // namespace cli
