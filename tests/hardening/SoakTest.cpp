// Soak of the listing on the real main window: hundreds of listings started, stopped at random lines and restarted.
#include "gui/FormFixture.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>

using dividra_test::kCompute;
using dividra_test::kStop;
using dividra_test::ServeUntil;

namespace {

constexpr int kCycles = 500;
constexpr std::uint32_t kDefaultSeed = 20240611;
// A wait that takes this long means a deadlock, not a slow machine (even under ThreadSanitizer).
constexpr int kWaitMs = 120000;

struct SearchSetup {
    const char* name;
    QRadioButton* TForm1::*tolerance;
    calc::TTolerance tol;
    dividra_test::TSearchFields fields;
};

// The widest searches: every pair fits.
const SearchSetup kWide5{"5% wide", &TForm1::RadioButton3, calc::TTolerance::Percent5, dividra_test::kEveryPair};
const SearchSetup kFull1{"1% full", &TForm1::RadioButton4, calc::TTolerance::Percent1, dividra_test::kEveryPair};
// The pairs with R1 at most a fifth of R2: long enough (about 11000 lines) to span
// many bursts of hand-overs, so that a stop lands inside it.
const SearchSetup kPart1{"1% up to 1.2 V", &TForm1::RadioButton4, calc::TTolerance::Percent1,
                         {"1", "0", "1.2", "1", "1", "1"}};

// Where two line lists first differ, for a readable failure.
std::string FirstDifference(const QStringList& got, const QStringList& want)
{
    const qsizetype n = std::min(got.size(), want.size());
    for (qsizetype i = 0; i < n; ++i)
        if (got[i] != want[i])
            return "line " + std::to_string(i) + ": \"" + got[i].toStdString() + "\", expected \""
                + want[i].toStdString() + "\"";
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
}

bool IsPrefix(const QStringList& got, const QStringList& want)
{
    if (got.size() > want.size())
        return false;
    for (qsizetype i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return false;
    return true;
}

// Ends the process with a message when a cycle makes no progress: a hang inside a
// compute (which waits for the earlier worker) would otherwise only show as a ctest timeout.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
            std::unique_lock lock(m_mutex);
            int seen = -1;
            while (!m_done) {
                if (m_cv.wait_for(lock, limit, [&] { return m_done || m_cycle != seen; })) {
                    seen = m_cycle;
                    continue;
                }
                std::fprintf(stderr, "soak: no progress in cycle %d for %lld s: deadlock\n", m_cycle,
                             static_cast<long long>(limit.count()));
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    void Cycle(int cycle)
    {
        {
            std::lock_guard lock(m_mutex);
            m_cycle = cycle;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_cycle = 0;
    bool m_done = false;
    std::thread m_thread;
};

class Soak : public FormTest {
protected:
    void Start(const SearchSetup& setup)
    {
        (form.get()->*setup.tolerance)->setChecked(true);
        SetSearchFields(setup.fields);
        Click(form->Button1);
    }
};

} // namespace

TEST_F(Soak, ListingsStoppedAtRandomLinesAndRestartedHoldOnlyTheirOwnLines)
{
    std::uint32_t seed = kDefaultSeed;
    if (const QByteArray given = qgetenv("DIVIDRA_SOAK_SEED"); !given.isEmpty())
        seed = std::uint32_t(given.toULong());
    std::printf("soak: seed %u (set DIVIDRA_SOAK_SEED to repeat another)\n", seed);
    std::mt19937 random(seed);

    const QStringList wide5 = dividra_test::ExpectedLines(kWide5.tol, kWide5.fields);
    const QStringList full1 = dividra_test::ExpectedLines(kFull1.tol, kFull1.fields);
    const QStringList part1 = dividra_test::ExpectedLines(kPart1.tol, kPart1.fields);
    ASSERT_EQ(wide5.size(), 2304);
    ASSERT_EQ(full1.size(), 51984);
    ASSERT_GT(part1.size(), 5000);

    ToSearchMode();
    Watchdog watchdog(std::chrono::seconds(kWaitMs / 1000 + 60));
    int finished = 0, stoppedAndWaited = 0, stoppedAndRestarted = 0, doubleStarts = 0;
    // Where the stops landed: a click is served between the bursts of hand-overs, so
    // a listing that one burst covers runs to its end before the click comes.
    std::set<qsizetype> stopLines;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        watchdog.Cycle(cycle);
        // A fifth of the listings run to their end, a fifth are stopped and left to end,
        // the rest are stopped and followed at once by the next compute. The full 1%
        // listing runs to its end every other time and is stopped otherwise. The 5%
        // listing, which a burst or two of hand-overs covers, is only run to its end.
        const bool full = cycle % 50 == 49;
        const int way = full ? (cycle / 50 % 2 == 0 ? 0 : 9) : int(random() % 10);
        const SearchSetup& setup = full ? kFull1 : way < 2 ? kWide5 : kPart1;
        const QStringList& expected = full ? full1 : way < 2 ? wide5 : part1;
        SCOPED_TRACE(testing::Message() << "cycle " << cycle << ", " << setup.name << ", seed " << seed);

        // The previous listing may still be ending: this compute waits for it.
        Start(setup);
        if (random() % 10 == 0) {
            // A second compute before the new worker's first hand-over has run
            // (the caption still reads compute): it waits for that worker too.
            Click(form->Button1);
            ++doubleStarts;
        }
        ASSERT_TRUE(ErrorBoxLog::texts.isEmpty()) << ErrorBoxLog::texts.join(" | ").toStdString();
        ASSERT_EQ(calc::ComboTable.count.load(), std::uint32_t(expected.size()));
        for (QWidget* w : ListingControls())
            ASSERT_FALSE(w->isEnabled());

        if (way < 2) {
            ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }, kWaitMs));
            const QStringList lines = form->Memo1->Lines();
            ASSERT_EQ(lines, expected) << FirstDifference(lines, expected);
            ++finished;
            continue;
        }

