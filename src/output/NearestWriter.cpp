// nearest's writer: below, above and nearest with their deviations, none where a side has no value.
#include "output/NearestWriter.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "calc/ValueText.h"
#include "output/QueryJson.h"
#include "rtl/NumberText.h"

namespace output {

namespace {

using Json = nlohmann::ordered_json;

Json Deviation(const std::optional<calc::Resistance>& value, double percent)
{
    if (!value)
        return nullptr;
    return Json{{"ohm", OhmsJson(*value)}, {"deviation_percent", percent}};
}

}  // namespace

void WriteNearest(const Nearest& nearest, Format format, OutputBuffer& out)
{
    const calc::NearestValues& found = nearest.found;
    struct Row {
        const char* name;
        const std::optional<calc::Resistance> value;
        double deviation;
    };
    const Row rows[] = {{"below", found.below, found.belowDeviationPercent},
                        {"above", found.above, found.aboveDeviationPercent},
                        {"nearest", found.nearest, found.nearestDeviationPercent}};

    if (format == Format::Json) {
        Json query{{"value_ohm", LegJson(nearest.wanted)}};
        if (nearest.wanted.join != calc::Join::Single)
            query["parts"] = calc::PartsText(nearest.wanted);
        query["series"] = nearest.series;
        Json document{{"query", query}};
        for (const Row& row : rows)
            document[row.name] = Deviation(row.value, row.deviation);
        out.Append(DumpJson(document) + "\n");
        return;
    }
    if (format == Format::Csv)
        out.Append("which,ohm,deviation_percent\n");
    for (const Row& row : rows) {
        const std::string ohms = row.value ? calc::OhmsText(*row.value) : std::string();
        if (format == Format::Lines)
            out.Append(std::string(row.name) + " "
                       + (row.value ? ohms + " ohm (" + calc::FormatFixed4(row.deviation) + " %)" : "none") + "\n");
        else if (row.value)
            out.Append(std::string(row.name) + "," + ohms + "," + rtl::ShortestText(row.deviation) + "\n");
    }
}

}  // namespace output
