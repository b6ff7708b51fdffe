// Hang guard: a program whose main window is closed during a listing ends at once, fifty times over.
#include "gui_test_support.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#ifndef DIVIDRA_CLOSE_HELPER
#error "DIVIDRA_CLOSE_HELPER must name the helper executable"
#endif

namespace {

constexpr int kRuns = 50;
// "At once" is the helper's own count: no line reaches the window after the close (else it
// exits 4). The waits only tell a hang from a slow machine, so they are generous: start-up
// and the lines before the close may be slow under a sanitizer or on a loaded core.
constexpr int kStartUpMs = 60000;
constexpr int kExitMs = 30000;

} // namespace

TEST(Closing, DuringAListingTheProgramEndsAtOnceFiftyTimesInARow)
{
    qint64 slowest = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The close lands at a different point of the listing each time, every other time
        // inside a hand-over and otherwise between two bursts of them.
        const int closeAfter = 1 + run * 797 % 40000;
        const bool between = run % 2 == 1;
        SCOPED_TRACE(testing::Message() << "run " << run << ", close after " << closeAfter << " lines"
                                        << (between ? ", between hand-overs" : ", inside a hand-over"));

        QProcess child;
        child.setProgram(QStringLiteral(DIVIDRA_CLOSE_HELPER));
        child.setArguments(between ? QStringList{QString::number(closeAfter), QStringLiteral("between")}
                                   : QStringList{QString::number(closeAfter)});
        child.start();
        ASSERT_TRUE(child.waitForStarted(kStartUpMs)) << child.errorString().toStdString();

        QByteArray out;
        QElapsedTimer startUp;
        startUp.start();
        while (!out.contains("closing ") && child.state() == QProcess::Running && startUp.elapsed() < kStartUpMs)
            if (child.waitForReadyRead(100))
                out += child.readAllStandardOutput();
        out += child.readAllStandardOutput();
        if (!out.contains("closing ")) {
            child.kill();
            child.waitForFinished();
            FAIL() << "the helper never closed its window; output: " << out.toStdString()
                   << child.readAllStandardError().toStdString();
        }

        // From the moment the child says it closes, it must be gone without a further line.
        QElapsedTimer sinceClose;
        sinceClose.start();
        const bool ended = child.waitForFinished(kExitMs);
        const qint64 took = sinceClose.elapsed();
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        out += child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        ASSERT_TRUE(ended) << "still running " << kExitMs << " ms after the close; output: " << out.toStdString();
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
        ASSERT_EQ(child.exitCode(), 0) << "output: " << out.toStdString() << "\nerrors: " << err.toStdString();
        slowest = std::max(slowest, took);
    }
    std::printf("closing: %d runs, slowest end %lld ms after the close\n", kRuns, static_cast<long long>(slowest));
}
