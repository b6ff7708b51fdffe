// nearest's series values next to a resistance, as lines, CSV rows or one JSON document.
#pragma once

#include <string>

#include "calc/solver/Leg.h"
#include "calc/solver/ResistorValues.h"
#include "output/OutputBuffer.h"
#include "output/SearchQuery.h"

namespace output {

// nearest's value, series (E24 unless given) and the series values next to it.
struct Nearest {
    calc::LegParts wanted;
    std::string series;
    calc::NearestValues found;
};

void WriteNearest(const Nearest& nearest, Format format, OutputBuffer& out);

}  // namespace output
