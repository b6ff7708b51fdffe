// Tests of the field key filters: the suffix helpers, the resistance, voltage and Vout filters.
#include "input/KeyFilters.h"

#include "KeyNames.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Backspace arrives at the filters as the control character 8. It edits the text rather than
// adding to it, so the tables expect it to pass even where a digit would be dropped, as after the
// K of "47K"; forward mode is the exception.
constexpr char BS = 8;
constexpr char Enter = 13;

// The round brackets matter: with braces the compiler would pick the constructor that takes a list
// of characters. The tests use this for texts around and beyond 255 characters, where a length
// kept in eight bits wraps.
std::string Repeat(std::size_t count, char ch)
{
    return std::string(count, ch);
}

// ---------------------------------------------------------------------------------------------
// HasDot and FindKSuffix

TEST(HasDot, FindsAPointAnywhere)
{
    struct Case { std::string text; bool expected; };
    // The comma row pins that a decimal comma is not a point. The last row puts the point at index
    // 300, beyond what an 8-bit position could reach.
    const std::vector<Case> cases = {
        {"", false},
        {"47", false},
        {".", true},
        {"4.7", true},
        {"47.", true},
        {"4,7", false},
        {"4.7.1", true},
        {Repeat(300, '1') + ".", true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("text " + TextName(tc.text));
        EXPECT_EQ(HasDot(tc.text), tc.expected);
    }
}

// The length belongs to the whole text, not to the part before the K, and is reported modulo 256:
// "K47" gives 3, and 301 characters give 301 - 256 = 45. Without a K it is 0 whatever the size, so
// 300 plain digits give 0 and not 44.
TEST(FindKSuffix, UpperCaseKWithEightBitLength)
{
    struct Case { std::string text; unsigned found; unsigned length; };
    const std::vector<Case> cases = {
        {"", 0, 0},
        {"47", 0, 0},
        {"47K", 1, 3},
        {"K", 1, 1},
        {"K47", 1, 3},          // anywhere, not only last
        {"47k", 0, 0},          // a lower-case k does not count
        {"4.7\xB5K", 1, 5},     // high bytes are characters like any other
        {Repeat(254, '1') + "K", 1, 255},
        {Repeat(255, '1') + "K", 1, 0},   // 256 wraps to 0
        {Repeat(300, '1') + "K", 1, 45},  // 301 wraps to 45
        {Repeat(300, '1'), 0, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("text " + TextName(tc.text));
        const TKSuffix got = FindKSuffix(tc.text);
        // Widening to unsigned makes both sides the same type, so a failure prints numbers. The
        // braces refuse a narrowing conversion, so a field type that does not fit would stop the
        // build instead of hiding a wrong value.
        EXPECT_EQ(unsigned{got.found}, tc.found);
        EXPECT_EQ(unsigned{got.length}, tc.length);
    }
}

// ---------------------------------------------------------------------------------------------
// Named cases of all three filters

enum class Field { Resistance, Voltage, VoutSearch, VoutForward };

// There is no default label, so a compiler can warn when a new enumerator lacks a name. The final
// return is reached just for a value outside the enumeration.
const char* FieldName(Field field)
{
    switch (field) {
    case Field::Resistance: return "resistance";
    case Field::Voltage: return "voltage";
    case Field::VoutSearch: return "Vout (search)";
    case Field::VoutForward: return "Vout (forward)";
    }
    return "?";
}

// The filters take the key by reference and rewrite it: 0 means dropped, another value is the
// character to insert. Here the key is a by-value copy, so the caller's case stays intact and the
// rewritten copy is the result. The two Vout fields share one filter and differ only in its search
// mode flag.
char Apply(Field field, const std::string& text, std::size_t caret, char key)
{
    switch (field) {
    case Field::Resistance: ResistanceKeyFilter(text, caret, key); break;
    case Field::Voltage: VoltageKeyFilter(text, caret, key); break;
    case Field::VoutSearch: VoutKeyFilter(text, caret, key, true); break;
    case Field::VoutForward: VoutKeyFilter(text, caret, key, false); break;
    }
    return key;
}

// The caret counts characters from 0 to the text's length, and an expected 0 means that the key is
// dropped. There is no field for a selection, as the filters are given none: a row named
// "selected" passes the selection's start as the caret, and the selected characters still count as
// part of the text.
struct FilterCase {
    const char* name;
    Field field;
    std::string text;
    std::size_t caret;
    char key;
    char expected;
};

// The check is an EXPECT, so one wrong row does not hide the rows after it. The trace carries the
// row's name and input, because the comparison alone would show two bare characters.
void CheckCases(const std::vector<FilterCase>& cases)
{
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.name) + ": " + FieldName(tc.field) + " field, text "
                     + TextName(tc.text) + ", caret " + std::to_string(tc.caret) + ", key "
                     + KeyName(tc.key));
        const char got = Apply(tc.field, tc.text, tc.caret, tc.key);
        EXPECT_EQ(got, tc.expected) << "expected " << KeyName(tc.expected) << ", got "
                                    << KeyName(got);
    }
}

