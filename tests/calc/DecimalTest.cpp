// Exact decimals: what a text reads as, its nearest double, its plain text, and exact sums and comparisons.
#include "calc/solver/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "Outcome.h"
#include "InputErrorOf.h"
#include "calc/solver/InputError.h"
#include "calc/solver/Rational.h"
#include "rtl/FloatText.h"

namespace {

using calc::Decimal;
using calc::ParseDecimal;
using dividra_test::InputErrorOf;

TEST(Decimal, ReadsTexts)
{
    struct Case {
        const char* text;
        Decimal value;
    };
    const Case cases[] = {
        {"4700", {47, 2, false}},
        {"-1.50", {15, -1, true}},
        {"+0.047", {47, -3, false}},
        {"0.000", {}},
        {"-0", {}},
        {"1e3", {1, 3, false}},
        {"2.5E-3", {25, -4, false}},
        {".5", {5, -1, false}},
        {"5.", {5, 0, false}},
        {"007", {7, 0, false}},
        {"1234567890123456789", {1234567890123456789u, 0, false}},
        {"10000000000000000000000", {1, 22, false}},  // one significant digit
        {"0.00000000000000000000012", {12, -23, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimal(c.text), c.value);
    }
}

TEST(Decimal, RejectsTexts)
{
    const char* notNumbers[] = {"", ".", "+", "-", "e5", "1e", "1e+", " 1", "1 ", "1,5", "inf", "nan", "0x10", "1..2", "1e5.5"};
    for (const char* text : notNumbers)
        EXPECT_EQ(InputErrorOf([&] { ParseDecimal(text); }), "'" + std::string(text) + "' is not a number");
    EXPECT_EQ(InputErrorOf([] { ParseDecimal("12345678901234567891"); }),
              "'12345678901234567891' has more than 19 significant digits");
    EXPECT_EQ(InputErrorOf([] { ParseDecimal("1e99999"); }), "'1e99999' is out of range");
    EXPECT_EQ(InputErrorOf([] { ParseDecimal("1e-99999"); }), "'1e-99999' is out of range");
}

TEST(Decimal, NearestDouble)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"0.1", 0.1},
        {"10.7", 10.7},  // not 1.07 * 10
        {"-2.5", -2.5},
        {"9007199254740993", 9007199254740992.0},  // a tie goes to the even double
        {"9007199254740995", 9007199254740996.0},
        {"1e-400", 0.0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calc::NearestDouble(ParseDecimal(c.text)), c.value);
    }
    EXPECT_EQ(dividra_test::RaisedBy([] { calc::NearestDouble(ParseDecimal("1e400")); }), dividra_test::Overflow);
}

// The significant digits of a plain text: no sign, no point, no leading or trailing zeros.
std::size_t SignificantDigits(std::string text)
{
    std::erase_if(text, [](char c) { return c == '-' || c == '.'; });
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? 0 : text.find_last_not_of('0') + 1 - first;
}

// ExactSum against the sum's text: the same value where it has at most 19 digits, else nothing.
void ExpectExactSum(const Decimal& a, const Decimal& b, const std::string& sum)
{
    const std::optional<Decimal> exact = calc::ExactSum(a, b);
    ASSERT_EQ(exact.has_value(), SignificantDigits(sum) <= 19) << sum;
    if (exact) {
        EXPECT_EQ(calc::ToText(*exact), sum);
    }
}

