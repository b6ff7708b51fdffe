// Every parameter of a query as a JSON value: ranges as {"min", "max"}, absent limits as null.
#include "output/QueryJson.h"

#include "calc/solver/Decimal.h"

namespace output {

namespace {

using Json = nlohmann::ordered_json;

Json RangeJson(const calc::Range& range)
{
    return Json{{"min", range.min}, {"max", range.max}};
}

Json OptionalRange(const std::optional<calc::Range>& range)
{
    return range ? RangeJson(*range) : Json(nullptr);
}

Json ResistorJson(const calc::ResistorChoice& choice, const ValueSource& source, bool withValues)
{
    Json json;
    if (withValues) {
        json[source.kind == "series" ? "series" : "values"] = source.text;
        if (source.range)
            json["range_ohm"] = Json{{"min", calc::NearestDouble(source.range->low.ohms)},
                                     {"max", calc::NearestDouble(source.range->high.ohms)}};
        else
            json["range_ohm"] = nullptr;
        json["count"] = choice.values.size();
        if (!choice.values.empty()) {
            json["first_ohm"] = calc::NearestDouble(choice.values.front().ohms);
            json["last_ohm"] = calc::NearestDouble(choice.values.back().ohms);
        }
        if (calc::HasTwoPartLeg(choice)) {
            json["leg"] = calc::LegKindName(choice.leg.kind);
            json["candidates"] = calc::CandidateCount(choice);
        }
    }
    json["tolerance_percent"] = source.tolerancePercent;
    json["tolerance_factors"] = Json{{"lower", choice.tolerance.lower}, {"upper", choice.tolerance.upper}};
    json["tcr_ppm"] = choice.tcrPpm;
    return json;
}

const char* SortName(calc::SortKey key)
{
    switch (key) {
    case calc::SortKey::Error:
        return "error";
    case calc::SortKey::Span:
        return "span";
    case calc::SortKey::Total:
        return "total";
    case calc::SortKey::Order:
        break;
    }
    return "order";
}

Json Spreads(const calc::Query& query, const ValueSource& r1, const ValueSource& r2, bool withValues)
{
    Json json;
    json["vref"] = query.vref;
    json["vref_range"] = RangeJson(query.vrefRange);
    json["ifb_a"] = RangeJson(query.ifb);
    json["temperature_c"] = OptionalRange(query.temperature);
    json["r1"] = ResistorJson(query.r1, r1, withValues);
    json["r2"] = ResistorJson(query.r2, r2, withValues);
    return json;
}

}  // namespace

Json SpreadsJson(const calc::Query& query, const ValueSource& r1, const ValueSource& r2)
{
    return Spreads(query, r1, r2, false);
}

Json QueryJson(const SearchQuery& search)
{
    const calc::Query& query = search.query;
    Json json;
    json["vout"] = query.vout;
    json["window"] = OptionalRange(query.wanted);
    json.update(Spreads(query, search.r1Source, search.r2Source, true));
    if (query.total)
        json["total_ohm"] = Json{{"min", calc::NearestDouble(query.total->first)},
                                 {"max", calc::NearestDouble(query.total->second)}};
    else
        json["total_ohm"] = nullptr;
    json["current_a"] = OptionalRange(query.current);
    json["sort"] = SortName(search.sort);
    json["reverse"] = search.direction == calc::Direction::Descending;
    json["limit"] = search.limit == 0 ? Json(nullptr) : Json(search.limit);
    return json;
}

}  // namespace output