// The rows follow what the text would become. In "47K" a 0 at caret 2 gives "470K" and passes,
// while a 5 at caret 3 would stand after the K and is dropped. A k is accepted just at the end of
// a non-empty text without a capital K, and it comes out as K.
TEST(ResistanceKeyFilter, EdgeCases)
{
    const auto R = Field::Resistance;
    // Caret 100 lies beyond 45 but before the real end at 301, so a filter that compared it with
    // the wrapped length would wrongly treat it as past the K. The rows expect a digit to pass at
    // 100 and to be dropped at 301.
    const std::string with300K = Repeat(300, '4') + "K";   // 8-bit length would read 45
    // At caret 0 the wrapped length 0 would look like the end of the text, yet a digit there
    // stands before the K and must pass. At the real end, 256, it must be dropped.
    const std::string with256K = Repeat(255, '4') + "K";   // 8-bit length would read 0
    // 300 wraps to 44, so caret 44 is the place where a shortened length would mistake the middle
    // for the end. K must be dropped there and accepted at 300.
    const std::string plain300 = Repeat(300, '4');
    CheckCases({
        {"empty: digit passes", R, "", 0, '4', '4'},
        {"empty: point dropped", R, "", 0, '.', 0},
        {"empty: k dropped", R, "", 0, 'k', 0},
        {"empty: K dropped", R, "", 0, 'K', 0},
        {"empty: Backspace passes", R, "", 0, BS, BS},

        {"47 at end: k becomes K", R, "47", 2, 'k', 'K'},
        {"47 at end: K passes", R, "47", 2, 'K', 'K'},
        {"47 at end: digit passes", R, "47", 2, '0', '0'},
        {"47 at end: point passes", R, "47", 2, '.', '.'},
        {"47 inside: k dropped", R, "47", 1, 'k', 0},
        {"47 at start: K dropped", R, "47", 0, 'K', 0},
        {"47K after K: digit dropped", R, "47K", 3, '5', 0},
        {"47K after K: point dropped", R, "47K", 3, '.', 0},
        {"47K after K: K dropped", R, "47K", 3, 'K', 0},
        {"47K after K: k dropped", R, "47K", 3, 'k', 0},
        {"47K after K: Backspace passes", R, "47K", 3, BS, BS},

        {"47K before K: digit passes", R, "47K", 2, '0', '0'},
        {"47K before K: point passes", R, "47K", 2, '.', '.'},
        {"47K before K: k dropped", R, "47K", 2, 'k', 0},
        {"47K before K: K dropped", R, "47K", 2, 'K', 0},
        {"47K at start: point dropped", R, "47K", 0, '.', 0},
        {"47K at start: digit passes", R, "47K", 0, '1', '1'},

        {"4.7 c=1: second point dropped", R, "4.7", 1, '.', 0},
        {"4.7 at end: point dropped", R, "4.7", 3, '.', 0},
        {"4.7 at end: k becomes K", R, "4.7", 3, 'k', 'K'},
        {"4.7K before K: point dropped", R, "4.7K", 3, '.', 0},

        {"1.5 all selected: point dropped", R, "1.5", 0, '.', 0},
        {"1.5 all selected: digit passes", R, "1.5", 0, '3', '3'},
        {"1.5 all selected: K dropped", R, "1.5", 0, 'K', 0},
        {"12K all selected: digit passes", R, "12K", 0, '3', '3'},
        {"12K all selected: K dropped", R, "12K", 0, 'K', 0},

        {"lower k in text: K at end passes", R, "12k", 3, 'K', 'K'},
        {"lower k in text: k at end becomes K", R, "12k", 3, 'k', 'K'},
        {"lower k in text: digit at end passes", R, "12k", 3, '5', '5'},
        {"lower k in text: K inside dropped", R, "12k", 2, 'K', 0},

        {"pasted K first: digit before it passes", R, "K47", 0, '1', '1'},
        {"pasted K first: digit at end dropped", R, "K47", 3, '1', 0},

        {"minus dropped", R, "47", 2, '-', 0},
        {"plus dropped", R, "47", 2, '+', 0},
        {"comma dropped", R, "47", 2, ',', 0},
        {"blank dropped", R, "47", 2, ' ', 0},
        {"Enter dropped", R, "47", 2, Enter, 0},
        {"M dropped", R, "47", 2, 'M', 0},
        {"exponent e dropped", R, "47", 2, 'e', 0},
        {"high byte dropped", R, "47", 2, '\xB5', 0},
        {"high byte 0x80 dropped", R, "", 0, '\x80', 0},
        {"high byte 0xFF dropped", R, "47K", 1, '\xFF', 0},

        {"301 chars with K, c=100: digit passes", R, with300K, 100, '7', '7'},
        {"301 chars with K, c=100: point passes", R, with300K, 100, '.', '.'},
        {"301 chars with K, c=100: K dropped", R, with300K, 100, 'K', 0},
        {"301 chars with K, at end: digit dropped", R, with300K, 301, '7', 0},
        {"301 chars with K, at end: Backspace passes", R, with300K, 301, BS, BS},
        {"256 chars with K, c=0: digit passes", R, with256K, 0, '7', '7'},
        {"256 chars with K, c=255: point passes", R, with256K, 255, '.', '.'},
        {"256 chars with K, at end: digit dropped", R, with256K, 256, '7', 0},
        {"300 digits, c=100: k dropped", R, plain300, 100, 'k', 0},
        {"300 digits, c=44: K dropped", R, plain300, 44, 'K', 0},
        {"300 digits, at end: k becomes K", R, plain300, 300, 'k', 'K'},
        {"300 digits, at end: point passes", R, plain300, 300, '.', '.'},
    });
}

