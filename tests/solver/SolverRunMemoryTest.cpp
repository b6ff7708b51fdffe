// Memory running out on the solver window's worker ends its run with an error, not the program.
//
// This test program replaces the global operator new (FailingNew.h), so that allocations fail on purpose.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <thread>

#include "FailingNew.h"
#include "SolverRun.h"
#include "cli/Options.h"

namespace {

// While set, every allocation off the main thread fails.
std::atomic<bool> g_failOffMain{false};
std::thread::id g_main;

}  // namespace

bool dividra_test::ShouldFailAllocation()
{
    return g_failOffMain.load(std::memory_order_acquire) && std::this_thread::get_id() != g_main;
}

namespace {

TEST(SolverRunMemory, EveryAllocationOfTheWorkerFailingEndsTheRunWithOutOfMemory)
{
    g_main = std::this_thread::get_id();
    cli::SearchTexts texts{};
    texts.vout = "10";
    texts.window = "0..1000";
    texts.spreads.vref = "1";
    texts.spreads.shared.series = "E96+E24";
    texts.spreads.shared.tol = "1";
    const auto search = std::make_shared<const output::SearchQuery>(cli::ReadSearchQuery(texts));
    std::atomic<int> wakes{0};
    {
        g_failOffMain = true;
        // The window's wake posts an event, which allocates.
        SolverRun run(search, [&wakes] {
            const auto event = std::make_unique<int>(0);
            ++wakes;
        });
        while (!run.Ended())
            std::this_thread::yield();
        EXPECT_EQ(run.Error(), "out of memory");
        EXPECT_EQ(run.Published(), 0u);
    }
    // Only once the run's thread has been joined: its last wake comes after its end.
    g_failOffMain = false;
    EXPECT_EQ(wakes, 0);
}

}  // namespace
