// The regulator presets' listing: lines for people, CSV rows under their header, one JSON document.
#pragma once

#include <vector>

#include "output/OutputBuffer.h"
#include "output/SearchQuery.h"
#include "regulators/Regulator.h"

namespace output {

void WriteRegulators(const std::vector<regulators::Regulator>& all, Format format, OutputBuffer& out);

}  // namespace output