// A point needs a character before it and no other point in the text: in "1" it is dropped at
// caret 0 and passes at caret 1. Unlike the resistance field, k and K are dropped everywhere. The
// forward rows expect even Backspace to be dropped, so typing cannot alter the field in that mode.
TEST(VoltageAndVoutKeyFilters, EdgeCases)
{
    const auto V = Field::Voltage;
    const auto S = Field::VoutSearch;
    const auto F = Field::VoutForward;
    CheckCases({
        {"Vsense 1, c=0: point dropped", V, "1", 0, '.', 0},
        {"Vsense 1, c=1: point passes", V, "1", 1, '.', '.'},
        {"empty: point dropped", V, "", 0, '.', 0},
        {"empty: digit passes", V, "", 0, '0', '0'},
        {"empty: Backspace passes", V, "", 0, BS, BS},
        {"1.25 at end: point dropped", V, "1.25", 4, '.', 0},
        {"1.25 selected from 1: point dropped", V, "1.25", 1, '.', 0},
        {"1.25 inside: digit passes", V, "1.25", 2, '9', '9'},
        {"plus dropped", V, "1", 1, '+', 0},
        {"minus dropped", V, "1", 0, '-', 0},
        {"comma dropped", V, "1", 1, ',', 0},
        {"blank dropped", V, "1", 1, ' ', 0},
        {"Enter dropped", V, "1", 1, Enter, 0},
        {"k dropped", V, "1", 1, 'k', 0},
        {"K dropped", V, "1", 1, 'K', 0},
        {"exponent E dropped", V, "1", 1, 'E', 0},
        {"tab dropped", V, "1", 1, '\t', 0},
        {"high byte dropped", V, "1", 1, '\xA1', 0},

        {"search: Vout 5, c=1: point passes", S, "5", 1, '.', '.'},
        {"search: Vout 5, c=0: point dropped", S, "5", 0, '.', 0},
        {"search: Vout 5.0: point dropped", S, "5.0", 3, '.', 0},
        {"search: digit passes", S, "5", 1, '1', '1'},
        {"search: Backspace passes", S, "5", 1, BS, BS},
        {"search: k dropped", S, "5", 1, 'k', 0},
        {"search: K dropped", S, "5", 1, 'K', 0},
        {"search: minus dropped", S, "5", 0, '-', 0},
        {"search: Enter dropped", S, "5", 1, Enter, 0},
        {"search: high byte dropped", S, "5", 1, '\x80', 0},

        {"forward: digit dropped", F, "5.0000", 6, '1', 0},
        {"forward: point dropped", F, "5", 1, '.', 0},
        {"forward: Backspace dropped", F, "5.0000", 6, BS, 0},
        {"forward: empty field, digit dropped", F, "", 0, '1', 0},
        {"forward: q dropped", F, "", 0, 'q', 0},
    });
}

