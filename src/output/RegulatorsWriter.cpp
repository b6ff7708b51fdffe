// The presets' writer: each preset's reference, pin current, divider and source in the three formats.
#include "output/RegulatorsWriter.h"

#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "output/QueryJson.h"
#include "rtl/MessageText.h"
#include "rtl/NumberText.h"

namespace output {

namespace {

using regulators::Regulator;
using rtl::ShortestText;

// A CSV field, escaped as a terminal shows it (a name from a KiCad list need not be UTF-8, a
// file's name may hold anything), quoted when it holds a comma or a quote.
std::string CsvField(const std::string& text)
{
    const std::string shown = rtl::Printable(text);
    if (shown.find_first_of(",\"") == std::string::npos)
        return shown;
    std::string quoted = "\"";
    for (const char c : shown) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

void WriteLines(const Regulator& r, OutputBuffer& out)
{
    out.Append(rtl::Printable(r.name) + " (" + regulators::KindName(r.kind) + "): Vref " + ShortestText(r.vrefMin) + " / "
               + ShortestText(r.vrefTyp) + " / " + ShortestText(r.vrefMax) + " V, Ifb "
               + (r.ifb ? regulators::CurrentRangeText(r.ifb->min, r.ifb->max)
                              + (r.ifb->typ ? " (typ " + regulators::CurrentText(*r.ifb->typ) + ")" : std::string())
                        : std::string("not stated"))
               + "\n");
    if (!r.vrefCondition.empty())
        out.Append("    Vref: " + rtl::Printable(r.vrefCondition) + "\n");
    if (r.ifb && !r.ifb->condition.empty())
        out.Append("    Ifb: " + rtl::Printable(r.ifb->condition) + "\n");
    out.Append(std::string("    divider: ") + regulators::DividerText(r.kind) + "\n");
    if (!r.source.empty())
        out.Append("    source: " + rtl::Printable(r.source) + "\n");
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
                                  r.ifb && r.ifb->typ ? ShortestText(*r.ifb->typ) : std::string(),
                                  r.ifb ? ShortestText(r.ifb->max) : std::string(),
                                  r.ifb ? CsvField(r.ifb->condition) : std::string(),
                                  CsvField(regulators::DividerText(r.kind)),
                                  CsvField(r.source)};
    std::string line = fields[0];
    for (std::size_t i = 1; i < std::size(fields); ++i)
        line += "," + fields[i];
    out.Append(line + "\n");
}

std::string Key(RegulatorField field)
{
    return std::string(FieldName(field));
}

nlohmann::ordered_json Json(const Regulator& r)
{
    nlohmann::ordered_json entry;
    entry[Key(RegulatorField::Name)] = r.name;
    entry[Key(RegulatorField::Kind)] = regulators::KindName(r.kind);
    entry["vref"] = {{"min", r.vrefMin}, {"typ", r.vrefTyp}, {"max", r.vrefMax}, {"condition", r.vrefCondition}};
    entry["ifb"] = r.ifb ? nlohmann::ordered_json{{"min", r.ifb->min},
                                                  {"typ", r.ifb->typ ? nlohmann::ordered_json(*r.ifb->typ) : nullptr},
                                                  {"max", r.ifb->max},
                                                  {"condition", r.ifb->condition}}
                         : nlohmann::ordered_json(nullptr);
    entry[Key(RegulatorField::Divider)] = regulators::DividerText(r.kind);
    entry[Key(RegulatorField::Source)] = r.source;
    return entry;
}

}  // namespace

void WriteRegulators(const std::vector<Regulator>& all, Format format, OutputBuffer& out)
{
    switch (format) {
    case Format::Lines:
        for (const Regulator& r : all)
            WriteLines(r, out);
        break;
    case Format::Csv:
        out.Append(rtl::ChoiceNames(RegulatorFields, ",") + "\n");
        for (const Regulator& r : all)
            WriteCsv(r, out);
        break;
    case Format::Json: {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const Regulator& r : all)
            list.push_back(Json(r));
        out.Append(DumpJson(nlohmann::ordered_json{{"count", all.size()}, {"regulators", list}}) + "\n");
        break;
    }
    }
}

}  // namespace output
