// Fuzz target of ParseResistance: value and error against the plain prefix walk, and only the two text errors.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "PrefixWalk.h"
#include "calc/calc.h"

namespace {

using dividra_test::PrefixWalk;

// Long enough for texts with exponents, blanks and several K, short enough for the walk.
constexpr std::size_t MaxCompared = 320;

constexpr std::string_view ConvertSuffix = "' is not a valid floating point value";

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF), as every text that the window's fields hand over is.
bool IsUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
        if (lead < 0x80) {
            extra = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i - 1 < extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? (c < low || c > high) : !IsContinuation(text[i + k]))
                return false;
        }
        i += 1 + extra;
    }
    return true;
}

// The prefix that a conversion error names, or nothing when the message is not of that form.
bool NamedPrefix(const std::string& message, std::string_view& named)
{
    const std::string_view m = message;
    if (m.size() < 1 + ConvertSuffix.size() || m.front() != '\''
        || m.substr(m.size() - ConvertSuffix.size()) != ConvertSuffix)
        return false;
    named = m.substr(1, m.size() - 1 - ConvertSuffix.size());
    return true;
}

// The walk fails at a byte; the error names the prefix through the whole character that
// the byte begins, so that a pasted non-ASCII character is never cut. For UTF-8 that is
// the byte with its continuation bytes; for a malformed text any of its following
// continuation bytes may go with it.
bool NamesTheFailingCharacter(const std::string& text, std::size_t walked, std::string_view named)
{
    if (named.size() < walked || !text.starts_with(named))
        return false;
    if (IsUtf8(text)) {
        std::size_t end = walked;
        while (end < text.size() && IsContinuation(text[end]))
            ++end;
        return named.size() == end;
    }
    for (std::size_t i = walked; i < named.size(); ++i)
        if (!IsContinuation(text[i]))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fuzz::Outcome got = fuzz::Run([&] { return calc::ParseResistance(text); });

    // For any length: a conversion error names a non-empty prefix of the text.
    std::string_view named;
    if (got.kind == fuzz::Outcome::ConvertError) {
        FUZZ_CHECK(NamedPrefix(got.message, named) && !named.empty() && text.starts_with(named),
                   "the conversion error of ParseResistance names a prefix of the text",
                   "text \"" + fuzz::Escaped(text) + "\": " + fuzz::Describe(got));
    }
    // Every prefix must convert, the one-byte prefix too, so no sign can lead the text:
    // a value is never negative (not even -0), and beyond the range is EOverflow.
    if (got.kind == fuzz::Outcome::Value) {
        FUZZ_CHECK(std::isfinite(got.value) && !std::signbit(got.value),
                   "ParseResistance gives a finite value of no sign", "text \"" + fuzz::Escaped(text) + "\"");
    }

    if (size > MaxCompared)
        return 0;
    const fuzz::Outcome expected = fuzz::Run([&] { return PrefixWalk(text); });
    const auto mismatch = [&] {
        return "text \"" + fuzz::Escaped(text) + "\": expected " + fuzz::Describe(expected) + ", got "
            + fuzz::Describe(got);
    };
    if (expected.kind == fuzz::Outcome::ConvertError && got.kind == fuzz::Outcome::ConvertError) {
        std::string_view walked;
        NamedPrefix(expected.message, walked);
        FUZZ_CHECK(NamesTheFailingCharacter(text, walked.size(), named),
                   "ParseResistance names the prefix where the walk fails, through its character",
                   mismatch() + (IsUtf8(text) ? " (the text is UTF-8)" : " (the text is no UTF-8)"));
        return 0;
    }
    FUZZ_CHECK(got == expected, "ParseResistance agrees with the prefix walk", mismatch());
    return 0;
}
