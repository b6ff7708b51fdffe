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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace dividra_test
