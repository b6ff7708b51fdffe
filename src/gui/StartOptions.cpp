// The program's command line with CLI11: the search's options are dividra-cli's own definitions and its own checks.
#include "StartOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "calc/solver/PairRow.h"
#include "cli/CommandOptions.h"
#include "cli/OptionText.h"
#include "cli/StockFile.h"
#include "dividra/Version.h"

namespace {

// "-" for a resistor's values is standard input, read here once: the form is filled with
// what it held, as a list, since the window never reads standard input itself.
void ReadStandardInput(cli::SearchTexts& texts)
{
    const struct {
        cli::Text& values;
        std::string option;
    } places[] = {{texts.spreads.shared.values, "--values"},
                  {texts.spreads.r1.values, cli::OptionName("values", 1)},
                  {texts.spreads.r2.values, cli::OptionName("values", 2)}};
    for (const auto& place : places) {
        if (place.values != "-")
            continue;
        std::string list;
        for (const calc::Resistance& value : cli::ReadStock(place.option, "-")) {
            if (!list.empty())
                list += ',';
            list += calc::ResistanceText(value);
        }
        place.values = list;
        return;  // a second "-" is refused by the query's own check
    }
}

bool IsQtOption(const std::string& word)
{
    return word.size() > 1 && word[0] == '-' && word[1] != '-' && word != "-h";
}

}  // namespace

int ParseStartOptions(int argc, const char* const* argv, StartOptions& options)
{
    CLI::App app("dividra: the feedback divider of a voltage regulator, Vout = Vref * (1 + R1/R2) + Ifb * R1.",
                 "dividra");
    app.set_version_flag("--version", std::string("dividra ") + DIVIDRA_VERSION, "print the version and exit");
    CLI::Option* solver = app.add_flag("--solver", options.solver, "open the solver window alone");
    cli::AddSearchOptions(app, options.texts);
    // The search's examples are dividra-cli's; here a query is optional and needs --solver.
    app.footer("With --solver the window opens; with any search option as well it fills the query in and runs it.\n"
               "Example: dividra --solver --vout 3.3 --vout-tol 2 --vref 0.8 --vref-tol 0.5 --series E96 --tol 1");
    for (CLI::Option* option : app.get_options()) {
        option->required(false);
    }

    // Qt's own options and their values are Qt's.
    std::vector<const char*> words{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (IsQtOption(word)) {
            if (i + 1 < argc && argv[i + 1][0] != '-')
                ++i;
            continue;
        }
        words.push_back(argv[i]);
    }
    try {
        app.parse(static_cast<int>(words.size()), words.data());
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)
            return app.exit(error);  // help or version, on stdout
        std::fprintf(stderr, "dividra: %s (see dividra --help)\n", error.what());
        return 2;
    }
    for (CLI::Option* option : app.get_options())
        if (option != solver && option->count() > 0 && option->get_name() != "--help" && option->get_name() != "--version")
            options.queryGiven = true;
    if (options.queryGiven && !options.solver) {
        std::fprintf(stderr, "dividra: the search options need --solver (see dividra --help)\n");
        return 2;
    }
    return -1;
}

int ReadStartOptions(int argc, const char* const* argv, StartOptions& options)
{
    if (const int code = ParseStartOptions(argc, argv, options); code >= 0)
        return code;
    if (options.queryGiven) {
        try {
            ReadStandardInput(options.texts);
            (void)cli::ReadSearchQuery(options.texts);
        } catch (const std::exception& error) {  // UsageError, or calc's errors in their own words
            // Escaped once and cut to a line, as dividra-cli shows it.
            std::fprintf(stderr, "dividra: %s\n", cli::MessageLine(error.what()).c_str());
            return 2;
        }
    }
    return -1;
}
