// The stop check of the thread that runs a search.
#include "calc/solver/Stop.h"

#include <utility>

namespace calc {

namespace {

thread_local const std::function<bool()>* t_stop = nullptr;

}  // namespace

StopCheck::StopCheck(std::function<bool()> stop) : m_stop(std::move(stop)), m_outer(t_stop)
{
    t_stop = &m_stop;
}

StopCheck::~StopCheck()
{
    t_stop = m_outer;
}

bool StopRequested()
{
    return t_stop && (*t_stop)();
}

void ThrowIfStopped()
{
    if (StopRequested())
        throw Stopped();
}

}  // namespace calc
