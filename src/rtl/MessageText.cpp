// Cutting long texts for messages.
#include "rtl/MessageText.h"

namespace rtl {

namespace {

bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string Shown(std::string_view text)
{
    if (text.size() <= ShownWhole)
        return std::string(text);
    constexpr std::size_t Head = 28, Tail = 16;
    std::size_t head = Head;
    while (head > 0 && Continues(text[head]))
        --head;
    std::size_t tail = text.size() - Tail;
    while (tail < text.size() && Continues(text[tail]))
        ++tail;
    return std::string(text.substr(0, head)) + "..." + std::string(text.substr(tail));
}

std::string Quoted(std::string_view text) { return "'" + Shown(text) + "'"; }

}  // namespace rtl
