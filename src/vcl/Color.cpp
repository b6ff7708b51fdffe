// Colour conversion and background colours of controls.
#include "vcl/Color.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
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
// A choice-only list whose face is its colour, flat, as a field's is: the
// style's own face is a shaded button that turns a colour into a faint
// gradient. The frame, the arrow and the text stay the style's.
class FlatListStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (control != CC_ComboBox || !list || list->editable)
            return;
        painter->save();
        painter->fillRect(list->rect.adjusted(1, 1, -1, -1), list->palette.color(QPalette::Button));
        QStyleOption arrow(*list);
        arrow.rect = subControlRect(CC_ComboBox, list, SC_ComboBoxArrow, widget);
        drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
        painter->restore();
    }
};

// One for the application, made when a list first gets a colour.
QStyle* FlatListStyleOfApplication()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new FlatListStyle();
        style->setParent(qApp);
    }
    return style;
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
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            palette.setColor(QPalette::Button, c);
            if (list->style() != FlatListStyleOfApplication())
                list->setStyle(FlatListStyleOfApplication());
        }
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
