// The fields of a result record, in their order: each name is both the CSV header's column and the JSON key.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace output {

enum class PairField : unsigned char {
    R1Ohm,
    R2Ohm,
    R1Parts,  // "4700+220", "10000|22000" or the one value: only when a resistor may have two parts
    R2Parts,
    Vout,
    VoutMin,
    VoutMax,
    VoutError,
    RTotalOhm,
    CurrentA,
    VoutSigma,     // the linearised standard deviation of Vout: with --stats
    VoutBandMin,   // Vout - K sigma
    VoutBandMax,   // Vout + K sigma
    YieldPercent,  // the Monte Carlo yield in the wanted range: where one is counted
};

inline constexpr std::array<std::string_view, 14> PairFieldNames = {
    "r1_ohm",     "r2_ohm",        "r1_parts",      "r2_parts",     "vout",      "vout_min",   "vout_max",
    "vout_error", "r_total_ohm",   "current_a",     "vout_sigma",   "vout_band_min", "vout_band_max", "yield_percent",
};

constexpr std::string_view FieldName(PairField field)
{
    return PairFieldNames[static_cast<std::size_t>(field)];
}

// The names joined by commas, without a line end.
std::string CsvHeader(const std::vector<PairField>& fields);

}  // namespace output
