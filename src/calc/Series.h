// The standard resistor values offered for each tolerance class (kilohms, ascending).
#pragma once

#include <span>

#include "calc/Tolerance.h"

namespace calc {

// E24 over the decades 1 to 9.1 and 10 to 91.
extern const double (&StandardSeries5)[48];
// The union of E96 and E24 over the same two decades, each value once.
extern const double (&StandardSeries1)[228];

// A table of values, read-only and ascending.
using TSeries = std::span<const double>;

// StandardSeries5 and 48 for 5%, StandardSeries1 and 228 for 1%.
TSeries SeriesFor(TTolerance tolerance);

}  // namespace calc
