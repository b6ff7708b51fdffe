// Reading option texts through the solver's own parsers, with the option's name put in front of each error.
#include "cli/OptionText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "calc/solver/InputError.h"
#include "calc/solver/Quantity.h"
#include "rtl/MessageText.h"

namespace cli {

namespace {

// Runs a parser of calc and names the option in any error it raises.
template <class Parse>
auto Named(std::string_view option, std::string_view text, Parse parse)
{
    try {
        return parse();
    } catch (const rtl::EOverflow&) {
        RaiseUsage(option, Quoted(text) + " is out of range");
    } catch (const rtl::Exception& error) {
        RaiseUsage(option, error.Message());
    }
}

}  // namespace

void RaiseUsage(std::string_view option, std::string_view message)
{
    throw UsageError(std::string(option) + ": " + std::string(message), std::string(option));
}

std::string Quoted(std::string_view text) { return rtl::Quoted(text); }

std::string Shown(std::string_view text) { return rtl::Shown(text); }

std::string MessageLine(std::string_view message)
{
    // "dividra-cli: " comes before it.
    return Printable(rtl::Shown(message, 184));
}

std::string Printable(std::string_view text) { return rtl::Printable(text); }

calc::Decimal ReadDecimal(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::ParseDecimal(text); });
}

double ReadNumber(std::string_view option, std::string_view text)
{
    return ReadNumber(option, text, Unit::Plain);
}

calc::Decimal ReadDecimal(std::string_view option, std::string_view text, Unit unit)
{
    return Named(option, text, [&] { return unit == Unit::Plain ? calc::ParseDecimal(text) : calc::ParseQuantity(text); });
}

Number ReadExactNumber(std::string_view option, std::string_view text, Unit unit)
{
    const calc::Decimal value = ReadDecimal(option, text, unit);
    const double nearest = Named(option, text, [&] { return calc::NearestDouble(value); });
    // The error bounds of the fast tests hold for doubles of the normal range only: a value
    // that is not 0 but rounds to 0 or to a subnormal would be decided on a wrong premise.
    if (value.digits != 0 && std::fabs(nearest) < std::numeric_limits<double>::min())
        RaiseUsage(option, Quoted(text) + " is too close to 0 (below 2.2e-308 in magnitude)");
    return {nearest, value};
}

double ReadNumber(std::string_view option, std::string_view text, Unit unit)
{
    return ReadExactNumber(option, text, unit).nearest;
}

Number ReadExactPositive(std::string_view option, std::string_view text, Unit unit)
{
    const Number number = ReadExactNumber(option, text, unit);
    if (!(number.nearest > 0))
        RaiseUsage(option, Quoted(text) + " is not above 0");
    return number;
}

double ReadPositive(std::string_view option, std::string_view text, Unit unit)
{
    return ReadExactPositive(option, text, unit).nearest;
}

RangeTexts SplitRange(std::string_view option, std::string_view text, Ends ends)
{
    const std::size_t dots = text.find("..");
    const bool open = ends == Ends::MayBeOpen;
    const bool minEmpty = dots == 0;
    const bool maxEmpty = dots != std::string_view::npos && dots + 2 == text.size();
    if (dots == std::string_view::npos || text.find("..", dots + 1) != std::string_view::npos
        || (minEmpty && maxEmpty) || (!open && (minEmpty || maxEmpty)))
        RaiseUsage(option, Quoted(text) + (open ? " is not a range MIN..MAX, MIN.. or ..MAX" : " is not a range MIN..MAX"));
    return {text.substr(0, dots), text.substr(dots + 2)};
}

calc::Range ReadRange(std::string_view option, std::string_view text, Unit unit, Ends ends)
{
    const RangeTexts parts = SplitRange(option, text, ends);
    constexpr double open = std::numeric_limits<double>::infinity();
    // Each given end with the exact decimal it stands for; an open end is infinite.
    calc::Range range{-open, open};
    if (!parts.min.empty()) {
        const Number min = ReadExactNumber(option, parts.min, unit);
        range.min = min.nearest;
        range.exactMin = calc::ToRational(min.exact);
    }
    if (!parts.max.empty()) {
        const Number max = ReadExactNumber(option, parts.max, unit);
        range.max = max.nearest;
        range.exactMax = calc::ToRational(max.exact);
    }
    if (range.min > range.max)
        RaiseUsage(option, "the minimum is above the maximum in " + Quoted(text));
    return range;
}

