// Serving the UI thread's events while a test waits for something to happen.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace dividra_test {

// Serves events until the condition holds or the time is up; says whether it holds.
inline bool ServeUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    // A worker's end posts no event: the timer wakes the wait to look again.
    QTimer look;
    look.start(1);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // One pass at a time: a listing's hand-overs come in bursts of about a millisecond, and a
        // pass serves one; with a time to fill, a pass on a fast machine could serve a whole listing
        // before the condition is looked at again. The pass sleeps until there is an event: a loop
        // that never sleeps leaves a worker that shares its core only the scheduler's ticks.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace dividra_test