// The same field switching mode: the next character follows the mode at that moment.
TEST(VoutKeyFilter, ModeIsReadAtEachCharacter)
{
    const std::string text = "3.3";
    // Going back to search mode after forward mode shows that a call leaves nothing behind that
    // would affect the next one.
    for (bool searchMode : {true, false, true}) {
        SCOPED_TRACE(searchMode ? "search mode" : "forward mode");
        char digit = '1';
        VoutKeyFilter(text, 3, digit, searchMode);
        EXPECT_EQ(digit, searchMode ? '1' : 0) << "got " << KeyName(digit);
        char backspace = BS;
        VoutKeyFilter(text, 3, backspace, searchMode);
        EXPECT_EQ(backspace, searchMode ? BS : 0) << "got " << KeyName(backspace);
    }
}

// ---------------------------------------------------------------------------------------------
// Every byte, every caret, over a spread of texts

// Texts that typing can make, and some that only a paste can bring.
std::vector<std::string> SampleTexts()
{
    // The long texts sit on both sides of the 8-bit limit: 255 characters, 256 (wraps to 0), 300
    // (wraps to 44) and 301 (wraps to 45), with and without K or point. The literal "4\xB5" "7" is
    // split because a hex escape takes in all hex digits that follow, so an unsplit 7 would become
    // part of it.
    return {
        "", "4", "47", "4.7", "47.", "47K", "4.7K", "K", "12k", "4.7k", "K47", "1K2K",
        "4.7.1", "..", "4\xB5" "7", "\xD6\xD0", " 1", "-1",
        Repeat(300, '4'),
        Repeat(300, '4') + "K",
        Repeat(255, '4') + "K",
        Repeat(150, '2') + "." + Repeat(149, '5'),
        Repeat(149, '2') + "." + Repeat(149, '5') + "K",
        Repeat(255, '4'),
        Repeat(254, '4') + "K",
    };
}

// Runs `check` for every key byte, every caret 0..L and every sample text; stops reporting after
// a few failures so one fault does not bury the log.
template <typename Check>
void ForEveryInput(Check check)
{
    int failures = 0;
    for (const std::string& text : SampleTexts()) {
        // The bound includes the text's size, since a caret may stand after the last character;
        // the empty text thus still gets one round, at caret 0. A text of 300 characters makes 301
        // * 256 = 77056 checks, so the checks build their messages only on a failure.
        for (std::size_t caret = 0; caret <= text.size(); ++caret) {
            // The counter is an int because a char type could never reach 256 and the loop would
            // not end. The cast then yields the high bytes too, which are negative where char is
            // signed.
            for (int byte = 0; byte < 256; ++byte) {
                // The check reports its own failure and returns false. The counter rises only
                // then, as && skips it after a success, and the tenth failure ends the whole run.
                if (!check(text, caret, static_cast<char>(byte)) && ++failures >= 10) {
                    ADD_FAILURE() << "stopping after " << failures << " failures";
                    return;
                }
            }
        }
    }
}

