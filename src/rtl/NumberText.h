// Doubles written as the shortest text that reads back to the same double, straight into a buffer.
#pragma once

#include <cstddef>
#include <string>

namespace rtl {

// "3.3", "1e-07", "-0.0125": the text of std::to_chars without a format, the shortest round
// trip, character for character; at most ShortestMaxLength characters.
inline constexpr std::size_t ShortestMaxLength = 32;

char* WriteShortest(char* out, double value);

inline std::string ShortestText(double value)
{
    char buffer[ShortestMaxLength];
    return std::string(buffer, WriteShortest(buffer, value));
}

}  // namespace rtl
