// Names the input error a computation raised, so that table rows can state it as text.
#pragma once

#include <string>

#include "calc/solver/InputError.h"

namespace dividra_test {

// The error message, or "" when the computation raised none.
template <class Computation>
std::string InputErrorOf(Computation&& computation)
{
    try {
        computation();
    } catch (const calc::InputError& e) {
        return e.what();
    }
    return "";
}

} // namespace dividra_test
