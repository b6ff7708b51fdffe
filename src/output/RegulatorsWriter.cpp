// The presets' writer: each preset's reference, pin current, divider and source in the three formats.
#include "output/RegulatorsWriter.h"

#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "rtl/NumberText.h"

namespace output {

namespace {

using regulators::Regulator;
using rtl::ShortestText;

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

void WriteRegulators(const std::vector<Regulator>& all, Format format, OutputBuffer& out)
{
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
}

}  // namespace output
