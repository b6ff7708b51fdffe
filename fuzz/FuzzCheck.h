// Shared helpers of the fuzz targets: stopping on a broken property and showing the input that broke it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include <optional>

#include "calc/solver/InputError.h"
#include "rtl/Exceptions.h"
#include "rtl/MessageText.h"

namespace fuzz {

// The bytes of a text with the unprintable ones escaped, for messages.
inline std::string Escaped(std::string_view text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// A broken property: say which and on what, then abort so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* property, const std::string& details)
{
    std::fprintf(stderr, "\n*** property violated: %s\n*** %s\n", property, details.c_str());
    std::fflush(stderr);
    std::abort();
}

// Stops the run when a property does not hold; the details (a string expression) are
// only built then, so that checking costs nothing on the fast path.
#define FUZZ_CHECK(holds, property, details)     \
    do {                                         \
        if (!(holds)) [[unlikely]]               \
            ::fuzz::Fail((property), (details)); \
    } while (false)

// What a parser of calc made of a text: its result, or nothing once the input error it
// raised is checked to name the whole text. Any other exception stops the run.
template <class Parse>
auto ParsedOrNamedError(const std::string& text, Parse parse) -> std::optional<decltype(parse())>
{
    const auto quoted = [&] { return "text \"" + Escaped(text) + "\""; };
    try {
        return parse();
    } catch (const calc::InputError& e) {
        const std::string& message = e.Message();  // what() would stop at a NUL byte of the text
        FUZZ_CHECK(message.starts_with(rtl::Quoted(text) + " "), "an input error names the text as messages show it",
                   quoted() + ": " + Escaped(message));
    } catch (const std::exception& e) {
        Fail("only InputError escapes", quoted() + ": " + typeid(e).name() + ": " + e.what());
    }
    return std::nullopt;
}

// The message of the conversion error for a text.
inline std::string ConvertMessage(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid floating point value";
}

// What a conversion did: returned a value, or raised one of the two error kinds that a
// text may raise. Any other exception is a fault of its own and stops the run here.
struct Outcome {
    enum Kind { Value, ConvertError, Overflow } kind = Value;
    double value = 0;
    std::string message;

    bool operator==(const Outcome& other) const
    {
        if (kind != other.kind || message != other.message)
            return false;
        // Bit for bit, so that the sign of a zero counts.
        return kind != Value || std::memcmp(&value, &other.value, sizeof value) == 0;
    }
};

inline std::string Describe(const Outcome& outcome)
{
    switch (outcome.kind) {
    case Outcome::Value: {
        char text[48];
        std::snprintf(text, sizeof text, "value %.17g", outcome.value);
        return text;
    }
    case Outcome::ConvertError:
        return "EConvertError \"" + Escaped(outcome.message) + "\"";
    case Outcome::Overflow:
        return "EOverflow \"" + Escaped(outcome.message) + "\"";
    }
    return "?";
}

template <class Conversion>
Outcome Run(Conversion&& conversion)
{
    Outcome outcome;
    try {
        outcome.value = conversion();
    } catch (const rtl::EConvertError& e) {
        outcome.kind = Outcome::ConvertError;
        outcome.message = e.Message();
    } catch (const rtl::EOverflow& e) {
        outcome.kind = Outcome::Overflow;
        outcome.message = e.Message();
        FUZZ_CHECK(outcome.message == "Floating point overflow", "the overflow error has its fixed message",
                   Escaped(outcome.message));
    } catch (const std::exception& e) {
        Fail("only EConvertError and EOverflow escape", std::string(typeid(e).name()) + ": " + e.what());
    } catch (...) {
        Fail("only EConvertError and EOverflow escape", "an exception of no std::exception kind");
    }
    return outcome;
}

// `count` bytes of the input from `from` on as a little-endian number, zeros past its end.
inline std::uint64_t Bytes(const std::uint8_t* data, std::size_t size, std::size_t from, std::size_t count)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < count; ++i)
        bits |= std::uint64_t(from + i < size ? data[from + i] : 0) << (8 * i);
    return bits;
}

}  // namespace fuzz
