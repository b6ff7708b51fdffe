// Resistor values: reading their texts, the named series over any decades, stock lists, the nearest series value.
#include "calc/solver/ResistorValues.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "calc/solver/InputError.h"
#include "calc/solver/Quantity.h"
#include "rtl/Extended.h"
#include "rtl/FloatText.h"
#include "rtl/NumberGrammar.h"

namespace calc {

namespace {

// The values of one decade as integers of `digits` digits: 47 is 4.7, 475 is 4.75.
struct Mantissas {
    std::span<const std::uint16_t> values;
    int digits;
};

constexpr std::uint16_t E3[] = {10, 22, 47};
constexpr std::uint16_t E6[] = {10, 15, 22, 33, 47, 68};
constexpr std::uint16_t E12[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
// E24 keeps the older 2.7, 3.0, 3.3, 3.6, 3.9, 4.3, 4.7 and 8.2 where the formula differs.
constexpr std::uint16_t E24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
// 10^(i/192) to three digits, except 9.20 where the formula gives 9.19.
constexpr std::uint16_t E192[] = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123, 124, 126,
    127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152, 154, 156, 158, 160,
    162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203,
    205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312, 316, 320, 324, 328,
    332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417,
    422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530,
    536, 542, 549, 556, 562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988,
};

// E96 and E48 are every second and every fourth E192 value; the union E96+E24 writes
// E24 with three digits.
template <std::size_t Step>
constexpr std::array<std::uint16_t, 192 / Step> EveryNth()
{
    std::array<std::uint16_t, 192 / Step> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = E192[i * Step];
    return values;
}
constexpr auto E96 = EveryNth<2>();
constexpr auto E48 = EveryNth<4>();

constexpr std::array<std::uint16_t, 114> UnionE96E24()
{
    std::array<std::uint16_t, 114> values{};
    std::size_t n = 0, a = 0, b = 0;
    while (a < E96.size() || b < std::size(E24)) {
        const unsigned x = a < E96.size() ? E96[a] : 10000;
        const unsigned y = b < std::size(E24) ? E24[b] * 10u : 10000;
        values[n++] = static_cast<std::uint16_t>(std::min(x, y));
        a += x <= y;
        b += y <= x;
    }
    return values;
}
constexpr auto E96E24 = UnionE96E24();
static_assert(E96E24[113] == 976 && E96E24[8] == 120, "the union holds 114 values a decade");

constexpr std::string_view Names[] = {"E3", "E6", "E12", "E24", "E48", "E96", "E192", "E96+E24"};

Mantissas SeriesMantissas(std::string_view name)
{
    if (name == "E3") return {E3, 2};
    if (name == "E6") return {E6, 2};
    if (name == "E12") return {E12, 2};
    if (name == "E24") return {E24, 2};
    if (name == "E48") return {E48, 3};
    if (name == "E96") return {E96, 3};
    if (name == "E192") return {E192, 3};
    if (name == "E96+E24") return {E96E24, 3};
    throw InputError("unknown series '" + std::string(name) + "'");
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
    std::vector<Resistance> values;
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
    throw InputError("'" + std::string(text) + "' is not a resistance");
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
        throw InputError("'" + std::string(text) + "' is not above 0");
    const auto resistance = FromOhms(value);
    if (!resistance)
        throw InputError("'" + std::string(text) + "' is out of range");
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
        throw InputError("the range " + OhmsText(range.low) + ".." + OhmsText(range.high) + " spans more than "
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

NearestValues FindNearest(std::string_view seriesName, const Resistance& wanted)
{
    const Mantissas series = SeriesMantissas(seriesName);
    const long long decade = LeadingExponent(wanted.ohms);
    // The decade of the value holds a value at or below it (its 1.0); the next one's 1.0 is above it.
    const std::vector<Resistance> values = DecadeValues(series, decade - 1, decade + 1, nullptr, nullptr);
    NearestValues result{};
    for (const Resistance& v : values) {
        if (v <= wanted)
            result.below = v;
        if (v >= wanted && !result.above)
            result.above = v;
    }
    const double wantedOhms = NearestDouble(wanted.ohms);
    const auto deviation = [&](const Resistance& v) {
        const double difference = rtl::TextToFloat(DifferenceText(v.ohms, wanted.ohms));
        return rtl::Store(rtl::Div(rtl::Mul(difference, 100), wantedOhms));
    };
    if (result.below)
        result.belowDeviationPercent = deviation(*result.below);
    if (result.above)
        result.aboveDeviationPercent = deviation(*result.above);
    // The lower one is the nearer when wanted - below <= above - wanted, i.e. 2 wanted <= below + above.
    if (result.below && result.above)
        result.nearest = CompareSums(wanted.ohms, wanted.ohms, result.below->ohms, result.above->ohms) <= 0
            ? *result.below : *result.above;
    else
        result.nearest = result.below ? *result.below : *result.above;
    result.nearestDeviationPercent = deviation(result.nearest);
    return result;
}

}  // namespace calc
