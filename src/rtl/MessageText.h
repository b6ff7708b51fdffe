// Texts as an error message echoes them: short enough that the message stays one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

// The longest text a message echoes whole, in bytes.
inline constexpr std::size_t ShownWhole = 48;

// The text itself up to `whole` bytes; a longer one as its start and end around "...", about
// `whole` bytes in all (a text of 600 digits would fill a screen). A UTF-8 sequence is never cut.
std::string Shown(std::string_view text, std::size_t whole = ShownWhole);

// 'text', shown as above.
std::string Quoted(std::string_view text);

// The text for a terminal: control characters, bytes that are not UTF-8, C1 controls and
// the bidirectional overrides as \xHH or \u{HHHH} (a backslash as \\), the rest as it is.
std::string Printable(std::string_view text);

}  // namespace rtl
