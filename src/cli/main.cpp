// The entry of dividra-cli: every error becomes one line on stderr and exit code 2.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/OptionText.h"

namespace {

void Say(const std::string& message)
{
    // Texts from the command line or a file may hold any byte: they are shown escaped.
    std::fprintf(stderr, "dividra-cli: %s\n", cli::MessageLine(message).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return cli::RunCommandLine(argc, argv);
    } catch (const rtl::Exception& error) {
        // UsageError names the option; calc's errors name the text. Every byte is kept, a NUL too.
        Say(error.Message());
    } catch (const std::bad_alloc&) {
        Say("out of memory");
    } catch (const std::exception& error) {
        Say(error.what());
    }
    return cli::ExitUsage;
}
