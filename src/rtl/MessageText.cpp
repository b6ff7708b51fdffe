// Cutting long texts for messages.
#include "rtl/MessageText.h"

namespace rtl {

namespace {

bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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

}  // namespace rtl
