// Combination records from exact values, written as the window's kind of lines, CSV or JSON from one field table.
#include "output/CombineWriter.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "calc/ValueText.h"
#include "calc/solver/Rational.h"
#include "output/QueryJson.h"
#include "rtl/NumberText.h"

namespace output {

namespace {

using Json = nlohmann::ordered_json;

Json RecordJson(const CombineRecord& r)
{
    Json json;
    json[std::string(FieldName(CombineField::Parts))] = r.parts;
    json[std::string(FieldName(CombineField::PartCount))] = r.partCount;
    // The number as its text reads: an exact decimal stays an integer or decimal literal.
    json[std::string(FieldName(CombineField::Ohm))] = Json::parse(r.ohm);
    json[std::string(FieldName(CombineField::OhmExact))] = r.ohmExact;
    json[std::string(FieldName(CombineField::DeviationPercent))] = r.deviationPercent;
    json[std::string(FieldName(CombineField::MinOhm))] = r.minOhm;
    json[std::string(FieldName(CombineField::MaxOhm))] = r.maxOhm;
    return json;
}

Json QueryOf(const CombineSearch& search)
{
    const calc::CombineQuery& q = search.query;
    Json json{{"value_ohm", OhmsJson(q.wanted)}};
    json[search.source.kind == "series" ? "series" : "values"] = search.source.text;
    if (search.source.range)
        json["range_ohm"] = Json{{"min", calc::NearestDouble(search.source.range->low.ohms)},
                                 {"max", calc::NearestDouble(search.source.range->high.ohms)}};
    else
        json["range_ohm"] = nullptr;
    json["count"] = q.parts.size();
    json["parts"] = Json{{"min", q.fewestParts}, {"max", q.mostParts}};
    json["tolerance_percent"] = calc::NearestDouble(search.tolerancePercent);
    json["limit"] = q.limit;
    return json;
}

std::string CsvRow(const CombineRecord& r)
{
    // A fraction has no comma, a parts text neither: no field needs quotes.
    return r.parts + "," + std::to_string(r.partCount) + "," + r.ohm + "," + r.ohmExact + ","
           + rtl::ShortestText(r.deviationPercent) + "," + rtl::ShortestText(r.minOhm) + "," + rtl::ShortestText(r.maxOhm);
}

// "10K+(2.2K|4.7K)  = 11498.551 ohm  (-0.0126 %),  5 %: 10923.623 ~ 12073.478".
std::string Line(const CombineRecord& r, const std::string& tolerance)
{
    char value[64], low[64], high[64];
    std::snprintf(value, sizeof value, "%.10g", r.ohmValue);
    std::snprintf(low, sizeof low, "%.10g", r.minOhm);
    std::snprintf(high, sizeof high, "%.10g", r.maxOhm);
    return r.lineParts + "  = " + value + " ohm  (" + calc::FormatFixed4(r.deviationPercent) + " %),  " + tolerance
           + " %: " + low + " ~ " + high + "\n";
}

}  // namespace

std::vector<CombineRecord> CombineRecords(const CombineSearch& search, const std::vector<calc::Combination>& found)
{
    const calc::Rational percent = calc::ToRational(search.tolerancePercent) / 100;
    const calc::Rational lower = 1 - percent, upper = 1 + percent;
    std::vector<CombineRecord> records;
    records.reserve(found.size());
    for (const calc::Combination& c : found) {
        CombineRecord r;
        r.parts = calc::CombinationText(search.query.parts, c);
        r.lineParts = calc::CombinationLineText(search.query.parts, c);
        r.partCount = c.Parts();
        r.ohm = calc::RecordText(c.ohms);
        r.ohmExact = calc::ExactText(c.ohms);
        r.ohmValue = calc::NearestDouble(c.ohms);
        r.deviationPercent = calc::NearestDouble(calc::DeviationPercent(c, search.query.wanted));
        r.minOhm = calc::NearestDouble(calc::Rational(c.ohms * lower));
        r.maxOhm = calc::NearestDouble(calc::Rational(c.ohms * upper));
        records.push_back(std::move(r));
    }
    return records;
}

void WriteCombinations(const CombineSearch& search, const std::vector<CombineRecord>& records, OutputBuffer& out)
{
    switch (search.format) {
    case Format::Lines: {
        const std::string tolerance = calc::ToText(search.tolerancePercent);
        for (const CombineRecord& r : records)
            out.Append(Line(r, tolerance));
        break;
    }
    case Format::Csv: {
        std::string header;
        for (const std::string_view name : CombineFieldNames)
            header += (header.empty() ? "" : ",") + std::string(name);
        out.Append(header + "\n");
        for (const CombineRecord& r : records)
            out.Append(CsvRow(r) + "\n");
        break;
    }
    case Format::Json: {
        Json list = Json::array();
        for (const CombineRecord& r : records)
            list.push_back(RecordJson(r));
        const Json document{{"query", QueryOf(search)}, {"count", records.size()}, {"results", list}};
        out.Append(DumpJson(document) + "\n");
        break;
    }
    }
}

}  // namespace output
