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
// A window that does not close within kAnswerSeconds of the first signal
// (its event loop stuck) ends the program with one line on stderr and the
// exit code 1: a signal to end is never ignored.
class TCloseOnSignals {
public:
    static constexpr unsigned kAnswerSeconds = 5;

    explicit TCloseOnSignals(QWidget* window);
    ~TCloseOnSignals();
    TCloseOnSignals(const TCloseOnSignals&) = delete;
    TCloseOnSignals& operator=(const TCloseOnSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vcl
