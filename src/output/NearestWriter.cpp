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

std::string Key(NearestField field)
{
    return std::string(FieldName(field));
}

Json Deviation(const std::optional<calc::Resistance>& value, double percent)
{
    if (!value)
        return nullptr;
    return Json{{Key(NearestField::Ohm), OhmsJson(*value)}, {Key(NearestField::DeviationPercent), percent}};
}

}  // namespace

void WriteNearest(const Nearest& nearest, Format format, OutputBuffer& out)
{
    const calc::NearestValues& found = nearest.found;
    struct Row {
        std::string name;
        const std::optional<calc::Resistance> value;
        double deviation;
    };
    const Row rows[] = {{Key(NearestField::Below), found.below, found.belowDeviationPercent},
                        {Key(NearestField::Above), found.above, found.aboveDeviationPercent},
                        {Key(NearestField::Nearest), found.nearest, found.nearestDeviationPercent}};

    if (format == Format::Json) {
        Json query{{Key(NearestField::ValueOhm), LegJson(nearest.wanted)}};
        if (nearest.wanted.join != calc::Join::Single)
            query[Key(NearestField::Parts)] = calc::PartsText(nearest.wanted);
        query[Key(NearestField::Series)] = nearest.series;
        Json document{{"query", query}};
        for (const Row& row : rows)
            document[row.name] = Deviation(row.value, row.deviation);
        out.Append(DumpJson(document) + "\n");
        return;
    }
    if (format == Format::Csv)
        out.Append(Key(NearestField::Which) + "," + Key(NearestField::Ohm) + "," + Key(NearestField::DeviationPercent)
                   + "\n");
    for (const Row& row : rows) {
        const std::string ohms = row.value ? calc::OhmsText(*row.value) : std::string();
        if (format == Format::Lines)
            out.Append(row.name + " "
                       + (row.value ? ohms + " ohm (" + calc::FormatFixed4(row.deviation) + " %)" : "none") + "\n");
        else if (row.value)
            out.Append(row.name + "," + ohms + "," + rtl::ShortestText(row.deviation) + "\n");
    }
}

}  // namespace output
