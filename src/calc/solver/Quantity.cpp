// Engineering suffixes read exactly: the digits stay as written and the suffix moves the decimal exponent.
#include "calc/solver/Quantity.h"

#include <algorithm>
#include <string>

#include "calc/solver/InputError.h"
#include "rtl/MessageText.h"
#include "rtl/NumberGrammar.h"

namespace calc {

namespace {

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return rtl::IsDigit(c); });
}

bool Signed(std::string_view text)
{
    return !text.empty() && (text[0] == '-' || text[0] == '+');
}

int SiPower(char c)
{
    switch (c) {
    case 'p': return -12;
    case 'n': return -9;
    case 'u': return -6;
    case 'm': return -3;
    case 'k': return 3;
    case 'M': return 6;
    case 'G': return 9;
    default: return NoSuffix;
    }
}

[[noreturn]] void NotANumber(std::string_view text)
{
    throw InputError(rtl::Quoted(text) + " is not a number");
}

}  // namespace

std::optional<Decimal> ParseSuffixed(std::string_view text, SuffixPowers powers)
{
    if (text.empty())
        return std::nullopt;
    try {
        if (const int power = powers(text.back()); power != NoSuffix)
            return ScaledByPowerOfTen(ParseDecimal(text.substr(0, text.size() - 1)), power);
        const auto at = std::find_if(text.begin(), text.end(), [&](char c) { return powers(c) != NoSuffix; });
        if (at == text.end())
            return std::nullopt;
        // A marking code: digits, the suffix in place of the point, digits ("4k7", "R47").
        const std::size_t index = static_cast<std::size_t>(at - text.begin());
        const std::string_view before = text.substr(0, index);
        const std::string_view after = text.substr(index + 1);
        if (!AllDigits(before) || !AllDigits(after) || after.empty())
            NotANumber(text);
        return ScaledByPowerOfTen(ParseDecimal(std::string(before) + "." + std::string(after)), powers(*at));
    } catch (const InputError&) {
        NotANumber(text);
    }
}

Decimal ParseQuantity(std::string_view text)
{
    // The micro sign and the Greek mu, as typed or copied from a data sheet.
    std::string plain(text);
    for (const std::string_view micro : {std::string_view("\xC2\xB5"), std::string_view("\xCE\xBC")})
        for (std::size_t at; (at = plain.find(micro)) != std::string::npos;)
            plain.replace(at, micro.size(), "u");
    // A sign goes in front of a marking code too ("-3m3"), once.
    std::string_view body = plain;
    const bool negative = Signed(body) && body[0] == '-';
    if (Signed(body))
        body.remove_prefix(1);
    if (Signed(body))
        NotANumber(text);
    try {
        if (std::optional<Decimal> suffixed = ParseSuffixed(body, SiPower)) {
            suffixed->negative = negative && suffixed->digits != 0;
            return *suffixed;
        }
    } catch (const InputError&) {
        NotANumber(text);  // as written, the micro sign too
    }
    return ParseDecimal(text);
}

}  // namespace calc