std::string InputName(const std::string& text, std::size_t caret, char key)
{
    return "text " + TextName(text) + ", caret " + std::to_string(caret) + ", key " + KeyName(key);
}

// The summary of the resistance filter, row by row, first match decides. It is written
// independently of the two-stage rules so that the two descriptions check each other.
enum class KeyClass { Digit, Point, Kilo, Backspace, Other };
enum class Has { No, Yes, Either };
// The positions overlap: in an empty text caret 0 is at the start and at the end at once.
// EmptyText and AtEndNonEmpty exist to part these two, since a k is dropped in the one and becomes
// K in the other.
enum class Where { Anywhere, AtStart, BeforeEnd, AtEnd, Positive, Inside, EmptyText, AtEndNonEmpty };
enum class Outcome { Passes, Dropped, PassesAsK };

// A row applies when the key class and all three conditions hold together.
struct SummaryRow {
    KeyClass key;
    Has holdsK;
    Has holdsPoint;
    Where caret;
    Outcome outcome;
};

// For a point at caret 2 of "47K", rows 4 to 6 do not fit (not at the start, no point yet, but a
// K), and row 7 lets it pass. Only rows 4 and 5 can both fit one input, a point typed at the start
// of a text that has one, and both drop it. A new row that overlaps others with a different
// outcome makes the order decisive.
const SummaryRow ResistanceSummary[] = {
    {KeyClass::Digit, Has::No, Has::Either, Where::Anywhere, Outcome::Passes},
    {KeyClass::Digit, Has::Yes, Has::Either, Where::BeforeEnd, Outcome::Passes},
    {KeyClass::Digit, Has::Yes, Has::Either, Where::AtEnd, Outcome::Dropped},
    {KeyClass::Point, Has::Either, Has::Either, Where::AtStart, Outcome::Dropped},
    {KeyClass::Point, Has::Either, Has::Yes, Where::Anywhere, Outcome::Dropped},
    {KeyClass::Point, Has::No, Has::No, Where::Positive, Outcome::Passes},
    {KeyClass::Point, Has::Yes, Has::No, Where::Inside, Outcome::Passes},
    {KeyClass::Point, Has::Yes, Has::No, Where::AtEnd, Outcome::Dropped},
    {KeyClass::Kilo, Has::Yes, Has::Either, Where::Anywhere, Outcome::Dropped},
    {KeyClass::Kilo, Has::No, Has::Either, Where::BeforeEnd, Outcome::Dropped},
    {KeyClass::Kilo, Has::No, Has::Either, Where::EmptyText, Outcome::Dropped},
    {KeyClass::Kilo, Has::No, Has::Either, Where::AtEndNonEmpty, Outcome::PassesAsK},
    {KeyClass::Backspace, Has::Either, Has::Either, Where::Anywhere, Outcome::Passes},
    {KeyClass::Other, Has::Either, Has::Either, Where::Anywhere, Outcome::Dropped},
};

// Plain comparisons work for high bytes whether char is signed or not; they end up as Other. The
// standard isdigit must not be given a negative char.
KeyClass ClassOf(char key)
{
    if (key >= '0' && key <= '9')
        return KeyClass::Digit;
    if (key == '.')
        return KeyClass::Point;
    if (key == 'k' || key == 'K')
        return KeyClass::Kilo;
    if (key == BS)
        return KeyClass::Backspace;
    return KeyClass::Other;
}

// For No the inner comparison is false, which equals an actual value of false, so one expression
// serves both Yes and No.
bool Matches(Has want, bool actual)
{
    return want == Has::Either || (want == Has::Yes) == actual;
}

