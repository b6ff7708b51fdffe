// The shortest round trip of a double from 1e-5 up to 2^53 found in exact 128-bit integers; others by std::to_chars.
#include "output/NumberText.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace output {

namespace {

using U128 = unsigned __int128;

constexpr U128 PowerOfTen(int k)
{
    U128 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// (2m + 1) * 10^k must stay below 2^127 for a 53-bit m.
constexpr int MaxScale = 21;

struct PowersOfTen {
    U128 values[MaxScale + 1];
    constexpr PowersOfTen() : values()
    {
        for (int k = 0; k <= MaxScale; ++k)
            values[k] = PowerOfTen(k);
    }
};
constexpr PowersOfTen Powers;

// floor(n / 2^s), and whether it is exact.
U128 Shifted(U128 n, int s, bool& exact)
{
    exact = (n & ((U128(1) << s) - 1)) == 0;
    return n >> s;
}

// The digits of the shortest decimal inside the double's rounding interval (`count` of
// them), the nearest to it where several have that length (ties to even), as
// std::to_chars finds them; false
// where this way does not reach (outside 1e-5 .. 2^53, a power of two).
bool ShortestDigits(double value, std::uint64_t& digits, int& exponent, int& count)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // value = m * 2^-q; a power of two has a narrower interval below it.
    if (biased == 0 || biased == 0x7FF || fraction == 0)
        return false;
    const std::uint64_t m = fraction | (std::uint64_t(1) << 52);
    const int q = 1075 - biased;
    if (q <= 0 || q > 125)
        return false;
    // Scale by 10^k so that value * 10^k lies in [10^16, 10^18): the value lies in
    // [2^(52 - q), 2^(53 - q)), and 78913 / 2^18 is just below log10(2).
    const int k = 16 - ((52 - q) * 78913 >> 18);
    if (k < 0 || k > MaxScale)
        return false;
    // 2m * 10^k, with the interval's ends 10^k either side, all times 2^s.
    const U128 p = Powers.values[k];
    const U128 mid = k <= 19 ? U128(2 * m) * static_cast<std::uint64_t>(p) : 2 * U128(m) * p;
    const int s = q + 1;
    const bool inclusive = (m & 1) == 0;  // round half to even: the ends belong to an even m
    bool exact = false;
    U128 low = Shifted(mid - p, s, exact);
    if (!(exact && inclusive))
        ++low;
    U128 high = Shifted(mid + p, s, exact);
    if (exact && !inclusive)
        --high;
    if (low > high || high >= U128(1) << 63)
        return false;
    // value * 10^k = whole + below / 2^s
    const U128 below = mid & ((U128(1) << s) - 1);
    const U128 half = U128(1) << (s - 1);

    // Digits off the end while a number of the interval still ends in them: ceil(low / 10^t),
    // floor(high / 10^t) and the value's own digits, a digit at a time.
    std::uint64_t first = static_cast<std::uint64_t>(low);
    std::uint64_t last = static_cast<std::uint64_t>(high);
    std::uint64_t c = static_cast<std::uint64_t>(mid >> s);
    int removed = -1;         // the last digit taken off the value, none yet
    bool restZero = true;     // the digits taken off before it were all 0
    int t = 0;
    while ((first + 9) / 10 <= last / 10) {
        first = (first + 9) / 10;
        last /= 10;
        if (removed > 0)
            restZero = false;
        removed = static_cast<int>(c % 10);
        c /= 10;
        ++t;
    }
    // The nearest of them to the value, ties to even, kept inside.
    bool up = false;
    if (removed < 0)
        up = below > half || (below == half && (c & 1) == 1);
    else if (removed != 5)
        up = removed > 5;
    else
        up = !(restZero && below == 0) || (c & 1) == 1;
    if (up)
        ++c;
    if (c < first)
        c = first;
    if (c > last)
        c = last;
    digits = c;
    exponent = t - k;  // value ~ digits * 10^exponent
    // The value's digits are 17 or 18 before t of them go; the nearest inside may have one fewer.
    const std::uint64_t scaled = static_cast<std::uint64_t>(mid >> s);
    count = (scaled >= static_cast<std::uint64_t>(Powers.values[17]) ? 18 : 17) - t;
    if (c < static_cast<std::uint64_t>(Powers.values[count - 1]))
        --count;
    else if (c >= static_cast<std::uint64_t>(Powers.values[count]))
        ++count;
    return true;
}

constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                         "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                         "8081828384858687888990919293949596979899";

void WritePair(char* out, std::uint32_t pair)
{
    std::memcpy(out, Pairs + 2 * pair, 2);
}

// The four digits of `n` (below 10^4).
void WriteFour(char* out, std::uint32_t n)
{
    WritePair(out, n / 100);
    WritePair(out + 2, n % 100);
}

// The nine digits of `n` (below 10^9), leading zeros too.
void WriteNine(char* out, std::uint32_t n)
{
    out[0] = static_cast<char>('0' + n / 100000000);
    const std::uint32_t rest = n % 100000000;
    WriteFour(out + 1, rest / 10000);
    WriteFour(out + 5, rest % 10000);
}

// A value's digits (below 10^17) as text: eight '0's, the 18 digits with their leading zeros,
// '0's after them. A fixed number of steps on two independent halves, and copies of fixed
// sizes from it, leave the writer few branches to miss.
struct DigitsText {
    static constexpr int End = 26;  // just after the last digit
    char text[56];
    explicit DigitsText(std::uint64_t digits)
    {
        std::memset(text, '0', sizeof text);
        WriteNine(text + 8, static_cast<std::uint32_t>(digits / 1000000000));
        WriteNine(text + 17, static_cast<std::uint32_t>(digits % 1000000000));
    }
};

}  // namespace