calc::Range ReadValueOrRange(std::string_view option, std::string_view text, Unit unit)
{
    if (text.find("..") != std::string_view::npos)
        return ReadRange(option, text, unit);
    const Number value = ReadExactNumber(option, text, unit);
    const calc::Rational exact = calc::ToRational(value.exact);
    return {value.nearest, value.nearest, exact, exact};
}

calc::Resistance ReadResistance(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::ParseResistanceValue(text); });
}

calc::LegParts ReadLegParts(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::ParseLegParts(text); });
}

calc::WrittenLeg ReadWrittenLeg(std::string_view option, std::string_view text)
{
    return Named(option, text, [&] { return calc::ParseWrittenLeg(text); });
}

calc::ResistanceRange ReadResistanceRange(std::string_view option, std::string_view text)
{
    const RangeTexts parts = SplitRange(option, text);
    const calc::ResistanceRange range{ReadResistance(option, parts.min), ReadResistance(option, parts.max)};
    if (range.low > range.high)
        RaiseUsage(option, "the minimum is above the maximum in " + Quoted(text));
    return range;
}

OpenResistanceRange ReadOpenResistanceRange(std::string_view option, std::string_view text)
{
    const RangeTexts parts = SplitRange(option, text, Ends::MayBeOpen);
    OpenResistanceRange range;
    if (!parts.min.empty())
        range.low = ReadResistance(option, parts.min);
    if (!parts.max.empty())
        range.high = ReadResistance(option, parts.max);
    if (range.low && range.high && *range.low > *range.high)
        RaiseUsage(option, "the minimum is above the maximum in " + Quoted(text));
    return range;
}

Percent ReadPercent(std::string_view option, std::string_view text)
{
    const calc::Decimal value = ReadDecimal(option, text);
    return {value, Named(option, text, [&] { return calc::PercentFactors(value); })};
}

Number ReadTcr(std::string_view option, std::string_view text)
{
    const Number value = ReadExactNumber(option, text);
    if (value.nearest < 0)
        RaiseUsage(option, Quoted(text) + " is negative (give the magnitude in ppm/K)");
    return value;
}

namespace {

// Digits only, no sign, point or exponent, within 64 bits.
std::optional<std::uint64_t> WholeNumber(std::string_view text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digitsOnly || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

}  // namespace

std::size_t ReadLimit(std::string_view option, std::string_view text)
{
    if (text == "all")
        return 0;
    const std::optional<std::uint64_t> value = WholeNumber(text);
    if (!value)
        RaiseUsage(option, Quoted(text) + " is not a whole number or all");
    return *value;
}

std::uint64_t ReadWholeNumber(std::string_view option, std::string_view text)
{
    const std::optional<std::uint64_t> value = WholeNumber(text);
    if (!value)
        RaiseUsage(option, Quoted(text) + " is not a whole number");
    return *value;
}

std::uint64_t ReadCount(std::string_view option, std::string_view text)
{
    constexpr std::uint64_t beyond = std::numeric_limits<std::uint64_t>::max();  // beyond any count a caller takes
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos)
        return WholeNumber(text).value_or(beyond);
    calc::Decimal value;
    try {
        value = calc::ParseDecimal(text);
    } catch (const calc::InputError&) {
        RaiseUsage(option, Quoted(text) + " is not a whole number");
    }
    // Normalised, a whole number has no negative exponent.
    std::uint64_t count = value.digits;
    bool whole = !value.negative && value.exponent >= 0;
    for (std::int32_t i = 0; whole && i < value.exponent; ++i) {
        if (count > beyond / 10)
            return beyond;
        count *= 10;
    }
    if (!whole)
        RaiseUsage(option, Quoted(text) + " is not a whole number");
    return count;
}

std::string ReadSeriesName(std::string_view option, std::string_view text)
{
    const auto same = [&](std::string_view name) {
        if (name.size() != text.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(text[i])))
                return false;
        return true;
    };
    std::string valid;
    for (const std::string_view name : calc::SeriesNames()) {
        if (same(name))
            return std::string(name);
        valid += (valid.empty() ? "" : ", ") + std::string(name);
    }
    const std::string message = Quoted(text) + " is not a series: " + valid;
    if (option.empty())
        throw UsageError(message);
    RaiseUsage(option, message);
}

}  // namespace cli