TEST(Decimal, PlainTextsAndExactSums)
{
    struct Case {
        const char* a;
        const char* b;
        const char* text;  // of a
        const char* sum;
    };
    const Case cases[] = {
        {"4.7e3", "1e3", "4700", "5700"},
        {"0.01", "0.02", "0.01", "0.03"},
        {"-1.5", "1", "-1.5", "-0.5"},
        {"0", "-3", "0", "-3"},
        {"5", "-5", "5", "0"},
        {"1e20", "1e-20", "100000000000000000000", "100000000000000000000.00000000000000000001"},
        {"9999999999999999999", "1", "9999999999999999999", "10000000000000000000"},
        // Sums beyond 64 bits, digit by digit: carries, borrows across the point, signs.
        {"1e20", "-1", "100000000000000000000", "99999999999999999999"},
        {"-1e20", "1", "-100000000000000000000", "-99999999999999999999"},
        {"1e-20", "-1e20", "0.00000000000000000001", "-99999999999999999999.99999999999999999999"},
        {"5e19", "-4999999999999999999", "50000000000000000000", "45000000000000000001"},
        {"1e25", "1e-3", "10000000000000000000000000", "10000000000000000000000000.001"},
        {"9999999999999999999e20", "9999999999999999999e20", "999999999999999999900000000000000000000",
         "1999999999999999999800000000000000000000"},
        {"-0.5", "-0.5", "-0.5", "-1"},
        {"1e-30", "-1e-31", "0.000000000000000000000000000001", "0.0000000000000000000000000000009"},
        // Beyond 64 bits on the way, 19 digits at the end; exponents 19 apart, a difference of 1.
        {"9999999999999999995", "9999999999999999995", "9999999999999999995", "19999999999999999990"},
        {"1e19", "-9999999999999999999", "10000000000000000000", "1"},
        {"1e19", "9999999999999999999", "10000000000000000000", "19999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        const Decimal a = ParseDecimal(c.a);
        const Decimal b = ParseDecimal(c.b);
        EXPECT_EQ(calc::ToText(a), c.text);
        EXPECT_EQ(calc::TextLength(a), std::string(c.text).size());
        EXPECT_EQ(calc::SumText(a, b), c.sum);
        EXPECT_EQ(calc::SumText(b, a), c.sum);
        Decimal negated = b;
        negated.negative = b.digits != 0 && !b.negative;
        EXPECT_EQ(calc::DifferenceText(a, negated), c.sum);
        ExpectExactSum(a, b, c.sum);
        ExpectExactSum(b, a, c.sum);
        // The nearest double of the sum, formed without its text, is the text's.
        EXPECT_EQ(calc::NearestSum(a, b), rtl::TextToFloat(c.sum));
        EXPECT_EQ(calc::NearestSum(b, a), rtl::TextToFloat(c.sum));
        EXPECT_EQ(calc::NearestDifference(a, negated), rtl::TextToFloat(c.sum));
    }
}

// A message's number: plain up to 32 characters, else the digits with an exponent.
TEST(Decimal, BriefTextIsPlainWhereThatIsShort)
{
    const std::pair<const char*, const char*> cases[] = {
        {"4700", "4700"},
        {"1e31", "10000000000000000000000000000000"},  // 32 characters
        {"1e32", "1e32"},
        {"1e-30", "0.000000000000000000000000000001"},
        {"1e-31", "1e-31"},
        {"-1.25e-300", "-1.25e-300"},
        {"1234567890123456789e300", "1.234567890123456789e318"},
        {"0", "0"},
    };
    for (const auto& [text, brief] : cases)
        EXPECT_EQ(calc::BriefText(ParseDecimal(text)), brief) << text;
}

// |sum| * 10^exponent in plain notation, the long way round: all digits, then the point.
std::string PlainReference(__int128 sum, int exponent)
{
    const bool negative = sum < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(sum) : sum;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (exponent >= 0) {
        digits.append(static_cast<std::size_t>(exponent), '0');
    } else {
        const std::size_t decimals = static_cast<std::size_t>(-exponent);
        if (digits.size() <= decimals)
            digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, ".");
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    while (digits.size() > 1 && digits[0] == '0' && digits[1] != '.')
        digits.erase(0, 1);
    return digits == "0" || !negative ? digits : "-" + digits;
}

// The writer without allocation against sums in 128 bits, many of them beyond 64: the same
// text, never longer than both texts together, and nothing written past its end; ExactSum the
// same value wherever it has at most 19 digits.
TEST(Decimal, WrittenSumsAreThe128BitSums)
{
    std::mt19937_64 random(11);
    const auto number = [&](int& exponent) {
        const int count = std::uniform_int_distribution<int>(1, 19)(random);
        std::uint64_t digits = std::uniform_int_distribution<std::uint64_t>(1, 9)(random);
        for (int k = 1; k < count; ++k)
            digits = digits * 10 + std::uniform_int_distribution<std::uint64_t>(0, 9)(random);
        exponent = std::uniform_int_distribution<int>(-12, 12)(random);
        const bool negative = random() % 2 == 0;
        return std::make_pair(digits, (negative ? "-" : "") + std::to_string(digits) + "e" + std::to_string(exponent));
    };
    for (int round = 0; round < 20000; ++round) {
        int ea = 0, eb = 0;
        const auto [da, ta] = number(ea);
        const auto [db, tb] = number(eb);
        if (std::abs(ea - eb) > 18)
            continue;  // 10^19 * 10^18 twice still fits in 128 bits
        const int low = std::min(ea, eb);
        __int128 sum = 0;
        __int128 term = da, other = db;
        for (int k = low; k < ea; ++k)
            term *= 10;
        for (int k = low; k < eb; ++k)
            other *= 10;
        sum = (ta[0] == '-' ? -term : term) + (tb[0] == '-' ? -other : other);
        const Decimal a = ParseDecimal(ta);
        const Decimal b = ParseDecimal(tb);
        const std::size_t room = calc::TextLength(a) + calc::TextLength(b);
        std::string buffer(room + 8, '#');
        char* end = calc::WriteSumText(buffer.data(), a, b);
        const std::size_t written = static_cast<std::size_t>(end - buffer.data());
        SCOPED_TRACE(ta + " + " + tb);
        ASSERT_LE(written, room);
        ASSERT_EQ(buffer.substr(room), std::string(8, '#'));
        ASSERT_EQ(buffer.substr(0, written), PlainReference(sum, low));
        ExpectExactSum(a, b, PlainReference(sum, low));
        ASSERT_EQ(calc::NearestSum(a, b), rtl::TextToFloat(PlainReference(sum, low)));
        std::string text(calc::TextLength(a), '#');
        ASSERT_EQ(calc::WriteText(text.data(), a), text.data() + text.size());
        ASSERT_EQ(text, PlainReference(ta[0] == '-' ? -static_cast<__int128>(da) : da, ea));
    }
}

TEST(Decimal, ExactComparisons)
{
    struct Case {
        const char* a;
        const char* b;
        const char* limit;
        std::strong_ordering sum;  // a + b against limit
    };
    const Case cases[] = {
        {"1000", "4700", "5.7e3", std::strong_ordering::equal},
        {"0.1", "0.2", "0.3", std::strong_ordering::equal},  // no rounding to doubles on the way
        {"1000", "4700", "5699.999", std::strong_ordering::greater},
        {"-1", "0.5", "0", std::strong_ordering::less},
        // Exponents too far apart for 128 bits take the long way.
        {"1e30", "1e-30", "1e30", std::strong_ordering::greater},
        {"1e30", "-1e-30", "1e30", std::strong_ordering::less},
        {"9999999999999999999e40", "1e40", "1e59", std::strong_ordering::equal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b + " vs " + c.limit);
        EXPECT_EQ(calc::CompareSum(ParseDecimal(c.a), ParseDecimal(c.b), ParseDecimal(c.limit)), c.sum);
    }
    EXPECT_EQ(ParseDecimal("1") <=> ParseDecimal("1.000"), std::strong_ordering::equal);
    EXPECT_LT(ParseDecimal("-1"), ParseDecimal("0.5"));
    EXPECT_GT(ParseDecimal("1e20"), ParseDecimal("9999999999999999999e1"));
    EXPECT_LT(ParseDecimal("-1e20"), ParseDecimal("-9999999999999999999e1"));
}

// Both readers share one grammar: a text that reads as a decimal reads as the same double
// (or the same overflow) through the run-time conversion, and the decimal grammar is that
// one without blanks and without a mantissa of a lone point.
TEST(Decimal, AgreesWithTheRunTimeConversion)
{
    std::mt19937 random(7);
    const std::string alphabet = "0123456789..eE+- x";
    std::size_t numbers = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        for (int n = std::uniform_int_distribution<int>(1, 8)(random); n > 0; --n)
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        bool isDecimal = true;
        std::string refusal;
        Decimal value;
        try {
            value = ParseDecimal(text);
        } catch (const calc::InputError& e) {
            isDecimal = false;
            refusal = e.what();
        }
        double converted = 0;
        const std::string conversion = dividra_test::RaisedBy([&] { converted = rtl::TextToFloat(text); });
        const bool isNumber = conversion.find("EConvertError") == std::string::npos;
        const std::string mantissa = text.substr(0, text.find_first_of("eE"));
        const bool blankOrLonePoint =
            text.find(' ') != std::string::npos || mantissa.find_first_of("0123456789") == std::string::npos;
        SCOPED_TRACE("'" + text + "'");
        if (isDecimal) {
            ++numbers;
            double nearest = 0;
            ASSERT_EQ(dividra_test::RaisedBy([&] { nearest = calc::NearestDouble(value); }), conversion);
            ASSERT_EQ(nearest, converted);
        } else if (isNumber) {
            // Or an exponent far beyond the double range, where the conversion gives inf or 0.
            ASSERT_TRUE(blankOrLonePoint || refusal.ends_with("is out of range")) << refusal;
        }
    }
    EXPECT_GT(numbers, 10000u);
}

}  // namespace
