// The error of a text or a parameter that the solver cannot take; what() names the text.
#pragma once

#include "rtl/Exceptions.h"

namespace calc {

// E.g. "'abc' is not a number", "'4k7k' is not a resistance", "unknown series 'E25'".
// A caller that knows where the text came from puts that in front ("--vref: ...").
class InputError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

}  // namespace calc
