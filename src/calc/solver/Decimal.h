// Exact decimal numbers as the user wrote them: the values that ranges and limits are compared on.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// value = (negative ? -1 : 1) * digits * 10^exponent, held exactly. Normalised: digits
// carries no trailing zero, and zero is {0, 0, false}, so equal values compare equal
// member by member.
struct Decimal {
    std::uint64_t digits = 0;  // at most 19 significant digits
    std::int32_t exponent = 0;
    bool negative = false;

    friend bool operator==(const Decimal&, const Decimal&) = default;
};

// digits * 10^exponent, negated when `negative`, in the normalised form.
Decimal Normalised(std::uint64_t digits, long long exponent, bool negative = false);

// The number of decimal digits of `digits` (1 for 0).
int DigitCount(std::uint64_t digits);

// Exact comparison of the two values.
std::strong_ordering Compare(const Decimal& a, const Decimal& b);
inline std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b); }

// A plain number text: an optional sign, digits with at most one point (a digit on at
// least one side), an optional exponent (e or E, optional sign, digits). No blanks, no
// "inf" or "nan". Raises InputError naming the text when it is none ("'abc' is not a
// number"), when it has more than 19 significant digits, or when its leading digit lies
// beyond 10^9999 or below 10^-9999 ("'1e99999' is out of range"), far outside the double
// range, so that an exact sum stays a short text.
Decimal ParseDecimal(std::string_view text);

// The double nearest the exact value; EOverflow beyond the double range.
double NearestDouble(const Decimal& value);

// The value in plain notation, no exponent, no trailing zeros: "4700", "0.01", "-1.5".
std::string ToText(const Decimal& value);

// The value for a message: as ToText where that is at most 32 characters, else its digits
// with an exponent ("1e600", "-1.25e-300").
std::string BriefText(const Decimal& value);

// The number of characters of ToText(value), found without writing them.
std::size_t TextLength(const Decimal& value);

// ToText(value) written at `out` without allocating: TextLength(value) characters. Returns
// the end.
char* WriteText(char* out, const Decimal& value);

// The exact sum a + b, when it has at most 19 significant digits; nothing when it has more.
std::optional<Decimal> ExactSum(const Decimal& a, const Decimal& b);

// The exact sum a + b in plain notation (it may need more than 19 digits).
std::string SumText(const Decimal& a, const Decimal& b);

// SumText(a, b) written at `out` without allocating; returns the end. It writes at most
// TextLength(a) + TextLength(b) characters, also on the way: the sum has at most one
// integer digit more than the longer of the two, no more decimals than the one with more,
// and its sign is one of theirs.
char* WriteSumText(char* out, const Decimal& a, const Decimal& b);

// Compares the exact sum a + b with limit.
std::strong_ordering CompareSum(const Decimal& a, const Decimal& b, const Decimal& limit);

// Compares the exact sums a + b and c + d.
std::strong_ordering CompareSums(const Decimal& a, const Decimal& b, const Decimal& c, const Decimal& d);

// The exact difference a - b in plain notation.
std::string DifferenceText(const Decimal& a, const Decimal& b);

// value * 10^power, exact.
Decimal ScaledByPowerOfTen(const Decimal& value, int power);

}  // namespace calc
