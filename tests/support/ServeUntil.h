// Serving the UI thread's events while a test waits for something to happen.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace dividra_test {

// Serves events until the condition holds or the time is up; says whether it holds.
inline bool ServeUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // One pass at a time: a listing's hand-overs come in bursts of about a millisecond, and a
        // pass serves one; with a time to fill, a pass on a fast machine could serve a whole listing
        // before the condition is looked at again.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

} // namespace dividra_test
