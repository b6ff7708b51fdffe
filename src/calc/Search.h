// The search for standard resistor pairs whose worst-case output stays in a wanted range, and its result table.
#pragma once

#include <atomic>
#include <cstdint>

#include "calc/ResistorCombo.h"
#include "calc/Tolerance.h"

namespace calc {

// 228 * 228: every ordered pair of the larger series fits, so a search never tests for a full table.
constexpr std::uint32_t ComboCapacity = 51984;

// The valid records are the first `count`. A writer fills a record completely before it
// raises the count past it with a release store; a reader loads the count with acquire
// and may then read records 0 to count - 1.
struct TComboTable {
    TResistorCombo records[ComboCapacity];
    std::atomic<std::uint32_t> count{0};
};

// The one table of the program, empty at start-up, never allocated or freed.
extern TComboTable ComboTable;

// Appends to ComboTable, from the count it finds (the caller sets it to 0), every pair
// (R1, R2) of the class's series, R1-major and both ascending, with
//   R1min / R2max >= kmin = VoutMin / VsenseMin - 1  and
//   R1max / R2min <= kmax = VoutMax / VsenseMax - 1,
// the quotients compared in extended precision with the bounds stored as doubles.
// kmax is formed before kmin, so a zero VsenseMax is reported (EZeroDivide, or
// EInvalidOp for 0/0) before a zero VsenseMin; either ends the search before any pair.
// Each record holds R1, R2, Vout = (R1 / R2 + 1) * Vsense and the range of
// ComputeOutputRange for the pair. Allocates nothing.
void SearchCombos(TTolerance tolerance, double VoutMin, double VoutMax, double Vsense, double VsenseMin,
                  double VsenseMax);

}  // namespace calc
