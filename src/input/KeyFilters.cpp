// Key filters of the main window's number fields.
#include "input/KeyFilters.h"

#include "rtl/NumberGrammar.h"

namespace {

using rtl::IsDigit;

constexpr char Backspace = 8;

bool IsKilo(char key)
{
    return key == 'k' || key == 'K';
}

} // namespace

bool HasDot(const std::string& text)
{
    return text.find('.') != std::string::npos;
}

TKSuffix FindKSuffix(const std::string& text)
{
    if (text.find('K') == std::string::npos)
        return {0, 0};
    return {1, static_cast<std::uint8_t>(text.size())};
}

void ResistanceKeyFilter(const std::string& text, std::size_t caret, char& key)
{
    // Stage 1: the character on its own.
    if (key == '.') {
        if (caret == 0 || HasDot(text))
            key = 0;
    } else if (!IsDigit(key) && !IsKilo(key) && key != Backspace) {
        key = 0;
    }

    // Stage 2: where the character lands relative to the suffix. The true length is used
    // rather than the suffix record's 8-bit one, so that long texts (a paste can bring any
    // length) are judged like short ones instead of by a wrapped length.
    const std::size_t length = text.size();
    if (FindKSuffix(text).found == 1) {
        if (caret < length) {
            if (IsKilo(key))
                key = 0;  // only one suffix
        } else if (key != Backspace) {
            key = 0;  // nothing may follow the suffix
        }
    } else if (IsKilo(key)) {
        // The suffix closes a non-empty number, so it only goes at the end.
        if (caret < length || caret == 0)
            key = 0;
        else
            key = 'K';
    }
}

void VoltageKeyFilter(const std::string& text, std::size_t caret, char& key)
{
    if (IsDigit(key) || key == Backspace)
        return;
    if (key == '.' && caret != 0 && !HasDot(text))
        return;
    key = 0;  // signs, blanks, letters (no exponent) and control characters too
}

void VoutKeyFilter(const std::string& text, std::size_t caret, char& key, bool searchMode)
{
    // In the forward mode the compute command owns these fields: not even Backspace.
    if (!searchMode) {
        key = 0;
        return;
    }
    VoltageKeyFilter(text, caret, key);
}
