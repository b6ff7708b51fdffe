// Cutting long texts for messages, and making any text safe for a terminal.
#include "rtl/MessageText.h"

#include <cstdint>

namespace rtl {

namespace {

bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at `text`, or 0 when it is not one (overlong forms,
// surrogates and code points beyond U+10FFFF are none); `code` gets its code point.
std::size_t Utf8Length(std::string_view text, char32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (lead >= 0xF8 || length == 0 || text.size() < length)
        return 0;
    code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Code points that change how a terminal shows what follows them.
bool Unprintable(char32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)
           || code == 0x200E || code == 0x200F || code == 0x061C;
}

void AppendHex(std::string& out, const char* prefix, std::uint32_t value, int digits, const char* suffix)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += Hex[(value >> shift) & 0xF];
    out += suffix;
}

}  // namespace

std::string Shown(std::string_view text, std::size_t whole)
{
    if (text.size() <= whole || whole < 8)
        return std::string(text);
    // The start tells more than the end: 28 and 16 bytes of 48.
    std::size_t head = (whole - 3) * 5 / 8;
    const std::size_t Tail = whole - 4 - head;
    while (head > 0 && Continues(text[head]))
        --head;
    std::size_t tail = text.size() - Tail;
    while (tail < text.size() && Continues(text[tail]))
        ++tail;
    return std::string(text.substr(0, head)) + "..." + std::string(text.substr(tail));
}

std::string Quoted(std::string_view text) { return "'" + Shown(text) + "'"; }

std::string Printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        if (c == '\\') {
            out += "\\\\";
            text.remove_prefix(1);
        } else if (c < 0x20 || c == 0x7F) {
            AppendHex(out, "\\x", c, 2, "");
            text.remove_prefix(1);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            text.remove_prefix(1);
        } else {
            char32_t code = 0;
            const std::size_t length = Utf8Length(text, code);
            if (length == 0) {
                AppendHex(out, "\\x", c, 2, "");
                text.remove_prefix(1);
                continue;
            }
            if (Unprintable(code))
                AppendHex(out, "\\u{", code, 4, "}");
            else
                out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

}  // namespace rtl
