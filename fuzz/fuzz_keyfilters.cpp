// Fuzz target of the field key filters: each key's outcome against the tables of what each field lets through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "input/KeyFilters.h"

namespace {

constexpr char Backspace = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Field {
    std::string text;
    std::size_t caret;  // the start of the selection, 0 to the length
    bool holdsDot;
    bool holdsK;        // an upper-case K; a lower-case one does not count
};

// What the field does with the key: 0 when it drops it, else the character it receives.
// Written as the combined table of the resistance fields, row by row. Texts of more
// than 255 characters are judged like short ones, by their true length.
char ResistanceOutcome(const Field& f, char key)
{
    const std::size_t length = f.text.size();
    const bool atEnd = f.caret == length;
    if (IsDigit(key))
        return f.holdsK && atEnd ? 0 : key;
    if (key == '.') {
        if (f.caret == 0 || f.holdsDot)
            return 0;
        return f.holdsK && atEnd ? 0 : key;
    }
    if (key == 'k' || key == 'K') {
        if (f.holdsK || !atEnd || length == 0)
            return 0;
        return 'K';
    }
    if (key == Backspace)
        return key;
    return 0;
}

char VoltageOutcome(const Field& f, char key)
{
    if (IsDigit(key) || key == Backspace)
        return key;
    if (key == '.')
        return f.caret > 0 && !f.holdsDot ? key : 0;
    return 0;
}

std::string Situation(const Field& f, char key, const char* filter)
{
    char head[96];
    std::snprintf(head, sizeof head, "%s, key 0x%02X, caret %zu of %zu, text \"", filter,
                  static_cast<unsigned char>(key), f.caret, f.text.size());
    return head + fuzz::Escaped(f.text) + "\"";
}

void Expect(char got, char expected, const Field& f, char key, const char* filter)
{
    if (got == expected) [[likely]]
        return;
    char values[48];
    std::snprintf(values, sizeof values, ": expected 0x%02X, got 0x%02X", static_cast<unsigned char>(expected),
                  static_cast<unsigned char>(got));
    fuzz::Fail("the filter lets through exactly what its table allows", Situation(f, key, filter) + values);
}

}  // namespace

// Input: the key; a byte of flags (bit 0: the search mode; bit 1: the caret at the end,
// where the suffix rules turn); two bytes of caret, taken modulo length + 1; the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const char key = static_cast<char>(data[0]);
    const bool searchMode = data[1] & 1;
    Field f;
    f.text.assign(reinterpret_cast<const char*>(data) + 4, size - 4);
    f.caret = data[1] & 2 ? f.text.size() : (data[2] | std::size_t(data[3]) << 8) % (f.text.size() + 1);
    f.holdsDot = f.text.find('.') != std::string::npos;
    f.holdsK = f.text.find('K') != std::string::npos;

    // The two text tests.
    FUZZ_CHECK(HasDot(f.text) == f.holdsDot, "HasDot tells whether the text holds a point",
               Situation(f, key, "HasDot"));
    const TKSuffix suffix = FindKSuffix(f.text);
    FUZZ_CHECK(suffix.found == (f.holdsK ? 1 : 0), "FindKSuffix finds an upper-case K anywhere",
               Situation(f, key, "FindKSuffix"));
    FUZZ_CHECK(suffix.length == (f.holdsK ? static_cast<std::uint8_t>(f.text.size() % 256) : 0),
               "FindKSuffix carries the length in 8 bits, and 0 when nothing is found",
               Situation(f, key, "FindKSuffix"));

    try {
        char resistance = key;
        ResistanceKeyFilter(f.text, f.caret, resistance);
        Expect(resistance, ResistanceOutcome(f, key), f, key, "ResistanceKeyFilter");

        char voltage = key;
        VoltageKeyFilter(f.text, f.caret, voltage);
        Expect(voltage, VoltageOutcome(f, key), f, key, "VoltageKeyFilter");

        // In the forward mode the compute command owns the Vout fields: nothing is typed.
        char vout = key;
        VoutKeyFilter(f.text, f.caret, vout, searchMode);
        Expect(vout, searchMode ? VoltageOutcome(f, key) : 0, f, key,
               searchMode ? "VoutKeyFilter (search)" : "VoutKeyFilter (forward)");

        // No filter keeps state: the same key in the same field gets the same answer again.
        char again = key;
        ResistanceKeyFilter(f.text, f.caret, again);
        Expect(again, resistance, f, key, "ResistanceKeyFilter, a second time");
    } catch (...) {
        fuzz::Fail("the key filters raise nothing", Situation(f, key, "a filter"));
    }
    return 0;
}
