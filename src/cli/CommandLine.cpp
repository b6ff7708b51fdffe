// The command line of dividra-cli with CLI11: every value is taken as text and read by the commands.
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/CommandOptions.h"
#include "cli/Commands.h"
#include "cli/RegulatorPresets.h"
#include "dividra/Version.h"

namespace cli {

namespace {

constexpr const char* ProgramExamples = R"(Examples:
  dividra-cli search --vout 5 --window 4.4..5.7 --vref 1.25 --vref-range 1.2..1.3
  dividra-cli search --vout 3.3 --vout-tol 2 --vref 0.8 --vref-tol 0.5 --series E96 --tol 1 --format csv
  dividra-cli forward --r1 3k --r2 1k --vref 1.25 --vref-range 1.2..1.3
  dividra-cli search --vout 5 --vout-tol 5 --regulator LM317 --series E96 --tol 1
  dividra-cli nearest 4k8 --series E24
  dividra-cli series E12 --range 1k..10k
  dividra-cli regulators

Exit status: 0 results printed, 1 a valid query that no pair fits, 2 a usage or input error.
Write a negative number with '=': --temp=-40..85, --ifb=-50e-9.)";

constexpr const char* ForwardExamples = R"(Prints the window's line: R1 and R2 in kilohms, Vout and its worst case.

Examples:
  dividra-cli forward --r1 3k --r2 1k --vref 1.25 --vref-range 1.2..1.3
  dividra-cli forward --r1 102k --r2 22k1 --vref 0.8 --vref-tol 1 --tol 0.1 --format json
  dividra-cli forward --r1 4k7+220 --r2 1k5 --vref 0.8 --tol 1 --format csv)";

constexpr const char* RegulatorsExamples = R"(The presets: the file shipped in share/dividra/regulators.json, then the user's own
$XDG_CONFIG_HOME/dividra/regulators.json (default ~/.config), then each --regulators FILE; a later
file adds regulators and replaces earlier ones of the same name (names ignore case). A file is our
JSON or a KiCad regulator list (.pcbcalc). Ifb is signed as Dividra's: positive raises the output.
A three-terminal regulator (LM317 and the like) has Vref across the resistor from OUT to ADJ and
its adjust current flowing out of ADJ into the resistor to ground: our R2 is the OUT-to-ADJ
resistor, our R1 the ADJ-to-ground one, and Ifb = +Iadj.

Examples:
  dividra-cli regulators
  dividra-cli regulators --format csv --regulators my-regulators.json)";

constexpr const char* NearestExamples = R"(Examples:
  dividra-cli nearest 4k8 --series E24
  dividra-cli nearest 12345 --series E96 --format csv
  dividra-cli nearest 10k+2k2 --series E96)";

constexpr const char* SeriesExamples = R"(Series: E3 E6 E12 E24 E48 E96 E192 E96+E24; without --range the window's 1k..99.9k.

Examples:
  dividra-cli series E12 --range 1k..10k
  dividra-cli series E192 --range 10..10M)";

// --help-all writes each subcommand under a line "dividra-cli NAME:" with its options and
// examples indented below it, which help2man turns into one section of the manual page each.
class AllHelpFormatter : public CLI::Formatter {
public:
    std::string make_expanded(const CLI::App* sub) const override
    {
        const std::string body = make_description(sub) + make_positionals(sub)
                                 + make_groups(sub, CLI::AppFormatMode::Sub) + "\n" + make_footer(sub);
        std::string out = "\ndividra-cli " + sub->get_name() + ":\n";
        std::size_t start = 0;
        while (start < body.size()) {
            std::size_t end = body.find('\n', start);
            if (end == std::string::npos)
                end = body.size();
            const std::string line = body.substr(start, end - start);
            start = end + 1;
            if (line == "Options:" || line == "Positionals:")
                continue;
            out += line.empty() ? "\n" : "  " + line + "\n";
        }
        return out;
    }

    // A blank line after each example, so that the manual page keeps one command a paragraph.
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        std::string help = CLI::Formatter::make_help(app, std::move(name), mode);
        if (mode != CLI::AppFormatMode::All)
            return help;
        std::string out;
        std::size_t start = 0;
        while (start < help.size()) {
            std::size_t end = help.find('\n', start);
            end = end == std::string::npos ? help.size() : end + 1;
            const std::string line = help.substr(start, end - start);
            start = end;
            out += line;
            if (line.find_first_not_of(' ') != std::string::npos
                && line.compare(line.find_first_not_of(' '), 12, "dividra-cli ") == 0 && line.back() != ':')
                out += "\n";
        }
        return out;
    }
};

