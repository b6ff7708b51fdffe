// Ctrl+C during a search that runs without the interpreter's lock: the solver's stop check lets the interpreter's signal handlers run now and then.
#pragma once

#include <chrono>
#include <optional>

#include <pybind11/pybind11.h>

#include "calc/solver/Stop.h"

namespace pydividra {

namespace py = pybind11;

class SignalCheck {
public:
    // With the lock held, on the thread that runs the search. Handlers run on the main thread
    // alone: elsewhere the check asks nothing.
    SignalCheck();

    // Without the lock, on that thread: every twentieth of a second at most the handlers
    // run (a KeyboardInterrupt is raised there); true once one of them has raised.
    bool Stop();

    // With the lock held: raises what a handler raised.
    [[noreturn]] void Raise();

private:
    bool m_mainThread;
    std::chrono::steady_clock::time_point m_next;
    std::optional<py::error_already_set> m_error;
};

// run() without the lock under a stop check that the interpreter's signals reach; what a
// signal handler raises ends the search and is raised in its place.
template <class Run>
auto RunInterruptibly(Run run)
{
    SignalCheck signals;
    try {
        py::gil_scoped_release unlocked;
        const calc::StopCheck check([&signals] { return signals.Stop(); });
        return run();
    } catch (const calc::Stopped&) {
        signals.Raise();
    }
}

}  // namespace pydividra
