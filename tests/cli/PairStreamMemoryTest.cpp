// Memory running out on a formatting thread of the record stream reaches the caller as std::bad_alloc.
//
// This test program replaces the global operator new (FailingNew.h), so that allocations fail on purpose.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "output/OutputBuffer.h"
#include "output/PairStream.h"
#include "output/PairWriters.h"
#include "FailingNew.h"

namespace {

// While set, every allocation off the main thread fails, and one on the main thread waits until
// such a failure has happened: whichever thread formats first, a formatting thread fails.
std::atomic<bool> g_failOffMain{false};
std::atomic<bool> g_failed{false};
std::thread::id g_main;

}  // namespace

bool dividra_test::ShouldFailAllocation()
{
    if (!g_failOffMain.load(std::memory_order_acquire))
        return false;
    if (std::this_thread::get_id() != g_main) {
        g_failed.store(true, std::memory_order_release);
        g_failed.notify_all();
        return true;
    }
    g_failed.wait(false, std::memory_order_acquire);
    return false;
}

namespace {

// One short line a record.
class Lines : public output::PairFormat {
public:
    void Begin(output::OutputBuffer&, std::size_t) const override {}
    std::size_t MaxLength(const calc::Pair&) const override { return 2; }
    char* Write(char* out, const calc::Pair&, bool) const override
    {
        *out++ = 'x';
        *out++ = '\n';
        return out;
    }
    void End(output::OutputBuffer&, std::size_t) const override {}
};

TEST(PairStreamMemory, AFailedAllocationOnAFormattingThreadIsRaisedOnTheCallersThread)
{
    g_main = std::this_thread::get_id();
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    const Lines format;
    for (const unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << threads << " formatting threads");
        output::OutputBuffer out(fileno(sink));
        output::PairStream stream(format, out, threads);
        g_failed = false;
        g_failOffMain = true;
        // Without the hand-over the thread's exception ends the program (an abort).
        EXPECT_THROW(
            {
                for (std::size_t i = 0; i < 20 * output::PairStream::ChunkPairs; ++i)
                    stream.Add(calc::Pair{});
                stream.Finish();
            },
            std::bad_alloc);
        g_failOffMain = false;
        EXPECT_TRUE(g_failed);
    }
    std::fclose(sink);
}

}  // namespace
