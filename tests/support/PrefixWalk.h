// The plain form of ParseResistance's rule, which its tests and its fuzz target hold it to.
#pragma once

#include "rtl/Exceptions.h"
#include "rtl/FloatText.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace dividra_test {

// The walk, byte by byte: the running value starts at 0; a K multiplies it by 1000,
// any other byte at position n sets it to the conversion of the first n bytes.
// Quadratic in the length, so only for short texts.
inline double PrefixWalk(const std::string& text)
{
    double value = 0;
    for (std::size_t n = 1; n <= text.size(); ++n) {
        if (text[n - 1] == 'K') {
            const double product = value * 1000.0;
            if (std::isinf(product))
                throw rtl::EOverflow();
            value = product;
        } else {
            value = rtl::StrToFloat(text.substr(0, n));
        }
    }
    return value;
}

} // namespace dividra_test
