// Fuzz target of FormatFixed4: the shape of its text, how close it reads back, and the 32-bit count below its limit.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <system_error>
#include <typeinfo>

#include "FuzzCheck.h"
#include "calc/calc.h"

namespace {

double Nudged(double value, int ulps)
{
    const double toward = ulps < 0 ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
    for (int i = ulps < 0 ? -ulps : ulps; i > 0; --i)
        value = std::nextafter(value, toward);
    return value;
}

// The value to write, in one of four ways so that rounding edges come up often:
// raw bits; a four-decimal value; a value halfway between two of them; a decimal text.
double ValueOf(const std::uint8_t* data, std::size_t size)
{
    const unsigned way = data[0] % 4;
    if (way == 0) {
        const std::uint64_t bits = fuzz::Bytes(data, size, 1, 8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    if (way == 3) {
        double value = 0;
        const char* text = reinterpret_cast<const char*>(data) + 1;
        std::from_chars(text, text + (size - 1), value);
        return value;
    }
    // Counts of any size, spread over the magnitudes by a shift.
    const std::uint64_t count = fuzz::Bytes(data, size, 1, 8) >> (fuzz::Bytes(data, size, 9, 1) % 64);
    const int ulps = static_cast<std::int8_t>(fuzz::Bytes(data, size, 10, 1)) / 8;
    const bool negative = fuzz::Bytes(data, size, 11, 1) & 1;
    double value = way == 1 ? static_cast<double>(count) / 10000.0 : (static_cast<double>(count) + 0.5) / 10000.0;
    value = Nudged(value, ulps);
    return negative ? -value : value;
}

std::string Format(double value)
{
    try {
        return calc::FormatFixed4(value);
    } catch (const std::exception& e) {
        fuzz::Fail("FormatFixed4 raises nothing for a finite value",
                   std::string(typeid(e).name()) + ": " + e.what());
    } catch (...) {
        fuzz::Fail("FormatFixed4 raises nothing for a finite value", "an exception of no std::exception kind");
    }
}

std::string Named(double value, const std::string& text)
{
    char name[64];
    std::snprintf(name, sizeof name, "value %.17g (%a)", value, value);
    return std::string(name) + " gave \"" + text + "\"";
}

// -?[0-9]+\.[0-9]{4}
bool HasFixed4Shape(const std::string& text)
{
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t digitsBegin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == digitsBegin || i + 5 != text.size() || text[i] != '.')
        return false;
    for (++i; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

double ReadBack(const std::string& text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    FUZZ_CHECK(ec == std::errc() && end == text.data() + text.size(), "the four-decimal text reads back", text);
    return value;
}

// The count of the 32-bit algorithm: value * 10000 in extended precision, plus a half,
// truncated; below its limit every value is written this way.
constexpr double Limit32 = 214748.3647;

std::string With32BitCount(double value)
{
    const std::int32_t count = static_cast<std::int32_t>(static_cast<long double>(value) * 10000.0L + 0.5L);
    char text[24];
    std::snprintf(text, sizeof text, "%d.%04d", count / 10000, count % 10000);
    return text;
}

void CheckFinite(double value)
{
    const std::string text = Format(value);
    FUZZ_CHECK(HasFixed4Shape(text), "the text is digits, a point and four decimals", Named(value, text));
    FUZZ_CHECK(text != "-0.0000", "no negative zero text", Named(value, text));

    // Within half a unit of the fourth decimal; for magnitudes where a double holds fewer
    // decimals, within what the double itself can tell apart.
    const double back = ReadBack(text);
    const long double error = std::fabs(static_cast<long double>(back) - static_cast<long double>(value));
    const long double slack = 0.00005L * (1 + 0x1p-40L) + std::fabs(static_cast<long double>(value)) * 0x1p-51L;
    FUZZ_CHECK(error <= slack, "the text reads back within half a unit of its last decimal", Named(value, text));

    if (value >= 0 && value <= Limit32) {
        const std::string expected = With32BitCount(value);
        FUZZ_CHECK(text == expected, "below its limit the text is the 32-bit count's",
                   Named(value, text) + ", expected \"" + expected + "\"");
    }

    // A negative value is its magnitude's text with a minus, unless that rounds to zero.
    if (std::signbit(value)) {
        const std::string magnitude = Format(-value);
        FUZZ_CHECK(text == (magnitude == "0.0000" ? magnitude : "-" + magnitude),
                   "a negative value shows its magnitude's text",
                   Named(value, text) + ", magnitude \"" + magnitude + "\"");
    }

    // Never decreasing: the next double up never reads back lower, across every way of writing.
    const double up = std::nextafter(value, std::numeric_limits<double>::infinity());
    if (std::isfinite(up)) {
        const std::string upText = Format(up);
        FUZZ_CHECK(ReadBack(upText) >= back, "the text never decreases as the value grows",
                   Named(value, text) + ", " + Named(up, upText));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const double value = ValueOf(data, size);
    if (std::isfinite(value)) {
        CheckFinite(value);
        return 0;
    }
    // Infinities and NaN are outside what the tool writes: they may only not crash, and
    // raise nothing but a floating-point error.
    try {
        (void)calc::FormatFixed4(value);
    } catch (const rtl::EOverflow&) {
    } catch (const rtl::EInvalidOp&) {
    } catch (...) {
        fuzz::Fail("FormatFixed4 of inf or NaN raises at most a floating-point error", Named(value, ""));
    }
    return 0;
}
