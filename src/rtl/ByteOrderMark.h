// The UTF-8 byte order mark that some editors write at the start of a text file.
#pragma once

#include <string_view>

namespace rtl {

// The text without a UTF-8 byte order mark at its start: the mark is no part of the first line.
inline std::string_view WithoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.starts_with(mark) ? text.substr(mark.size()) : text;
}

}  // namespace rtl
