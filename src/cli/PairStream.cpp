// Each chunk has its own thread; chunks are filled and written round robin, so the output keeps the order.
#include "cli/PairStream.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cli {

// Turns pairs into output text, either at once on the caller's thread or through a ring of chunks,
// each with its own worker. Add fills the current chunk and Submit marks it Busy; Work formats it
// and marks it Done; WriteWhenDone appends the text and makes the chunk Idle again. The state,
// guarded by the chunk's mutex, says who may touch the pairs and text: the worker while Busy, the
// caller otherwise. Finish has to run before destruction, or pairs still held in chunks are lost.
struct PairStream::Chunk {
    enum class State { Idle, Busy, Done };

    std::vector<calc::Pair> pairs;
    bool holdsFirst = false;  // its first pair is the output's first record
    // Not value-initialised: only the pages written count in the resident set.
    std::unique_ptr<char[]> text;
    std::size_t textCapacity = 0;
    std::size_t textSize = 0;

    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Idle;
    bool stop = false;
    std::thread thread;
};

PairStream::PairStream(const PairFormat& format, OutputBuffer& out, unsigned threads) : m_format(format), m_out(out)
{
    for (unsigned i = 0; i < threads; ++i) {
        auto chunk = std::make_unique<Chunk>();
        chunk->pairs.reserve(ChunkPairs);
        Chunk& c = *chunk;
        // The worker refers to the chunk by address, which stays put when m_chunks grows because
        // the chunk lives behind a unique_ptr. The format must outlive the thread.
        c.thread = std::thread([&c, &format] { Work(c, format); });
        m_chunks.push_back(std::move(chunk));
    }
}

PairStream::~PairStream()
{
    // All workers are told to stop before the first join, so they wind down together.
    for (const auto& chunk : m_chunks) {
        {
            std::lock_guard lock(chunk->mutex);
            chunk->stop = true;
        }
        chunk->changed.notify_all();
    }
    for (const auto& chunk : m_chunks)
        chunk->thread.join();
}

unsigned PairStream::ThreadsFor(std::size_t count)
{
    if (count < 4 * ChunkPairs)
        return 0;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when it cannot tell, which also means no threads; 4 cores
    // give 4, 16 give 6.
    return cores < 2 ? 0 : std::min(cores, MaxThreads);
}

void PairStream::Add(const calc::Pair& pair)
{
    const bool first = m_added++ == 0;
    if (m_chunks.empty()) {
        char* p = m_out.Reserve(m_format.MaxLength(pair));
        m_out.Commit(m_format.Write(p, pair, first));
        return;
    }
    Chunk& chunk = *m_chunks[m_current];
    // Set anew at each refill, so a reused chunk does not keep the flag from the first round.
    if (chunk.pairs.empty())
        chunk.holdsFirst = first;
    chunk.pairs.push_back(pair);
    if (chunk.pairs.size() == ChunkPairs) {
        Submit(chunk);
        m_current = (m_current + 1) % m_chunks.size();
        // With three chunks, filling chunk 2 moves on to chunk 0, the oldest, which must be
        // written and emptied before it takes new pairs.
        WriteWhenDone(*m_chunks[m_current]);
    }
}

void PairStream::Finish()
{
    if (m_chunks.empty())
        return;
    // A partly filled chunk is submitted too; the loop below reaches it last, when i equals the
    // number of chunks.
    if (!m_chunks[m_current]->pairs.empty())
        Submit(*m_chunks[m_current]);
    // The oldest chunk in flight is the one after the current.
    for (std::size_t i = 1; i <= m_chunks.size(); ++i)
        WriteWhenDone(*m_chunks[(m_current + i) % m_chunks.size()]);
}

void PairStream::Submit(Chunk& chunk)
{
    {
        std::lock_guard lock(chunk.mutex);
        chunk.state = Chunk::State::Busy;
    }
    chunk.changed.notify_all();
}

void PairStream::WriteWhenDone(Chunk& chunk)
{
    std::unique_lock lock(chunk.mutex);
    // An Idle chunk passes at once and writes nothing, as happens throughout the first round.
    chunk.changed.wait(lock, [&] { return chunk.state != Chunk::State::Busy; });
    if (chunk.state == Chunk::State::Done) {
        m_out.Append(std::string_view(chunk.text.get(), chunk.textSize));
        chunk.pairs.clear();
        chunk.state = Chunk::State::Idle;
    }
}

void PairStream::Work(Chunk& chunk, const PairFormat& format)
{
    std::unique_lock lock(chunk.mutex);
    for (;;) {
        chunk.changed.wait(lock, [&] { return chunk.stop || chunk.state == Chunk::State::Busy; });
        if (chunk.stop)
            return;
        // Formatting needs no lock because the caller leaves a Busy chunk alone; this lets the
        // chunks be formatted in parallel.
        lock.unlock();
        std::size_t size = 0;
        bool first = chunk.holdsFirst;
        for (const calc::Pair& pair : chunk.pairs) {
            const std::size_t room = format.MaxLength(pair);
            if (chunk.textCapacity < size + room) {
                // The first allocation is at least 2048 * 128 = 262144 characters; later ones at
                // least double, so copying stays rare.
                const std::size_t capacity = std::max({chunk.textCapacity * 2, size + room, ChunkPairs * 128});
                std::unique_ptr<char[]> grown(new char[capacity]);
                std::copy_n(chunk.text.get(), size, grown.get());
                chunk.text = std::move(grown);
                chunk.textCapacity = capacity;
            }
            size = static_cast<std::size_t>(format.Write(chunk.text.get() + size, pair, first) - chunk.text.get());
            first = false;
        }
        chunk.textSize = size;
        lock.lock();
        chunk.state = Chunk::State::Done;
        chunk.changed.notify_all();
    }
}

}  // namespace cli
