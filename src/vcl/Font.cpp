// Font helpers and font substitutions.
#include "vcl/Font.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace vcl {

namespace {
constexpr const char* kSizeProperty = "vclFontSize";
}

int PointsToPixels(int points)
{
    return (points * 96 + 36) / 72; // rounded like a 96 dpi desktop
}

QFont MakeFont(const QString& name, int points, bool bold, bool italic)
{
    QFont font(name);
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void SetFont(QWidget* control, const QString& name, int points)
{
    QFont font = control->font();
    font.setFamily(name);
    font.setFamilies({name});
    font.setPixelSize(PointsToPixels(points));
    control->setFont(font);
    control->setProperty(kSizeProperty, points);
}

void SetFontStyle(QWidget* control, bool bold, bool italic)
{
    QFont font = control->font();
    font.setBold(bold);
    font.setItalic(italic);
    control->setFont(font);
}

QString FontName(const QWidget* control)
{
    return control->font().family();
}

int FontSize(const QWidget* control)
{
    const QVariant v = control->property(kSizeProperty);
    return v.isValid() ? v.toInt() : (control->font().pixelSize() * 72 + 48) / 96;
}

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
    QFont::insertSubstitutions(QStringLiteral("SimSun"), {QStringLiteral("AR PL UMing CN")});
    QFont::insertSubstitutions(QStringLiteral("PMingLiU"), {QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing CN")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("MS Serif"), {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Palatino Linotype"), {QStringLiteral("P052"), QStringLiteral("URW Palladio L")});
}

} // namespace vcl