        // The stop comes from the listing's progress, at a line before its last: half the time
        // at once inside the hand-over of that line, half the time posted from there, so that it
        // comes between two bursts of hand-overs as a click does (a burst may then end the listing).
        const int stopAt = 1 + int(random() % std::uint32_t(expected.size() - 1));
        const bool atOnce = random() % 2 == 0;
        bool stopped = false;
        QObject stopper; // a posted stop that has not come when the cycle ends is dropped with it
        const auto stop = [&] {
            if (form->Button1->text() != kStop)
                return;
            Click(form->Button1);
            stopped = true;
        };
        form->Memo1->OnLineAdded = [&] {
            if (form->Memo1->LineCount() != stopAt)
                return;
            if (atOnce)
                stop();
            else
                QMetaObject::invokeMethod(&stopper, stop, Qt::QueuedConnection);
        };
        const bool served = ServeUntil([&] { return stopped || ListingDone(); }, kWaitMs);
        form->Memo1->OnLineAdded = nullptr;
        ASSERT_TRUE(served) << "stop at line " << stopAt << ": " << form->Memo1->LineCount() << " lines, caption "
                            << form->Button1->text().toStdString() << ", worker "
                            << (!form->Worker() ? "none" : form->Worker()->Finished() ? "ended" : "running")
                            << ", fields " << (form->Edit3->isEnabled() ? "enabled" : "disabled");
        if (!stopped) {
            // It ran to its end before the posted stop came.
            ASSERT_FALSE(atOnce);
            const QStringList lines = form->Memo1->Lines();
            ASSERT_EQ(lines, expected) << FirstDifference(lines, expected);
            ++finished;
            continue;
        }
        ASSERT_EQ(form->Button1->text(), kCompute);
        for (QWidget* w : ListingControls())
            ASSERT_TRUE(w->isEnabled());
        const QStringList atStop = form->Memo1->Lines();
        ASSERT_TRUE(IsPrefix(atStop, expected)) << FirstDifference(atStop, expected);
        ASSERT_GE(atStop.size(), stopAt);
        if (atOnce) {
            ASSERT_EQ(atStop.size(), stopAt);
        }
        stopLines.insert(atStop.size());

        if (way < 4) {
            // Let the stopped worker end: it adds at most the line it was handing over.
            ThreadM* worker = form->Worker();
            ASSERT_NE(worker, nullptr);
            ASSERT_TRUE(ServeUntil([&] { return worker->Finished(); }, kWaitMs));
            QCoreApplication::processEvents();
            const QStringList lines = form->Memo1->Lines();
            ASSERT_TRUE(IsPrefix(lines, expected)) << FirstDifference(lines, expected);
            ASSERT_LE(lines.size(), atStop.size() + 1);
            ASSERT_EQ(form->Button1->text(), kCompute);
            ++stoppedAndWaited;
        } else {
            ++stoppedAndRestarted;
        }
        // The next cycle starts at once.
    }
    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }, kWaitMs));
    std::printf("soak: %d cycles: %d finished, %d stopped and waited for, %d stopped and restarted at once,"
                " %d started twice in a row\n",
                kCycles, finished, stoppedAndWaited, stoppedAndRestarted, doubleStarts);
    if (!stopLines.empty())
        std::printf("soak: stops at %zu different lines, from %lld to %lld\n", stopLines.size(),
                    static_cast<long long>(*stopLines.begin()), static_cast<long long>(*stopLines.rbegin()));
    EXPECT_GT(finished, 0);
    EXPECT_GT(stoppedAndWaited, 0);
    EXPECT_GT(stoppedAndRestarted, 0);
    EXPECT_GT(doubleStarts, 0);
}
