// Running the subcommands: the solver is asked, the writers write, and stderr gets the reason when nothing fits.
#include "cli/Commands.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calc/solver/InputError.h"
#include "calc/solver/Leg.h"
#include "calc/solver/ResistorValues.h"
#include "calc/solver/Solver.h"
#include "cli/OptionText.h"
#include "output/OutputBuffer.h"
#include "output/PairStream.h"
#include "output/PairWriters.h"

namespace cli {

using output::OutputBuffer;

namespace {

void Reason(const std::string& text)
{
    std::fprintf(stderr, "dividra-cli: %s\n", Printable(text).c_str());
}

// A positional text goes to calc as it is; its error names the text already.
template <class Parse>
auto Positional(const std::string& text, Parse parse)
{
    try {
        return parse();
    } catch (const rtl::EOverflow&) {
        throw UsageError(Quoted(text) + " is out of range");
    } catch (const calc::InputError& error) {
        throw UsageError(error.Message());
    }
}

// The options whose values go into the output voltage, with their texts where given.
using Named = std::vector<std::pair<const char*, const Text*>>;

Named VoltageOptions(const SpreadTexts& texts)
{
    return {{"--vref", &texts.vref}, {"--vref-range", &texts.vrefRange}, {"--vref-tol", &texts.vrefTol},
            {"--ifb", &texts.ifb}};
}

// Runs the solver; an overflow of its arithmetic (values near the limits of a double) is
// told with the options that made it.
template <class Solve>
auto Solved(const Named& options, Solve solve)
{
    try {
        return solve();
    } catch (const rtl::EMathError& error) {
        std::string named;
        for (const auto& [option, text] : options)
            if (*text)
                named += (named.empty() ? "" : ", ") + std::string(option) + " " + Quoted(**text);
        throw UsageError("the output voltage is beyond the range of numbers with " + named + " ("
                         + error.Message() + ")");
    }
}

// Why nothing fits, and what may help.
std::string NothingFits(const calc::Query& query, const SearchTexts& texts)
{
    if (!query.wanted)
        return "no resistor pair fits the limits on total resistance and current";
    // Without a negative Ifb a divider's output stays above its reference: no wider range helps.
    if (query.ifb.min >= 0 && query.vout < query.vrefRange.min)
        return "no resistor pair fits: --vout " + *texts.vout + " is below the reference (--vref " + *texts.spreads.vref
               + "), and a divider's output is never below its reference";
    return "no resistor pair fits: widen the output range or choose tighter tolerances";
}

}  // namespace

void SolveSearch(const SearchTexts& texts, const std::function<void()>& solve)
{
    Named options = VoltageOptions(texts.spreads);
    options.insert(options.end(), {{"--window", &texts.window}, {"--vout-tol", &texts.voutTol}});
    Solved(options, solve);
}

int RunSearch(const SearchTexts& texts)
{
    const SearchQuery search = ReadSearchQuery(texts);
    OutputBuffer out;
    std::size_t count = 0;
    SolveSearch(texts, [&] { count = output::WriteSearchResults(search, out, output::PairStream::ThreadsFor); });
    out.Flush();
    if (count == 0) {
        Reason(NothingFits(search.query, texts));
        return ExitNothingFits;
    }
    return ExitResults;
}

ForwardInput ReadForward(const ForwardTexts& texts)
{
    if (!texts.r1 || !texts.r2)
        RaiseUsage(texts.r1 ? "--r2" : "--r1", "both resistors are required");
    ForwardInput input;
    input.r1 = ReadLegParts("--r1", *texts.r1);
    input.r2 = ReadLegParts("--r2", *texts.r2);
    input.spreads = ReadSpreads(texts.spreads, input.r1Source, input.r2Source, input.regulator);
    ReadForwardStatistics(texts, input.spreads);
    input.format = ReadFormat(texts.format);
    input.spreads.voltages = VoltagesFor(input.format);
    return input;
}

namespace {

Named ForwardOptions(const ForwardTexts& texts)
{
    Named options = {{"--r1", &texts.r1}, {"--r2", &texts.r2}};
    const Named voltages = VoltageOptions(texts.spreads);
    options.insert(options.end(), voltages.begin(), voltages.end());
    return options;
}

}  // namespace

calc::Output SolveForward(const ForwardTexts& texts, const ForwardInput& input)
{
    return Solved(ForwardOptions(texts), [&] { return calc::ComputeForward(input.spreads, input.r1, input.r2); });
}

std::optional<calc::ForwardStatistics> SolveForwardStatistics(const ForwardTexts& texts, const ForwardInput& input)
{
    if (!input.spreads.withBand)
        return std::nullopt;
    return Solved(ForwardOptions(texts),
                  [&] { return calc::ComputeForwardStatistics(input.spreads, input.r1, input.r2); });
}

int RunForward(const ForwardTexts& texts)
{
    const ForwardInput input = ReadForward(texts);
    const calc::Output result = SolveForward(texts, input);
    const std::optional<calc::ForwardStatistics> stats = SolveForwardStatistics(texts, input);
    OutputBuffer out;
    output::WriteForward(input, result, stats, out);
    out.Flush();
    return ExitResults;
}

Nearest FindNearest(const NearestTexts& texts)
{
    const calc::LegParts wanted = Positional(texts.value, [&] { return calc::ParseLegParts(texts.value); });
    std::string series = texts.series ? ReadSeriesName("--series", *texts.series) : std::string("E24");
    const calc::NearestValues found = Positional(texts.value, [&] { return calc::FindNearestToLeg(series, wanted); });
    return {wanted, std::move(series), found};
}

int RunNearest(const NearestTexts& texts)
{
    const Nearest nearest = FindNearest(texts);
    const Format format = ReadFormat(texts.format);
    OutputBuffer out;
    output::WriteNearest(nearest, format, out);
    out.Flush();
    return ExitResults;
}

std::vector<calc::Resistance> ListSeries(const SeriesTexts& texts)
{
    const calc::ResistanceRange range =
        texts.range ? ReadResistanceRange("--range", *texts.range) : calc::DefaultSeriesRange();
    const std::string name = ReadSeriesName("", texts.name);
    try {
        return calc::SeriesValues(name, range);
    } catch (const calc::InputError& error) {
        if (!texts.range)
            throw;
        RaiseUsage("--range", Quoted(*texts.range) + ": " + error.Message());
    }
}

int RunSeries(const SeriesTexts& texts)
{
    const std::vector<calc::Resistance> values = ListSeries(texts);
    const std::string name = ReadSeriesName("", texts.name);
    OutputBuffer out;
    for (const calc::Resistance& value : values) {
        out.Append(calc::OhmsText(value));
        out.Append('\n');
    }
    out.Flush();
    if (values.empty()) {
        Reason("no value of " + name + " in " + Quoted(texts.range ? *texts.range : std::string("1k..99.9k")));
        return ExitNothingFits;
    }
    return ExitResults;
}

}  // namespace cli
