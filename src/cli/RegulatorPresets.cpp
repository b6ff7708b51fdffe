// Loading the presets for the command line, listing them as lines, CSV or JSON, and filling a query's reference from one.
#include "cli/RegulatorPresets.h"

#include <cstdio>
#include <iterator>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/OptionText.h"
#include "rtl/NumberText.h"
#include "output/OutputBuffer.h"
#include "regulators/Presets.h"
#include "regulators/RegulatorFile.h"

namespace cli {

namespace {

using output::OutputBuffer;
using rtl::ShortestText;
using regulators::Regulator;

std::filesystem::path& PresetsProgram()
{
    static std::filesystem::path program = regulators::RunningExecutable();
    return program;
}

std::string RangeText(double min, double max)
{
    return ShortestText(min) + ".." + ShortestText(max);
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

void WriteLines(const Regulator& r, OutputBuffer& out)
{
    out.Append(r.name + " (" + regulators::KindName(r.kind) + "): Vref " + ShortestText(r.vrefMin) + " / "
               + ShortestText(r.vrefTyp) + " / " + ShortestText(r.vrefMax) + " V, Ifb "
               + (r.ifb ? regulators::CurrentRangeText(r.ifb->min, r.ifb->max)
                        : std::string("not stated"))
               + "\n");
    if (!r.vrefCondition.empty())
        out.Append("    Vref: " + r.vrefCondition + "\n");
    if (r.ifb && !r.ifb->condition.empty())
        out.Append("    Ifb: " + r.ifb->condition + "\n");
    out.Append(std::string("    divider: ") + regulators::DividerText(r.kind) + "\n");
    if (!r.source.empty())
        out.Append("    source: " + r.source + "\n");
}

void WriteCsv(const Regulator& r, OutputBuffer& out)
{
    const std::string fields[] = {CsvField(r.name),
                                  regulators::KindName(r.kind),
                                  ShortestText(r.vrefMin),
                                  ShortestText(r.vrefTyp),
                                  ShortestText(r.vrefMax),
                                  CsvField(r.vrefCondition),
                                  r.ifb ? ShortestText(r.ifb->min) : std::string(),
                                  r.ifb ? ShortestText(r.ifb->max) : std::string(),
                                  r.ifb ? CsvField(r.ifb->condition) : std::string(),
                                  CsvField(regulators::DividerText(r.kind)),
                                  CsvField(r.source)};
    std::string line = fields[0];
    for (std::size_t i = 1; i < std::size(fields); ++i)
        line += "," + fields[i];
    out.Append(line + "\n");
}

nlohmann::ordered_json Json(const Regulator& r)
{
    nlohmann::ordered_json entry;
    entry["name"] = r.name;
    entry["kind"] = regulators::KindName(r.kind);
    entry["vref"] = {{"min", r.vrefMin}, {"typ", r.vrefTyp}, {"max", r.vrefMax}, {"condition", r.vrefCondition}};
    entry["ifb"] = r.ifb ? nlohmann::ordered_json{{"min", r.ifb->min}, {"max", r.ifb->max}, {"condition", r.ifb->condition}}
                         : nlohmann::ordered_json(nullptr);
    entry["divider"] = regulators::DividerText(r.kind);
    entry["source"] = r.source;
    return entry;
}

}  // namespace

void SetPresetsProgram(const std::filesystem::path& program)
{
    PresetsProgram() = program;
}

regulators::Catalogue LoadPresets(const std::vector<std::string>& files)
{
    // A bad presets file is a usage error: one line naming the file, the line and what is wrong.
    try {
        return regulators::LoadCatalogue(PresetsProgram(), files);
    } catch (const regulators::FileError& error) {
        throw UsageError(error.what());
    }
}

int RunRegulators(const RegulatorsTexts& texts)
{
    const Format format = ReadFormat(texts.format);
    const regulators::Catalogue catalogue = LoadPresets(texts.files);
    const std::vector<Regulator>& all = catalogue.All();

    OutputBuffer out;
    switch (format) {
    case Format::Lines:
        for (const Regulator& r : all)
            WriteLines(r, out);
        break;
    case Format::Csv:
        out.Append("name,kind,vref_min,vref_typ,vref_max,vref_condition,ifb_min_a,ifb_max_a,ifb_condition,divider,source\n");
        for (const Regulator& r : all)
            WriteCsv(r, out);
        break;
    case Format::Json: {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const Regulator& r : all)
            list.push_back(Json(r));
        out.Append(nlohmann::ordered_json{{"count", all.size()}, {"regulators", list}}.dump() + "\n");
        break;
    }
    }
    out.Flush();
    if (all.empty()) {
        std::fprintf(stderr, "dividra-cli: no regulator presets: the shipped file is missing and no other file names any\n");
        return ExitNothingFits;
    }
    return ExitResults;
}

SpreadTexts WithRegulator(const SpreadTexts& given)
{
    if (!given.regulator)
        return given;
    const regulators::Catalogue catalogue = LoadPresets(given.regulatorFiles);
    const Regulator* found = catalogue.Find(*given.regulator);
    if (!found)
        RaiseUsage("--regulator", "'" + *given.regulator + "' is not a known regulator (see dividra-cli regulators)");
    const Regulator& r = *found;

    SpreadTexts texts = given;
    texts.regulator = r.name;  // as the presets spell it, whatever case was typed
    if (!texts.vref)
        texts.vref = ShortestText(r.vrefTyp);
    if (!texts.vrefRange && !texts.vrefTol) {
        if (given.vref) {
            const double vref = ReadPositive("--vref", *given.vref, Unit::VoltsOrAmperes);
            if (vref < r.vrefMin || vref > r.vrefMax)
                RaiseUsage("--vref", "'" + *given.vref + "' is outside " + r.name + "'s reference range "
                                         + RangeText(r.vrefMin, r.vrefMax) + " (give --vref-range or --vref-tol)");
        }
        texts.vrefRange = RangeText(r.vrefMin, r.vrefMax);
    }
    if (!texts.ifb && r.ifb)
        texts.ifb = RangeText(r.ifb->min, r.ifb->max);
    return texts;
}

}  // namespace cli
