// The entry of dividra-cli: every error becomes one line on stderr and exit code 2.
#include <cstdio>
#include <exception>

#include "cli/CommandLine.h"
#include "cli/Commands.h"

int main(int argc, char** argv)
{
    try {
        return cli::RunCommandLine(argc, argv);
    } catch (const std::exception& error) {
        // UsageError names the option; the arithmetic errors keep the window's messages.
        std::fprintf(stderr, "dividra-cli: %s\n", error.what());
    }
    return cli::ExitUsage;
}
