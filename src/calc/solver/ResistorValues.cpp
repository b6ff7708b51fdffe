// Resistor values: reading their texts, the named series over any decades, stock lists.
#include "calc/solver/ResistorValues.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "calc/SeriesDigits.h"
#include "calc/solver/InputError.h"
#include "calc/solver/Quantity.h"
#include "rtl/MessageText.h"
#include "rtl/NumberGrammar.h"

namespace calc {

namespace {

using series::Mantissas;

constexpr auto Names = [] {
    std::array<std::string_view, std::size(series::Named)> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = series::Named[i].name;
    return names;
}();

Mantissas SeriesMantissas(std::string_view name)
{
    if (const auto series = rtl::ChoiceNamed(series::Named, name))
        return *series;
    throw InputError("unknown series " + rtl::Quoted(name));
}

// A series range may span this many decades: more than any resistor catalogue, few
// enough that the values stay a short list.
constexpr long long MaxDecades = 24;

long long LeadingExponent(const Decimal& value) { return value.exponent + DigitCount(value.digits) - 1; }

// The resistance of an exact positive value, or nothing when its kilohm double is out of range.
std::optional<Resistance> FromOhms(const Decimal& ohms)
{
    try {
        const double kilohms = NearestDouble(ScaledByPowerOfTen(ohms, -3));
        if (kilohms == 0)
            return std::nullopt;
        return Resistance{ohms, kilohms};
    } catch (const rtl::EOverflow&) {
        return std::nullopt;
    }
}

// The values of the decades firstDecade..lastDecade (leading exponents, in ohms) inside
// [low, high], ascending.
std::vector<Resistance> DecadeValues(const Mantissas& series, long long firstDecade, long long lastDecade,
                                     const Decimal* low, const Decimal* high)
{
    // Room for every decade at once: a list grown by doubling touches about twice the memory.
    std::vector<Resistance> values;
    values.reserve(static_cast<std::size_t>(lastDecade - firstDecade + 1) * series.values.size());
    for (long long decade = firstDecade; decade <= lastDecade; ++decade) {
        for (std::uint16_t m : series.values) {
            const Decimal ohms = Normalised(m, decade - (series.digits - 1));
            if ((low && ohms < *low) || (high && ohms > *high))
                continue;
            if (const auto value = FromOhms(ohms))
                values.push_back(*value);
        }
    }
    return values;
}

[[noreturn]] void NotAResistance(std::string_view text)
{
    throw InputError(rtl::Quoted(text) + " is not a resistance");
}

// The power of ten of a resistance suffix.
int SuffixPower(char c)
{
    switch (c) {
    case 'R': return 0;
    case 'k':
    case 'K': return 3;
    case 'M': return 6;
    default: return NoSuffix;
    }
}

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

Resistance ParseResistanceValue(std::string_view text)
{
    if (text.empty())
        NotAResistance(text);
    Decimal value;
    try {
        // "470R", "4.7k", "1M", or a marking code with the suffix in place of the point: "4k7", "R47".
        const std::optional<Decimal> suffixed = ParseSuffixed(text, SuffixPower);
        value = suffixed ? *suffixed : ParseDecimal(text);
    } catch (const InputError&) {
        NotAResistance(text);
    }
    if (value.negative || value.digits == 0)
        throw InputError(rtl::Quoted(text) + " is not above 0");
    const auto resistance = FromOhms(value);
    if (!resistance)
        throw InputError(rtl::Quoted(text) + " is out of range");
    // A subnormal double keeps too few digits for the value, and its ratios leave the range of numbers.
    if (resistance->kilohms < std::numeric_limits<double>::min())
        throw InputError(rtl::Quoted(text) + " is too close to 0 (below 2.2e-305 ohms)");
    return *resistance;
}

std::string OhmsText(const Resistance& value) { return ToText(value.ohms); }

ResistanceRange DefaultSeriesRange()
{
    return {ParseResistanceValue("1k"), ParseResistanceValue("99.9k")};
}

std::span<const std::string_view> SeriesNames() { return Names; }

std::vector<Resistance> SeriesValues(std::string_view name, const ResistanceRange& range)
{
    const Mantissas series = SeriesMantissas(name);
    if (range.low > range.high)
        return {};
    const long long first = LeadingExponent(range.low.ohms);
    const long long last = LeadingExponent(range.high.ohms);
    if (last - first >= MaxDecades)
        throw InputError("the range " + BriefText(range.low.ohms) + ".." + BriefText(range.high.ohms) + " spans more than "
                         + std::to_string(MaxDecades) + " decades");
    return DecadeValues(series, first, last, &range.low.ohms, &range.high.ohms);
}

std::vector<Resistance> ParseStockText(std::string_view text)
{
    std::vector<Resistance> values;
    std::size_t lineNumber = 0;
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        line = Trimmed(line.substr(0, line.find('#')));
        if (!line.empty()) {
            try {
                values.push_back(ParseResistanceValue(line));
            } catch (const InputError& e) {
                throw InputError("line " + std::to_string(lineNumber) + ": " + e.Message());
            }
        }
        if (text.empty())
            break;
    }
    if (values.empty())
        throw InputError("no resistor value");
    return values;
}

std::vector<Resistance> ParseStockList(std::string_view list)
{
    if (Trimmed(list).empty())
        throw InputError("no resistor value");
    std::vector<Resistance> values;
    for (;;) {
        const std::size_t comma = list.find(',');
        values.push_back(ParseResistanceValue(Trimmed(list.substr(0, comma))));
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return values;
}

std::vector<Resistance> NormaliseStock(std::vector<Resistance> values, const std::optional<ResistanceRange>& range)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (range)
        std::erase_if(values, [&](const Resistance& r) { return r < range->low || r > range->high; });
    return values;
}

std::vector<Resistance> SeriesValuesAround(std::string_view name, long long decade)
{
    return DecadeValues(SeriesMantissas(name), decade - 1, decade + 1, nullptr, nullptr);
}

}  // namespace calc
