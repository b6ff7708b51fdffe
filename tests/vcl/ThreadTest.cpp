// Threads whose hand-overs run on the UI thread, waits that serve them, and abandoning.
#include "ServeUntil.h"
#include "vcl/Thread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <vector>

namespace {

using dividra_test::ServeUntil;

// The values are added only inside hand-overs, which run on the UI thread where the tests also
// read them, so the vector needs no lock. The flag abandoned is set by the thread itself and read
// from outside, hence atomic.
class Counter : public vcl::TThread {
public:
    explicit Counter(int n)
        : m_n(n)
    {
    }
    std::vector<int> values;
    std::atomic<bool> allOnUiThread{true};
    std::atomic<bool> abandoned{false};

protected:
    void Execute() override
    {
        try {
            for (int i = 0; i < m_n; ++i)
                Synchronize([this, i] {
                    if (QThread::currentThread() != QCoreApplication::instance()->thread())
                        allOnUiThread = false;
                    values.push_back(i);
                });
        } catch (...) {
            abandoned = true;
            // Synchronize leaves by an exception once the thread is abandoned. It is noted and
            // passed on, so the loop ends instead of trying the next number.
            throw;
        }
    }

private:
    int m_n;
};

class Raiser : public vcl::TThread {
public:
    std::atomic<bool> caught{false};

protected:
    void Execute() override
    {
        try {
            // Thrown on the UI thread but caught below in the thread's own body, with its type
            // kept.
            Synchronize([] { throw std::runtime_error("from the UI thread"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
    }
};

// Keeps the calling thread, and the threads it starts meanwhile, on its first allowed CPU.
class OnOneCpu {
public:
    OnOneCpu()
    {
        CPU_ZERO(&m_before);
        m_pinned = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        if (!m_pinned)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &one);
                break;
            }
        m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneCpu()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    bool Pinned() const { return m_pinned; }

private:
    cpu_set_t m_before;
    bool m_pinned = false;
};

} // namespace

TEST(Thread, HandOversRunOnTheUiThreadInOrder)
{
    auto thread = vcl::TThread::CreateRunning<Counter>(20000);
    ASSERT_TRUE(ServeUntil([&] { return thread->Finished(); }));
    ASSERT_EQ(thread->values.size(), 20000u);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(thread->values[std::size_t(i)], i);
    EXPECT_TRUE(thread->allOnUiThread);
}

// The UI thread and the worker on one core: the waits on both sides give the core away
// instead of keeping it (a wait that serves events without sleeping leaves the worker only
// the scheduler's ticks, some 250 hand-overs a second; both sides spinning, far fewer too).
TEST(Thread, HandOversOnOneSharedCoreGoOnWithoutTheSchedulersTicks)
{
    const OnOneCpu pin;
    ASSERT_TRUE(pin.Pinned());
    for (const bool serveEvents : {true, false}) {
        SCOPED_TRACE(serveEvents ? "served from events" : "served by WaitFor");
        // The worker starts on the pinned thread and keeps its one CPU.
        auto thread = vcl::TThread::CreateRunning<Counter>(5000);
        if (serveEvents)
            // Well under a second when the core is handed over; twenty at the ticks.
            ASSERT_TRUE(ServeUntil([&] { return thread->Finished(); }, 10000))
                << thread->values.size() << " of 5000 hand-overs";
        else
            thread->WaitFor();
        EXPECT_EQ(thread->values.size(), 5000u);
    }
}

TEST(Thread, WaitForServesTheHandOversSoItCannotDeadlock)
{
    auto thread = vcl::TThread::CreateRunning<Counter>(500);
    // The hand-overs need this very thread, so a wait that merely blocked would leave both sides
    // waiting for each other.
    thread->WaitFor(); // no event loop runs meanwhile
    EXPECT_TRUE(thread->Finished());
    EXPECT_EQ(thread->values.size(), 500u);
}

TEST(Thread, AnErrorInAHandOverIsRaisedInTheThread)
{
    auto thread = vcl::TThread::CreateRunning<Raiser>();
    thread->WaitFor();
    EXPECT_TRUE(thread->caught);
}

TEST(Thread, AbandonDropsWaitingWorkAndEndsTheBody)
{
    // Far more hand-overs than the test serves, so the body is still in its loop when it is
    // abandoned.
    auto thread = vcl::TThread::CreateRunning<Counter>(1000000);
    ASSERT_TRUE(ServeUntil([&] { return thread->values.size() >= 100; }));
    thread->Abandon();
    const std::size_t atAbandon = thread->values.size();
    // Without any event served, the body ends on its own.
    QElapsedTimer clock;
    clock.start();
    // Sleeps without serving events, so the body can end only because Abandon releases it; the ten
    // seconds keep a failure from hanging the run.
    while (!thread->Finished() && clock.elapsed() < 10000)
        QThread::msleep(1);
    EXPECT_TRUE(thread->Finished());
    EXPECT_TRUE(thread->abandoned);
    // Gives any hand-over left in the queue the chance to run; the unchanged count shows that none
    // did.
    QCoreApplication::processEvents();
    EXPECT_EQ(thread->values.size(), atAbandon);
}

TEST(Thread, TerminateOnlyMarksTheThread)
{
    auto thread = vcl::TThread::CreateRunning<Counter>(50);
    thread->Terminate();
    EXPECT_TRUE(thread->Terminated());
    thread->WaitFor();
    // Counter never asks for Terminated(), so all 50 numbers still arrive after the mark is set.
    EXPECT_EQ(thread->values.size(), 50u);
}