// The program's own options are flags without values, so its first word that is not an
// option names the subcommand: that word when it names none.
const char* UnknownSubcommand(const CLI::App& app, int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.empty() || word[0] == '-')
            continue;
        const auto subcommands = app.get_subcommands([&](const CLI::App* sub) { return sub->get_name() == word; });
        return subcommands.empty() ? argv[i] : nullptr;
    }
    return nullptr;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv)
{
    CLI::App app(std::string("dividra-cli: ") + DIVIDRA_CLI_SUMMARY + ", Vout = Vref * (1 + R1/R2) + Ifb * R1.",
                 "dividra-cli");
    app.formatter(std::make_shared<AllHelpFormatter>());
    app.set_version_flag("--version", std::string("dividra-cli ") + DIVIDRA_VERSION, "print the version and exit");
    app.set_help_all_flag("--help-all", "print the help of every subcommand and exit");
    app.require_subcommand(1);
    app.footer(ProgramExamples);

    SearchTexts search;
    CLI::App* searchCommand =
        app.add_subcommand("search", "every resistor pair whose worst-case output stays in a wanted range");
    AddSearchOptions(*searchCommand, search);

    ForwardTexts forward;
    CLI::App* forwardCommand = app.add_subcommand("forward", "the output voltage of one resistor pair and its worst case");
    AddTextOption(*forwardCommand, "--r1", forward.r1, "OHM",
                  "the resistor from the output to the feedback pin; two parts as 4k7+220 (series) or 10k|22k (parallel)")
        ->required();
    AddTextOption(*forwardCommand, "--r2", forward.r2, "OHM", "the resistor from the feedback pin to ground, one or two parts")
        ->required();
    AddSpreadOptions(*forwardCommand, forward.spreads, false);
    AddFormatOption(*forwardCommand, forward.format, "output: the window's line, CSV or JSON (default lines)");
    forwardCommand->footer(ForwardExamples);

    NearestTexts nearest;
    CLI::App* nearestCommand =
        app.add_subcommand("nearest", "the series values next to a resistance, with their deviation in percent");
    nearestCommand->add_option("VALUE", nearest.value, "the wanted resistance, or two as 4k7+220 or 10k|22k")
        ->required();
    AddTextOption(*nearestCommand, "--series", nearest.series, "NAME", "the series (default E24)");
    AddFormatOption(*nearestCommand, nearest.format, "output: lines, CSV or JSON (default lines)");
    nearestCommand->footer(NearestExamples);

    SeriesTexts series;
    CLI::App* seriesCommand = app.add_subcommand("series", "the values of a series in ohms, one a line");
    seriesCommand->add_option("NAME", series.name, "the series")->required();
    AddTextOption(*seriesCommand, "--range", series.range, "LOW..HIGH", "values in this range (default 1k..99.9k)");
    seriesCommand->footer(SeriesExamples);

    RegulatorsTexts presets;
    CLI::App* regulatorsCommand =
        app.add_subcommand("regulators", "the regulator presets: reference, its range, pin current and source");
    AddPresetFiles(*regulatorsCommand, presets.files);
    AddFormatOption(*regulatorsCommand, presets.format, "output: lines, CSV or JSON (default lines)");
    regulatorsCommand->footer(RegulatorsExamples);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)
            return app.exit(error);  // help or version, on stdout
        if (const char* word = UnknownSubcommand(app, argc, argv)) {
            std::fprintf(stderr, "dividra-cli: '%s' is not a subcommand (see dividra-cli --help)\n", word);
            return ExitUsage;
        }
        std::fprintf(stderr, "dividra-cli: %s (see dividra-cli --help)\n", error.what());
        return ExitUsage;
    }

    if (searchCommand->parsed())
        return RunSearch(search);
    if (forwardCommand->parsed())
        return RunForward(forward);
    if (nearestCommand->parsed())
        return RunNearest(nearest);
    if (regulatorsCommand->parsed())
        return RunRegulators(presets);
    return RunSeries(series);
}

}  // namespace cli
