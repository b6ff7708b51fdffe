// Running the subcommands: the solver is asked, the writers write, and stderr gets the reason when nothing fits.
#include "cli/Commands.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "calc/solver/InputError.h"
#include "calc/solver/ResistorValues.h"
#include "calc/solver/Solver.h"
#include "calc/ValueText.h"
#include "cli/OptionText.h"
#include "output/NumberText.h"
#include "output/OutputBuffer.h"
#include "output/PairStream.h"
#include "output/PairWriters.h"
#include "output/QueryJson.h"

namespace cli {

using output::OutputBuffer;
using output::ShortestText;

namespace {

void Reason(const char* text)
{
    std::fprintf(stderr, "dividra-cli: %s\n", text);
}

// A positional text goes to calc as it is; its error names the text already.
template <class Parse>
auto Positional(Parse parse)
{
    try {
        return parse();
    } catch (const calc::InputError& error) {
        throw UsageError(error.what());
    }
}

std::string JsonString(const std::string& text)
{
    return nlohmann::json(text).dump();
}

}  // namespace

int RunSearch(const SearchTexts& texts)
{
    const SearchQuery search = ReadSearchQuery(texts);
    OutputBuffer out;
    const std::size_t count = output::WriteSearchResults(search, out, output::PairStream::ThreadsFor);
    out.Flush();
    if (count == 0) {
        Reason(search.query.wanted ? "no resistor pair fits: widen the output range or choose tighter tolerances"
                                   : "no resistor pair fits the limits on total resistance and current");
        return ExitNothingFits;
    }
    return ExitResults;
}

int RunForward(const ForwardTexts& texts)
{
    if (!texts.r1 || !texts.r2)
        RaiseUsage(texts.r1 ? "--r2" : "--r1", "both resistors are required");
    const calc::LegParts r1 = ReadLegParts("--r1", *texts.r1);
    const calc::LegParts r2 = ReadLegParts("--r2", *texts.r2);
    ValueSource r1Source, r2Source;
    const calc::Query spreads = ReadSpreads(texts.spreads, r1Source, r2Source);
    const Format format = ReadFormat(texts.format);
    const calc::Output result = calc::ComputeForward(spreads, r1, r2);
    // The parts are written where a resistor has two.
    const bool twoParts = r1.join != calc::Join::Single || r2.join != calc::Join::Single;

    OutputBuffer out;
    const std::string r1Text = calc::LegOhmsText(r1);
    const std::string r2Text = calc::LegOhmsText(r2);
    switch (format) {
    case Format::Lines:
        if (twoParts)
            out.Append(calc::FormatComboLine(calc::LegLineText(r1), calc::LegLineText(r2), result.vout,
                                             result.voutMin, result.voutMax));
        else
            out.Append(calc::FormatComboLine({r1.a.kilohms, r2.a.kilohms, result.vout, result.voutMin, result.voutMax}));
        out.Append('\n');
        break;
    case Format::Csv: {
        std::vector<output::PairField> fields{output::PairField::R1Ohm, output::PairField::R2Ohm};
        std::string row = r1Text + "," + r2Text;
        if (twoParts) {
            fields.insert(fields.end(), {output::PairField::R1Parts, output::PairField::R2Parts});
            row += "," + calc::PartsText(r1) + "," + calc::PartsText(r2);
        }
        fields.insert(fields.end(), {output::PairField::Vout, output::PairField::VoutMin, output::PairField::VoutMax});
        out.Append(output::CsvHeader(fields));
        out.Append('\n');
        out.Append(row + "," + ShortestText(result.vout) + "," + ShortestText(result.voutMin) + ","
                   + ShortestText(result.voutMax) + "\n");
        break;
    }
    case Format::Json: {
        nlohmann::ordered_json query = output::SpreadsJson(spreads, r1Source, r2Source);
        out.Append("{\"query\":{\"r1_ohm\":" + r1Text + ",\"r2_ohm\":" + r2Text + ",");
        if (twoParts)
            out.Append("\"r1_parts\":" + JsonString(calc::PartsText(r1)) + ",\"r2_parts\":"
                       + JsonString(calc::PartsText(r2)) + ",");
        out.Append(std::string_view(query.dump()).substr(1));  // the spreads' members after the two values
        out.Append(",\"result\":{\"vout\":" + ShortestText(result.vout) + ",\"vout_min\":"
                   + ShortestText(result.voutMin) + ",\"vout_max\":" + ShortestText(result.voutMax) + "}}\n");
        break;
    }
    }
    out.Flush();
    return ExitResults;
}

int RunNearest(const NearestTexts& texts)
{
    const calc::LegParts wanted = Positional([&] { return calc::ParseLegParts(texts.value); });
    const std::string series = texts.series.value_or("E24");
    calc::NearestValues found;
    try {
        found = calc::FindNearestToLeg(series, wanted);
    } catch (const calc::InputError& error) {
        RaiseUsage("--series", error.what());
    }
    const Format format = ReadFormat(texts.format);

    struct Row {
        const char* name;
        const std::optional<calc::Resistance> value;
        double deviation;
    };
    const Row rows[] = {{"below", found.below, found.belowDeviationPercent},
                        {"above", found.above, found.aboveDeviationPercent},
                        {"nearest", found.nearest, found.nearestDeviationPercent}};

    OutputBuffer out;
    if (format == Format::Csv)
        out.Append("which,ohm,deviation_percent\n");
    if (format == Format::Json)
        out.Append("{\"query\":{\"value_ohm\":" + calc::LegOhmsText(wanted)
                   + (wanted.join != calc::Join::Single ? ",\"parts\":" + JsonString(calc::PartsText(wanted)) : "")
                   + ",\"series\":" + JsonString(series) + "}");
    for (const Row& row : rows) {
        const std::string ohms = row.value ? calc::OhmsText(*row.value) : std::string();
        switch (format) {
        case Format::Lines:
            out.Append(std::string(row.name) + " "
                       + (row.value ? ohms + " ohm (" + calc::FormatFixed4(row.deviation) + " %)" : "none") + "\n");
            break;
        case Format::Csv:
            if (row.value)
                out.Append(std::string(row.name) + "," + ohms + "," + ShortestText(row.deviation) + "\n");
            break;
        case Format::Json:
            out.Append(",\"" + std::string(row.name) + "\":"
                       + (row.value ? "{\"ohm\":" + ohms + ",\"deviation_percent\":" + ShortestText(row.deviation) + "}"
                                    : std::string("null")));
            break;
        }
    }
    if (format == Format::Json)
        out.Append("}\n");
    out.Flush();
    return ExitResults;
}

int RunSeries(const SeriesTexts& texts)
{
    const calc::ResistanceRange range =
        texts.range ? ReadResistanceRange("--range", *texts.range) : calc::DefaultSeriesRange();
    const std::vector<calc::Resistance> values = Positional([&] { return calc::SeriesValues(texts.name, range); });
    OutputBuffer out;
    for (const calc::Resistance& value : values) {
        out.Append(calc::OhmsText(value));
        out.Append('\n');
    }
    out.Flush();
    if (values.empty()) {
        Reason("no value of the series in the range");
        return ExitNothingFits;
    }
    return ExitResults;
}

}  // namespace cli
