// The general divider solver: every pair of two value lists whose worst-case output stays in a wanted window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "calc/solver/Decimal.h"
#include "calc/solver/ResistorValues.h"

namespace calc {

// The lower and upper factor of a spread of +-percent: the doubles nearest the exact
// decimals 1 - p/100 and 1 + p/100 (0.95 / 1.05 for 5, 0.99 / 1.01 for 1). Raises
// InputError unless 0 < p < 100.
struct Factors {
    double lower;
    double upper;
};
Factors PercentFactors(const Decimal& percent);

// Inclusive, min <= max; volts, amperes or degrees Celsius.
struct Range {
    double min;
    double max;
};

// nominal * f- and nominal * f+ for a +-percent spread, each rounded to double, the lower first
// (for a nominal below 0, nominal * f+).
Range PercentRange(double nominal, const Decimal& percent);

// One resistor's choices.
struct ResistorChoice {
    std::vector<Resistance> values;  // ascending, each once
    Factors tolerance{0.95, 1.05};
    double tcrPpm = 0;  // magnitude, ppm/K
};

struct Query {
    ResistorChoice r1;
    ResistorChoice r2;
    double vref = 0;            // nominal reference, above 0
    Range vrefRange{0, 0};      // holds vref; {vref, vref} for no spread
    Range ifb{0, 0};            // amperes into the feedback pin; the midpoint is the typical value
    std::optional<Range> temperature;  // degrees Celsius, measured from 25
    double vout = 0;                   // the wanted nominal output
    std::optional<Range> window;       // the wanted output range, an end infinite when open; none: every pair is a candidate
    std::optional<std::pair<Decimal, Decimal>> total;  // R1 + R2 in ohms, inclusive, exact (0 below: open)
    bool totalOpenAbove = false;                       // the total's upper end is open: its second is not used
    std::optional<Range> current;                      // nominal Vout / (R1 + R2), amperes; an end may be infinite
};

// One fitting pair.
struct Pair {
    std::uint32_t r1;  // index into query.r1.values
    std::uint32_t r2;  // index into query.r2.values
    double vout;       // nominal: nominal reference, typical Ifb
    double voutMin;    // worst case low
    double voutMax;    // worst case high
    double error;      // vout - query.vout
    double current;    // vout / (R1 + R2), amperes
};

// Every fitting pair in the window's order (R1 ascending, for each R1 its R2 ascending)
// handed to `sink` as it is found, in constant memory. With no Ifb and no temperature
// coefficient the test and every record are the window's, to the bit, and so are its
// arithmetic errors (a zero reference bound raises EZeroDivide). With Ifb or a
// temperature coefficient the pair's lowest and highest output over the corners of the
// spreads must lie in the window; that needs a reference above 0, else InputError
// ("the reference must be above 0"). Returns the count.
std::size_t SolveInOrder(const Query& query, const std::function<void(const Pair&)>& sink);

// The same search, stopped as soon as `goOn` returns false: no further pair is formed.
// Returns the number of pairs handed to `goOn`, the last refused one included.
std::size_t SolveInOrderWhile(const Query& query, const std::function<bool(const Pair&)>& goOn);

// The count alone, as SolveInOrder finds it.
std::size_t CountFitting(const Query& query);

enum class SortKey : std::uint8_t {
    Order,  // the window's order
    Error,  // |vout - wanted vout|
    Span,   // voutMax - voutMin
    Total,  // R1 + R2
};

// The first `limit` pairs (0: all) by the key, ascending and stable: ties keep the
// window's order.
std::vector<Pair> SolveRanked(const Query& query, SortKey key, std::size_t limit);

// The output of one pair under the query's spreads (its values lists are not used).
struct Output {
    double vout;
    double voutMin;
    double voutMax;
};
// With no Ifb and no temperature coefficient this is the window's forward computation,
// ComputeOutputVoltage and ComputeOutputRange on the values in ohms, to the bit.
Output ComputeForward(const Query& spreads, const Resistance& r1, const Resistance& r2);

}  // namespace calc
