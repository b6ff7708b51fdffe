// Reading option texts through the solver's own parsers, with the option's name put in front of each error.
#include "cli/OptionText.h"

#include <charconv>
#include <limits>
#include <string>

#include "calc/solver/InputError.h"
#include "rtl/Exceptions.h"

namespace cli {

namespace {

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Runs a parser of calc and names the option in any error it raises.
template <class Parse>
auto Named(std::string_view option, std::string_view text, Parse parse)
{
    try {
        return parse();
    } catch (const rtl::EOverflow&) {
        RaiseUsage(option, Quoted(text) + " is out of range");
    } catch (const rtl::Exception& error) {
        RaiseUsage(option, error.what());
    }
}

}  // namespace

void RaiseUsage(std::string_view option, std::string_view message)
{
    throw UsageError(std::string(option) + ": " + std::string(message));
}

calc::Decimal ReadDecimal(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::ParseDecimal(text); });
}

double ReadNumber(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::NearestDouble(calc::ParseDecimal(text)); });
}

double ReadPositive(std::string_view option, std::string_view text)
{
    const double value = ReadNumber(option, text);
    if (!(value > 0))
        RaiseUsage(option, Quoted(text) + " is not above 0");
    return value;
}

RangeTexts SplitRange(std::string_view option, std::string_view text)
{
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos || dots == 0 || dots + 2 == text.size()
        || text.find("..", dots + 1) != std::string_view::npos)
        RaiseUsage(option, Quoted(text) + " is not a range MIN..MAX");
    return {text.substr(0, dots), text.substr(dots + 2)};
}

calc::Range ReadRange(std::string_view option, std::string_view text)
{
    const RangeTexts parts = SplitRange(option, text);
    const calc::Range range{ReadNumber(option, parts.min), ReadNumber(option, parts.max)};
    if (range.min > range.max)
        RaiseUsage(option, "the minimum is above the maximum in " + Quoted(text));
    return range;
}

calc::Range ReadValueOrRange(std::string_view option, std::string_view text)
{
    if (text.find("..") != std::string_view::npos)
        return ReadRange(option, text);
    const double value = ReadNumber(option, text);
    return {value, value};
}

calc::Resistance ReadResistance(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::ParseResistanceValue(text); });
}

calc::LegParts ReadLegParts(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::ParseLegParts(text); });
}

calc::LegKind ReadLegKind(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::ParseLegKind(text); });
}

calc::ResistanceRange ReadResistanceRange(std::string_view option, std::string_view text)
{
    const RangeTexts parts = SplitRange(option, text);
    const calc::ResistanceRange range{ReadResistance(option, parts.min), ReadResistance(option, parts.max)};
    if (range.low > range.high)
        RaiseUsage(option, "the minimum is above the maximum in " + Quoted(text));
    return range;
}

Percent ReadPercent(std::string_view option, std::string_view text)
{
    const calc::Decimal value = ReadDecimal(option, text);
    return {value, Named(option, text, [&] { return calc::PercentFactors(value); })};
}

double ReadTcr(std::string_view option, std::string_view text)
{
    const double value = ReadNumber(option, text);
    if (value < 0)
        RaiseUsage(option, Quoted(text) + " is negative (give the magnitude in ppm/K)");
    return value;
}

std::size_t ReadLimit(std::string_view option, std::string_view text)
{
    if (text == "all")
        return 0;
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digitsOnly || error != std::errc() || stop != end)
        RaiseUsage(option, Quoted(text) + " is not a whole number or all");
    return value;
}

}  // namespace cli
