// The search results in the three formats: the window's lines, CSV rows, one JSON document.
#pragma once

#include <cstddef>
#include <memory>

#include "calc/Solver.h"
#include "cli/OutputBuffer.h"
#include "cli/SearchQuery.h"

namespace cli {

// The CSV header row, without its line end.
inline constexpr const char* CsvHeader = "r1_ohm,r2_ohm,vout,vout_min,vout_max,vout_error,r_total_ohm,current_a";

class PairWriter {
public:
    virtual ~PairWriter() = default;
    // Before the first pair; JSON writes the count there, so it must be the number of Write calls.
    virtual void Begin(std::size_t count) = 0;
    virtual void Write(const calc::Pair& pair) = 0;
    virtual void End() = 0;
};

// The writer keeps references to both; they must outlive it.
std::unique_ptr<PairWriter> MakePairWriter(const SearchQuery& search, OutputBuffer& out);

}  // namespace cli
