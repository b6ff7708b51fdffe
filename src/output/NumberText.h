// Doubles written as the shortest text that reads back to the same double, straight into a buffer.
#pragma once

#include <charconv>
#include <string>

namespace output {

// "3.3", "1e-07", "-0.0125": std::to_chars without a format is the shortest round trip.
inline constexpr std::size_t ShortestMaxLength = 32;

inline char* WriteShortest(char* out, double value)
{
    return std::to_chars(out, out + ShortestMaxLength, value).ptr;
}

inline std::string ShortestText(double value)
{
    char buffer[ShortestMaxLength];
    return std::string(buffer, WriteShortest(buffer, value));
}

}  // namespace output
