// Exact decimals: what a text reads as, its nearest double, its plain text, and exact sums and comparisons.
#include "calc/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "../rtl/Outcome.h"
#include "calc/InputError.h"
#include "rtl/FloatText.h"

namespace {

using calc::Decimal;
using calc::ParseDecimal;

// The error message, or "" when the text reads.
template <class Computation>
std::string InputErrorOf(Computation&& computation)
{
    try {
        computation();
    } catch (const calc::InputError& e) {
        return e.what();
    }
    return "";
}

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        EXPECT_EQ(calc::ToText(ParseDecimal(c.a)), c.text);
        EXPECT_EQ(calc::SumText(ParseDecimal(c.a), ParseDecimal(c.b)), c.sum);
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