char* WriteShortest(char* out, double value)
{
    std::uint64_t digits = 0;
    int exponent = 0;
    int n = 0;
    if (!ShortestDigits(value, digits, exponent, n))
        return std::to_chars(out, out + ShortestMaxLength, value).ptr;
    if (value < 0)
        *out++ = '-';
    const int scientific = n - 1 + exponent;  // d.ddd * 10^scientific
    const int absolute = scientific < 0 ? -scientific : scientific;
    const int scientificLength = n + (n > 1) + 2 + (absolute >= 100 ? 3 : 2);
    const int fixedLength = scientific >= 0 ? (n <= scientific + 1 ? scientific + 1 : n + 1) : 1 - scientific + n;
    const DigitsText text(digits);
    const char* first = text.text + DigitsText::End - n;
    // The fixed-size copies below write past the text's end, at most ShortestMaxLength characters in all.
    // As std::to_chars: the shorter style, fixed where both are as long.
    if (fixedLength <= scientificLength) {
        if (scientific < 0) {
            // "0.", the zeros after the point (at most 3 where this style is chosen), the digits.
            out[0] = '0';
            out[1] = '.';
            std::memcpy(out + 2, first + scientific + 1, 24);
            return out + 1 - scientific + n;
        }
        if (n <= scientific + 1) {
            // The digits and the zeros after them.
            std::memcpy(out, first, 24);
            return out + scientific + 1;
        }
        // The integer digits (at most 16), the point, the fraction's digits (at most 16, at most 2
        // where 14 or more digits come before the point).
        std::memcpy(out, first, 16);
        out[scientific + 1] = '.';
        if (scientific <= 13)
            std::memcpy(out + scientific + 2, first + scientific + 1, 16);
        else
            std::memcpy(out + scientific + 2, first + scientific + 1, 8);
        return out + n + 1;
    }
    out[0] = first[0];
    char* end = out + 1;
    if (n > 1) {
        out[1] = '.';
        std::memcpy(out + 2, first + 1, 16);
        end = out + n + 1;
    }
    *end++ = 'e';
    *end++ = scientific < 0 ? '-' : '+';
    if (absolute >= 100)
        *end++ = static_cast<char>('0' + absolute / 100);
    *end++ = static_cast<char>('0' + absolute / 10 % 10);
    *end++ = static_cast<char>('0' + absolute % 10);
    return end;
}

}  // namespace output
