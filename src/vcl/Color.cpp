// Colour conversion and background colours of controls.
#include "vcl/Color.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace vcl {

namespace {
constexpr const char* kColorProperty = "vclColor";

bool HasTextArea(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control)
        || qobject_cast<const QAbstractScrollArea*>(control);
}
} // namespace

QColor ToQColor(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void SetColor(QWidget* control, TColor color)
{
    QPalette palette = control->palette();
    const QColor c = ToQColor(color);
    if (HasTextArea(control)) {
        palette.setColor(QPalette::Base, c);
        // A choice-only list draws its box with the button face.
        // (the windows' style draws it flat, see Style.h).
        if (qobject_cast<QComboBox*>(control))
            palette.setColor(QPalette::Button, c);
    } else {
        palette.setColor(QPalette::Window, c);
        control->setAutoFillBackground(true);
    }
    control->setPalette(palette);
    control->setProperty(kColorProperty, QVariant::fromValue<uint>(color));
}

TColor GetColor(const QWidget* control)
{
    const QVariant v = control->property(kColorProperty);
    if (v.isValid())
        return v.value<uint>();
    const QColor c = control->palette().color(HasTextArea(control) ? QPalette::Base : QPalette::Window);
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

void SetFontColor(QWidget* control, TColor color)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    palette.setColor(QPalette::ButtonText, ToQColor(color));
    palette.setColor(QPalette::Text, ToQColor(color));
    control->setPalette(palette);
}

} // namespace vcl
