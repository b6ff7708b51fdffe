// nearest's series values next to a resistance, as lines, CSV rows or one JSON document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/solver/Leg.h"
#include "calc/solver/ResistorValues.h"
#include "output/OutputBuffer.h"
#include "output/SearchQuery.h"
#include "rtl/Choices.h"

namespace output {

// The names of nearest's record: the JSON keys, the CSV columns (which, ohm, deviation_percent,
// a row each side) and the Python attributes, with the attribute's help where it has one.
enum class NearestField : unsigned char { ValueOhm, Parts, Series, Below, Above, Nearest, Which, Ohm, DeviationPercent };
inline constexpr rtl::Choice<NearestField> NearestFields[] = {
    {NearestField::ValueOhm, "value_ohm"},
    {NearestField::Parts, "parts", "the parts of a value of two, else None"},
    {NearestField::Series, "series"},
    {NearestField::Below, "below", "the largest series value at or below it, or None"},
    {NearestField::Above, "above", "the smallest at or above it, or None"},
    {NearestField::Nearest, "nearest", "the nearer of the two, the lower one on a tie"},
    {NearestField::Which, "which"},
    {NearestField::Ohm, "ohm"},
    {NearestField::DeviationPercent, "deviation_percent"},
};

constexpr const rtl::Choice<NearestField>& FieldOf(NearestField field)
{
    return NearestFields[static_cast<std::size_t>(field)];
}

constexpr std::string_view FieldName(NearestField field)
{
    return FieldOf(field).name;
}

static_assert(rtl::InValueOrder(NearestFields), "the table is indexed by the field");

// nearest's value, series (E24 unless given) and the series values next to it.
struct Nearest {
    calc::LegParts wanted;
    std::string series;
    calc::NearestValues found;
};

void WriteNearest(const Nearest& nearest, Format format, OutputBuffer& out);

}  // namespace output
