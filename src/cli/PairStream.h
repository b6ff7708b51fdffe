// Records written in the order they come, formatted on a few threads in fixed-size chunks: constant memory.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "calc/Solver.h"
#include "cli/OutputBuffer.h"
#include "cli/PairWriters.h"

namespace cli {

class PairStream {
public:
    // Pairs per chunk; with `threads` chunks in flight the memory stays a few megabytes.
    static constexpr std::size_t ChunkPairs = 2048;
    static constexpr unsigned MaxThreads = 6;

    // threads 0: each record is formatted at once on the caller's thread.
    PairStream(const PairFormat& format, OutputBuffer& out, unsigned threads);
    ~PairStream();  // stops the threads; what is not finished is dropped
    PairStream(const PairStream&) = delete;
    PairStream& operator=(const PairStream&) = delete;

    void Add(const calc::Pair& pair);
    // Formats and writes everything added, in order.
    void Finish();

    // The threads worth starting on this machine for `count` records.
    static unsigned ThreadsFor(std::size_t count);

private:
    struct Chunk;
    void Submit(Chunk& chunk);
    void WriteWhenDone(Chunk& chunk);
    static void Work(Chunk& chunk, const PairFormat& format);

    const PairFormat& m_format;
    OutputBuffer& m_out;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::size_t m_current = 0;
    std::size_t m_added = 0;
};

}  // namespace cli
