// Closing the main window on SIGINT, SIGTERM and SIGHUP, as its close box does.
#pragma once

#include <memory>

class QSocketNotifier;
class QWidget;

namespace vcl {

// While it exists, the three signals close the window on the UI thread: the
// handler only writes the signal's number into a pipe (all that a signal
// handler may safely do), and a notifier on the pipe's other end closes the
// window from the event loop. The previous handlers come back when it goes.
class TCloseOnSignals {
public:
    explicit TCloseOnSignals(QWidget* window);
    ~TCloseOnSignals();
    TCloseOnSignals(const TCloseOnSignals&) = delete;
    TCloseOnSignals& operator=(const TCloseOnSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vcl
