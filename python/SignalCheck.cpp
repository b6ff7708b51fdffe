// The interpreter's signal handlers asked from a search's stop check.
#include "python/SignalCheck.h"

#include <stdexcept>

#include <pythread.h>

namespace pydividra {

namespace {

// Short enough for Ctrl+C to feel at once, long enough that the search loses little where
// another thread runs Python: the lock may take its switch interval (5 ms) to come.
constexpr std::chrono::milliseconds CheckEvery{50};

}  // namespace

SignalCheck::SignalCheck()
    : m_mainThread(PyThread_get_thread_ident()
                   == py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>()),
      m_next(std::chrono::steady_clock::now())
{
}

bool SignalCheck::Stop()
{
    if (m_error)
        return true;
    if (!m_mainThread)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_next)
        return false;
    m_next = now + CheckEvery;
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() == 0)
        return false;
    m_error.emplace();
    return true;
}

void SignalCheck::Raise()
{
    if (m_error)
        throw *m_error;
    // Stopped without a handler's error: the check never asks for that.
    throw std::logic_error("the search stopped without a signal");
}

}  // namespace pydividra
