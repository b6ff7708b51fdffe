// The one number grammar of the program, as an automaton that tells for every prefix whether it is a number text.
#pragma once

#include <cstdint>
#include <string_view>

namespace rtl {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number text: optional leading and trailing blanks (the space character), an optional
// sign, digits with at most one ".", and an optional exponent (e or E, optional sign, at
// least one digit). A digit or the point must be in the mantissa: "." and "1." are
// numbers, "" and "-" are not.
enum class NumberState : std::uint8_t {
    Start,      // leading blanks
    Sign,
    Integer,    // digits before any point
    LonePoint,  // a point with no digit before it
    Fraction,   // the point after digits, or digits after the point
    ExpMark,
    ExpSign,
    ExpDigits,
    Trailing,   // blanks after a complete number
    Dead,
};

constexpr NumberState NextNumberState(NumberState state, char c)
{
    using S = NumberState;
    const bool digit = IsDigit(c);
    const bool sign = c == '+' || c == '-';
    const bool exp = c == 'e' || c == 'E';
    switch (state) {
    case S::Start:
        return c == ' ' ? S::Start : sign ? S::Sign : digit ? S::Integer : c == '.' ? S::LonePoint : S::Dead;
    case S::Sign:
        return digit ? S::Integer : c == '.' ? S::LonePoint : S::Dead;
    case S::Integer:
        return digit ? S::Integer : c == '.' ? S::Fraction : exp ? S::ExpMark : c == ' ' ? S::Trailing : S::Dead;
    case S::LonePoint:
    case S::Fraction:
        return digit ? S::Fraction : exp ? S::ExpMark : c == ' ' ? S::Trailing : S::Dead;
    case S::ExpMark:
        return sign ? S::ExpSign : digit ? S::ExpDigits : S::Dead;
    case S::ExpSign:
        return digit ? S::ExpDigits : S::Dead;
    case S::ExpDigits:
        return digit ? S::ExpDigits : c == ' ' ? S::Trailing : S::Dead;
    case S::Trailing:
        return c == ' ' ? S::Trailing : S::Dead;
    case S::Dead:
        break;
    }
    return S::Dead;
}

// Whether a text that ends in this state is a number text.
constexpr bool IsNumber(NumberState state)
{
    using S = NumberState;
    return state == S::Integer || state == S::LonePoint || state == S::Fraction || state == S::ExpDigits
        || state == S::Trailing;
}

// What one pass of the automaton learns about a whole text.
struct NumberScan {
    NumberState state = NumberState::Start;
    bool mantissaDigit = false;  // a digit before any exponent mark ("." and ".e5" have none)
    bool blank = false;          // a leading or trailing blank

    constexpr bool IsNumber() const { return rtl::IsNumber(state); }
};

constexpr NumberScan ScanNumber(std::string_view text)
{
    NumberScan scan;
    for (char c : text) {
        const NumberState before = scan.state;
        scan.state = NextNumberState(scan.state, c);
        if (scan.state == NumberState::Dead)
            break;
        if (c == ' ')
            scan.blank = true;
        if (IsDigit(c) && before != NumberState::ExpMark && before != NumberState::ExpSign
            && before != NumberState::ExpDigits)
            scan.mantissaDigit = true;
    }
    return scan;
}

}  // namespace rtl
