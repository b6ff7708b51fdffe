// A results table written to a file: its own query's records, in its order, as far as its run went, through the search's writer.
#pragma once

#include <span>

#include "calc/solver/PairRow.h"
#include "output/OutputBuffer.h"
#include "output/SearchQuery.h"

// Writes the records of the table's rows in `format`: the table's query (`search`, as it
// ran) with the voltages that format writes. A complete table in the search's order is
// the whole output that dividra-cli search writes for that query; a stopped one is its
// first rows.size() records, and a sorted one has them in the table's order. The solver's
// errors are raised before the first byte.
void WriteTable(const output::SearchQuery& search, output::Format format, std::span<const calc::PairRow> rows,
                bool complete, bool sorted, output::OutputBuffer& out);
