// Font helpers and the stand-ins for the design's fonts.
#include "vcl/Font.h"
#include "vcl/FontConfiguration.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace vcl {

namespace {
constexpr const char* kNameProperty = "vclFontName";
constexpr const char* kSizeProperty = "vclFontSize";

// The Chinese faces have fixed-width Latin letters, a half em each, much
// wider than the proportional Latin of the Windows fonts they stand for; so
// Latin comes from Liberation Serif, which matches that look and width.
const QString kLatinSerif = QStringLiteral("Liberation Serif");
const QString kLatinSans = QStringLiteral("Liberation Sans");
const QString kPalatino = QStringLiteral("P052");
const QString kSimplified = QStringLiteral("AR PL UMing CN");
const QString kTraditional = QStringLiteral("AR PL UMing TW");

// The widget whose SetFont the control's font comes from: the control or the
// nearest window around it that was given a font by name.
const QWidget* FontOwner(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (w->property(kNameProperty).isValid())
            return w;
    return control;
}
} // namespace

int PointsToPixels(int points)
{
    return (points * 96 + 36) / 72; // rounded like a 96 dpi desktop
}

QStringList StandInFamilies(const QString& name)
{
    if (name == QStringLiteral("宋体") || name == QStringLiteral("SimSun"))
        return {kLatinSerif, kSimplified};
    if (name == QStringLiteral("PMingLiU"))
        return {kLatinSerif, kTraditional};
    if (name == QStringLiteral("Times New Roman") || name == QStringLiteral("MS Serif"))
        return {kLatinSerif, kSimplified};
    if (name == QStringLiteral("MS Sans Serif"))
        return {kLatinSans, kSimplified};
    if (name == QStringLiteral("Palatino Linotype"))
        return {kPalatino, kSimplified};
    return {name};
}

QFont MakeFont(const QString& name, int points, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(StandInFamilies(name));
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void SetFont(QWidget* control, const QString& name, int points)
{
    QFont font = control->font();
    font.setFamilies(StandInFamilies(name));
    font.setPixelSize(PointsToPixels(points));
    control->setFont(font);
    control->setProperty(kNameProperty, name);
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
    const QVariant v = FontOwner(control)->property(kNameProperty);
    return v.isValid() ? v.toString() : control->font().family();
}

int FontSize(const QWidget* control)
{
    const QVariant v = FontOwner(control)->property(kSizeProperty);
    return v.isValid() ? v.toInt() : (control->font().pixelSize() * 72 + 48) / 96;
}

void InstallFonts()
{
    LoadFontConfiguration();
    QApplication::setFont(MakeFont(kWindowFontName, kWindowFontPoints));
}

} // namespace vcl
