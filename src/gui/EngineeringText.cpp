// Figures in engineering notation: the prefix a power of a thousand, the mantissa's digits counted.
#include "EngineeringText.h"

#include <algorithm>
#include <cmath>
#include <iterator>

QString EngineeringText(double value, const QString& unit, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("—");
    static const char16_t* const prefixes[] = {u"p", u"n", u"µ", u"m", u"", u"k", u"M", u"G", u"T"};
    constexpr int unprefixed = 4;
    int group = 0;
    if (value != 0)
        group = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3));
    group = std::clamp(group, -unprefixed, static_cast<int>(std::size(prefixes)) - 1 - unprefixed);
    double mantissa = value / std::pow(10.0, 3 * group);
    // Rounding may carry the mantissa to 1000: the next prefix then.
    const int whole = std::fabs(mantissa) >= 100 ? 3 : std::fabs(mantissa) >= 10 ? 2 : 1;
    const int decimals = std::max(0, digits - whole);
    if (std::fabs(std::round(mantissa * std::pow(10.0, decimals)) / std::pow(10.0, decimals)) >= 1000
        && group + unprefixed + 1 < static_cast<int>(std::size(prefixes))) {
        ++group;
        mantissa /= 1000;
    }
    const int shownWhole = std::fabs(mantissa) >= 100 ? 3 : std::fabs(mantissa) >= 10 ? 2 : 1;
    QString text = QString::number(mantissa, 'f', std::max(0, digits - shownWhole));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text + QLatin1Char(' ') + QString::fromUtf16(prefixes[group + unprefixed]) + unit;
}


QString EngineeringInput(double value, int digits)
{
    return EngineeringText(value, QString(), digits).remove(QLatin1Char(' ')).replace(QStringLiteral("µ"), QStringLiteral("u"));
}
