// The search results in the three formats: the window's lines, CSV rows, one JSON document.
#pragma once

#include <cstddef>
#include <memory>

#include "calc/solver/Solver.h"
#include "cli/OutputBuffer.h"
#include "cli/SearchQuery.h"

namespace cli {

// The CSV header row, without its line end.
inline constexpr const char* CsvHeader = "r1_ohm,r2_ohm,vout,vout_min,vout_max,vout_error,r_total_ohm,current_a";

// One format. Begin and End write around the records on the output's thread; Write
// formats one record into memory and may run on several threads at once.
class PairFormat {
public:
    virtual ~PairFormat() = default;
    // Before the first record; JSON writes the count there, so it must be the number of records.
    virtual void Begin(OutputBuffer& out, std::size_t count) const = 0;
    // At most this many characters for the record of `pair`.
    virtual std::size_t MaxLength(const calc::Pair& pair) const = 0;
    // `first` is true for the first record of the output only.
    virtual char* Write(char* out, const calc::Pair& pair, bool first) const = 0;
    virtual void End(OutputBuffer& out, std::size_t count) const = 0;
};

// The format keeps references to the search; it must outlive the format.
std::unique_ptr<PairFormat> MakePairFormat(const SearchQuery& search);

}  // namespace cli