// c is the caret and L the text's length, with c at most L. For "47K", L is 3: Inside covers
// carets 1 and 2, BeforeEnd 0 to 2, AtEnd just 3.
bool Matches(Where want, std::size_t c, std::size_t L)
{
    switch (want) {
    case Where::Anywhere: return true;
    case Where::AtStart: return c == 0;
    case Where::BeforeEnd: return c < L;
    case Where::AtEnd: return c == L;
    case Where::Positive: return c > 0;
    case Where::Inside: return c > 0 && c < L;
    case Where::EmptyText: return L == 0;
    case Where::AtEndNonEmpty: return c == L && L > 0;
    }
    return false;
}

TEST(ResistanceKeyFilter, AgreesWithSummaryForEveryByteAndCaret)
{
    ForEveryInput([](const std::string& text, std::size_t caret, char key) {
        // Only the capital counts, so "12k" is looked up as a text without K, and a k typed at its
        // end is expected to become K.
        const bool holdsK = text.find('K') != std::string::npos;
        const bool holdsPoint = text.find('.') != std::string::npos;
        std::size_t row = 0;
        while (row < std::size(ResistanceSummary)) {
            const SummaryRow& r = ResistanceSummary[row];
            if (r.key == ClassOf(key) && Matches(r.holdsK, holdsK) && Matches(r.holdsPoint, holdsPoint)
                && Matches(r.caret, caret, text.size()))
                break;
            ++row;
        }
        // An input that no row covers is a failure of its own, so a gap in the table cannot pass
        // unnoticed or lead to a read beyond its end.
        if (row == std::size(ResistanceSummary)) {
            ADD_FAILURE() << "no summary row for " << InputName(text, caret, key);
            return false;
        }
        const Outcome outcome = ResistanceSummary[row].outcome;
        // A k at the end of "47" reaches row 12, PassesAsK, and must come out as K; a key that
        // passes must come out unchanged. Key byte 0 falls under Other, where dropped and
        // unchanged are the same value.
        const char expected = outcome == Outcome::Dropped ? 0 : outcome == Outcome::PassesAsK ? 'K' : key;
        char got = key;
        ResistanceKeyFilter(text, caret, got);
        if (got == expected)
            return true;
        ADD_FAILURE() << InputName(text, caret, key) << " (summary row " << row + 1 << "): expected "
                      << KeyName(expected) << ", got " << KeyName(got);
        return false;
    });
}

// This sets an upper bound: a key outside the allowed set must become 0, and an allowed one may be
// dropped but not turned into another character. Which allowed keys pass at which caret is pinned
// by the named cases.
TEST(VoltageKeyFilter, OnlyDigitsPointAndBackspaceEverPass)
{
    ForEveryInput([](const std::string& text, std::size_t caret, char key) {
        char got = key;
        VoltageKeyFilter(text, caret, got);
        const bool mayPass = (key >= '0' && key <= '9') || key == '.' || key == BS;
        if (got == 0 || (mayPass && got == key))
            return true;
        ADD_FAILURE() << InputName(text, caret, key) << ": expected dropped, got " << KeyName(got);
        return false;
    });
}

// Search mode is measured against the voltage filter itself, not a table, so a changed voltage
// rule must hold for both fields. Each call gets its own copy of the key because the filters
// overwrite it.
TEST(VoutKeyFilter, SearchModeActsLikeVoltageForwardModeDropsAll)
{
    ForEveryInput([](const std::string& text, std::size_t caret, char key) {
        char voltage = key;
        VoltageKeyFilter(text, caret, voltage);
        char search = key;
        VoutKeyFilter(text, caret, search, true);
        char forward = key;
        VoutKeyFilter(text, caret, forward, false);
        if (search == voltage && forward == 0)
            return true;
        ADD_FAILURE() << InputName(text, caret, key) << ": search mode expected " << KeyName(voltage)
                      << ", got " << KeyName(search) << "; forward mode expected dropped, got "
                      << KeyName(forward);
        return false;
    });
}

} // namespace
