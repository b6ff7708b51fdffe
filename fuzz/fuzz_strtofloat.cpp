// Fuzz target of StrToFloat: the accepted texts against a separate recogniser, the values against strtod.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "rtl/FloatText.h"

namespace {

// The number grammar written as a pattern of pieces matched greedily, left to right:
//   ' '*  [+-]?  [0-9]*  '.'?  [0-9]*  ( [eE] [+-]? [0-9]+ )?  ' '*
// with the side condition that the mantissa holds a digit or the point. The pieces
// follow each other without overlap, so the greedy match never needs to back up.
struct Grammar {
    bool accepted = false;
    std::string_view number;  // the text without its surrounding blanks
    bool anyDigit = false;    // in the mantissa
};

Grammar Recognise(std::string_view text)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto many = [&](auto&& cls) {
        std::size_t count = 0;
        while (i < n && cls(text[i]))
            ++i, ++count;
        return count;
    };
    auto optional = [&](auto&& cls) {
        if (i < n && cls(text[i])) {
            ++i;
            return true;
        }
        return false;
    };
    auto isSign = [](char c) { return c == '+' || c == '-'; };

    Grammar g;
    many([](char c) { return c == ' '; });
    const std::size_t numberBegin = i;
    optional(isSign);
    const std::size_t whole = many(isDigit);
    const bool point = optional([](char c) { return c == '.'; });
    const std::size_t fraction = many(isDigit);
    if (whole + fraction == 0 && !point)
        return g;
    if (optional([](char c) { return c == 'e' || c == 'E'; })) {
        optional(isSign);
        if (many(isDigit) == 0)
            return g;
    }
    const std::size_t numberEnd = i;
    many([](char c) { return c == ' '; });
    if (i != n)
        return g;
    g.accepted = true;
    g.number = text.substr(numberBegin, numberEnd - numberBegin);
    g.anyDigit = whole + fraction > 0;
    return g;
}

// The C library's conversion under the "C" locale, of the number without its blanks.
fuzz::Outcome Reference(const Grammar& g)
{
    fuzz::Outcome expected;
    if (!g.anyDigit) {
        // A point with no digit (and any exponent) is a zero; strtod reads no number there.
        expected.value = g.number[0] == '-' ? -0.0 : 0.0;
        return expected;
    }
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string number(g.number);
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(number.c_str(), &end, c);
    FUZZ_CHECK(end == number.c_str() + number.size(), "strtod reads the whole of an accepted number",
               fuzz::Escaped(number));
    if (std::isinf(value)) {
        FUZZ_CHECK(errno == ERANGE, "strtod flags its overflow", fuzz::Escaped(number));
        expected.kind = fuzz::Outcome::Overflow;
        expected.message = "Floating point overflow";
        return expected;
    }
    expected.value = value;  // an underflow gives the nearest subnormal or zero, as wanted
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fuzz::Outcome got = fuzz::Run([&] { return rtl::StrToFloat(text); });
    const Grammar g = Recognise(text);

    // The view-taking form on the fuzzer's own buffer, which ends exactly at the text's
    // end with no terminator, so that a read past the view is caught by the address
    // sanitizer (ParseResistance hands it prefixes of longer texts).
    const fuzz::Outcome viaView = fuzz::Run(
        [&] { return rtl::TextToFloat(std::string_view(reinterpret_cast<const char*>(data), size)); });
    FUZZ_CHECK(viaView == got, "TextToFloat of a view agrees with StrToFloat",
               "text \"" + fuzz::Escaped(text) + "\": " + fuzz::Describe(viaView) + " against "
                   + fuzz::Describe(got));

    if (!g.accepted) {
        fuzz::Outcome expected;
        expected.kind = fuzz::Outcome::ConvertError;
        expected.message = fuzz::ConvertMessage(text);
        FUZZ_CHECK(got == expected, "StrToFloat rejects a text outside the grammar, naming the whole text",
                   "text \"" + fuzz::Escaped(text) + "\": got " + fuzz::Describe(got));
        return 0;
    }

    const fuzz::Outcome expected = Reference(g);
    FUZZ_CHECK(got == expected, "StrToFloat gives the correctly rounded value of an accepted text",
               "text \"" + fuzz::Escaped(text) + "\": expected " + fuzz::Describe(expected) + ", got "
                   + fuzz::Describe(got));
    return 0;
}
