// The command line of dividra-cli with CLI11: every value is taken as text and read by the commands.
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "dividra/Version.h"

namespace cli {

namespace {

constexpr const char* ProgramExamples = R"(Examples:
  dividra-cli search --vout 5 --window 4.4..5.7 --vref 1.25 --vref-range 1.2..1.3
  dividra-cli search --vout 3.3 --vout-tol 2 --vref 0.8 --vref-tol 0.5 --series E96 --tol 1 --format csv
  dividra-cli forward --r1 3k --r2 1k --vref 1.25 --vref-range 1.2..1.3
  dividra-cli nearest 4k8 --series E24
  dividra-cli series E12 --range 1k..10k

Exit status: 0 results printed, 1 a valid query that no pair fits, 2 a usage or input error.
Write a negative number with '=': --temp=-40..85, --ifb=-50e-9.)";

constexpr const char* SearchExamples = R"(Resistances: 4700, 4.7e3, 470R, 4.7k, 4k7, 1M5. Ranges: MIN..MAX, both ends included.
With only the voltages this is the window's search: E24, 1k..99.9k, 5%, all pairs in order.
With no --window or --vout-tol every pair is a candidate: sorted by error, the best 10.

Examples:
  dividra-cli search --vout 5 --window 4.4..5.7 --vref 1.25 --vref-range 1.2..1.3
  dividra-cli search --vout 3.3 --vout-tol 2 --vref 0.8 --vref-tol 0.5 --series E192 --range 10..10M --tol 0.1 --limit 5
  dividra-cli search --vout 12 --vref 1.229 --series1 E96 --tol1 1 --values2 stock.txt --tol2 5
  dividra-cli search --vout 3.3 --vout-tol 3 --vref 0.8 --series E12 --tol 1 --leg any --limit 5
  dividra-cli search --vout 3.3 --vout-tol 3 --vref 0.6 --ifb 20e-9..100e-9 --tcr 100 --temp=-40..125 --format json)";

constexpr const char* ForwardExamples = R"(Prints the window's line: R1 and R2 in kilohms, Vout and its worst case.

Examples:
  dividra-cli forward --r1 3k --r2 1k --vref 1.25 --vref-range 1.2..1.3
  dividra-cli forward --r1 102k --r2 22k1 --vref 0.8 --vref-tol 1 --tol 0.1 --format json
  dividra-cli forward --r1 4k7+220 --r2 1k5 --vref 0.8 --tol 1 --format csv)";

constexpr const char* NearestExamples = R"(Examples:
  dividra-cli nearest 4k8 --series E24
  dividra-cli nearest 12345 --series E96 --format csv
  dividra-cli nearest 10k+2k2 --series E96)";

constexpr const char* SeriesExamples = R"(Series: E3 E6 E12 E24 E48 E96 E192 E96+E24; without --range the window's 1k..99.9k.

Examples:
  dividra-cli series E12 --range 1k..10k
  dividra-cli series E192 --range 10..10M)";

// An option whose text is kept as it was written; the commands read and check it.
CLI::Option* AddText(CLI::App& app, const std::string& name, Text& target, const std::string& type,
                     const std::string& help)
{
    return app.add_option_function<std::string>(name, [&target](const std::string& value) { target = value; }, help)
        ->type_name(type);
}

void AddResistorOptions(CLI::App& app, ResistorTexts& texts, const std::string& suffix, const std::string& whose,
                        bool withValues)
{
    if (withValues) {
        CLI::Option* series = AddText(app, "--series" + suffix, texts.series, "NAME",
                                      "resistor series" + whose + ": E3 E6 E12 E24 E48 E96 E192 E96+E24"
                                          + (suffix.empty() ? " (default E24)" : ""));
        CLI::Option* values = AddText(app, "--values" + suffix, texts.values, "FILE|LIST",
                                      "own values" + whose + ": a file of one value a line (# comments) or a list 4k7,10k");
        series->excludes(values);
        AddText(app, "--range" + suffix, texts.range, "LOW..HIGH",
                "values" + whose + " in this range (a series' default 1k..99.9k)");
        AddText(app, "--leg" + suffix, texts.leg, "single|series|parallel|any",
                "the resistor" + whose + " as one value (default), two in series (Ra+Rb), two in parallel (Ra|Rb)"
                    + " or any of them; each part from the values and range, with the tolerance and TCR");
    }
    AddText(app, "--tol" + suffix, texts.tol, "P",
            "tolerance" + whose + " in percent, above 0 and below 100" + (suffix.empty() ? " (default 5)" : ""));
    AddText(app, "--tcr" + suffix, texts.tcr, "PPM", "temperature coefficient" + whose + ", ppm/K (needs --temp)");
}

