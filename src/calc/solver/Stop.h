// A search stopped from outside: a check that its thread installs and the solver asks now and then.
#pragma once

#include <functional>

#include "rtl/Exceptions.h"

namespace calc {

// Raised by the solver when the check of its thread asks it to stop: no result follows.
class Stopped : public rtl::Exception {
public:
    Stopped() : rtl::Exception("the search was stopped") {}
};

// While it lives, the solver on this thread asks `stop` between runs of pairs, between pairs
// that it tests one by one, and between pieces of a pair's Monte Carlo (on this thread only;
// the yield's other threads follow it), and raises Stopped once `stop` returns true.
class StopCheck {
public:
    explicit StopCheck(std::function<bool()> stop);
    ~StopCheck();
    StopCheck(const StopCheck&) = delete;
    StopCheck& operator=(const StopCheck&) = delete;

private:
    std::function<bool()> m_stop;
    const std::function<bool()>* m_outer;  // the check this one stands in for
};

// Whether this thread's check asks to stop (false without one).
bool StopRequested();
// Raises Stopped where this thread's check asks to stop.
void ThrowIfStopped();

}  // namespace calc
