// Volts and amperes with engineering suffixes read exactly, and the texts that are none.
#include "calc/solver/Quantity.h"

#include <gtest/gtest.h>

#include "InputErrorOf.h"

namespace {

using calc::Decimal;
using dividra_test::InputErrorOf;

TEST(Quantity, ReadsSuffixesAndMarkingCodes)
{
    struct Case {
        const char* text;
        Decimal value;
    };
    // Expected values are digits, power of ten and sign, with trailing zeros moved into the
    // exponent: 10u is 1e-5, not 10e-6. A suffix can stand for the point, so 3m3 is 33e-4 and u47
    // is 47e-8. The micro prefix is read in both UTF-8 forms, micro sign and Greek mu. A negative
    // zero loses its sign.
    const Case cases[] = {
        {"0.8", {8, -1, false}},      {"-2e-4", {2, -4, true}},    {"10u", {1, -5, false}},
        {"10\xC2\xB5", {1, -5, false}}, {"4.7\xCE\xBC", {47, -7, false}}, {"50n", {5, -8, false}},
        {"3m3", {33, -4, false}},     {"-3m3", {33, -4, true}},    {"+1k5", {15, 2, false}},
        {"2.5M", {25, 5, false}},     {"1G", {1, 9, false}},       {"100p", {1, -10, false}},
        {"u47", {47, -8, false}},     {"-0m0", {}},
    };
    for (const Case& c : cases) {
        const Decimal got = calc::ParseQuantity(c.text);
        EXPECT_EQ(got, c.value) << c.text << " read as " << got.digits << "e" << got.exponent;
    }
}

TEST(Quantity, RefusesWhatIsNotANumber)
{
    // 3.3m3 has two decimal marks, and 4K7 fails because the capital K is not a suffix here.
    for (const char* text : {"", "m", "3m3m", "3mm", "1uA", "3m-3", "--5n", "-+5", "5 m", "nan", "inf", "4K7", "3.3m3",
                             "1e", "k5e3"})
        EXPECT_EQ(InputErrorOf([&] { calc::ParseQuantity(text); }), std::string("'") + text + "' is not a number")
            << text;
}

}  // namespace