void AddSpreadOptions(CLI::App& app, SpreadTexts& texts, bool withValues)
{
    AddText(app, "--vref", texts.vref, "V", "the reference (feedback) voltage, above 0")->required();
    CLI::Option* range = AddText(app, "--vref-range", texts.vrefRange, "MIN..MAX", "the reference's lowest and highest value");
    CLI::Option* tol = AddText(app, "--vref-tol", texts.vrefTol, "P", "the reference's spread in +-percent");
    range->excludes(tol);
    AddText(app, "--ifb", texts.ifb, "A|MIN..MAX",
            "feedback pin current in amperes, positive into the pin; a range's midpoint is typical");
    AddText(app, "--temp", texts.temp, "MIN..MAX", "temperature range in degrees Celsius, for --tcr");
    AddResistorOptions(app, texts.shared, "", "", withValues);
    AddResistorOptions(app, texts.r1, "1", " of R1 (wins over the shared option)", withValues);
    AddResistorOptions(app, texts.r2, "2", " of R2 (wins over the shared option)", withValues);
}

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

void AddFormat(CLI::App& app, std::string& format, const std::string& help)
{
    app.add_option("--format", format, help)->type_name("lines|csv|json");
}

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
    AddText(*searchCommand, "--vout", search.vout, "V", "the wanted output voltage")->required();
    CLI::Option* window = AddText(*searchCommand, "--window", search.window, "MIN..MAX", "the wanted output range");
    CLI::Option* voutTol = AddText(*searchCommand, "--vout-tol", search.voutTol, "P", "the wanted output range in +-percent");
    window->excludes(voutTol);
    AddSpreadOptions(*searchCommand, search.spreads, true);
    AddText(*searchCommand, "--total", search.total, "MIN..MAX", "R1 + R2 in ohms");
    AddText(*searchCommand, "--current", search.current, "MIN..MAX", "divider current at the nominal output, amperes");
    AddText(*searchCommand, "--sort", search.sort, "order|error|span|total",
            "ascending by the window's order, |Vout error|, worst-case span or R1 + R2");
    AddText(*searchCommand, "--limit", search.limit, "N", "print the first N pairs only");
    AddFormat(*searchCommand, search.format, "output: the window's lines, CSV rows or one JSON document (default lines)");
    searchCommand->footer(SearchExamples);

    ForwardTexts forward;
    CLI::App* forwardCommand = app.add_subcommand("forward", "the output voltage of one resistor pair and its worst case");
    AddText(*forwardCommand, "--r1", forward.r1, "OHM",
            "the resistor from the output to the feedback pin; two parts as 4k7+220 (series) or 10k|22k (parallel)")
        ->required();
    AddText(*forwardCommand, "--r2", forward.r2, "OHM", "the resistor from the feedback pin to ground, one or two parts")
        ->required();
    AddSpreadOptions(*forwardCommand, forward.spreads, false);
    AddFormat(*forwardCommand, forward.format, "output: the window's line, CSV or JSON (default lines)");
    forwardCommand->footer(ForwardExamples);

    NearestTexts nearest;
    CLI::App* nearestCommand =
        app.add_subcommand("nearest", "the series values next to a resistance, with their deviation in percent");
    nearestCommand->add_option("VALUE", nearest.value, "the wanted resistance, or two as 4k7+220 or 10k|22k")
        ->required();
    AddText(*nearestCommand, "--series", nearest.series, "NAME", "the series (default E24)");
    AddFormat(*nearestCommand, nearest.format, "output: lines, CSV or JSON (default lines)");
    nearestCommand->footer(NearestExamples);

    SeriesTexts series;
    CLI::App* seriesCommand = app.add_subcommand("series", "the values of a series in ohms, one a line");
    seriesCommand->add_option("NAME", series.name, "the series")->required();
    AddText(*seriesCommand, "--range", series.range, "LOW..HIGH", "values in this range (default 1k..99.9k)");
    seriesCommand->footer(SeriesExamples);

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
    return RunSeries(series);
}

}  // namespace cli
