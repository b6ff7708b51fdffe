// The windows' style: flat list faces and painted group frames over the platform's style.
#include "vcl/Style.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOptionComboBox>

namespace vcl {

void TWindowsStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !list || list->editable)
        return;
    // The frame stays the base style's; face and arrow are drawn again over it.
    painter->save();
    painter->fillRect(list->rect.adjusted(1, 1, -1, -1), list->palette.color(QPalette::Button));
    QStyleOption arrow(*list);
    arrow.rect = subControlRect(CC_ComboBox, list, SC_ComboBoxArrow, widget);
    drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    painter->restore();
}

void TWindowsStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A faint rounded frame below the title, as the base style's image shows it.
    constexpr int kTopMargin = 3;
    const auto* group = qobject_cast<const QGroupBox*>(widget);
    int top = kTopMargin;
    if (!group || group->isCheckable() || !group->title().isEmpty())
        top += std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height());
    const QRectF frame = QRectF(option->rect.adjusted(0, top, 0, 0)).adjusted(1.5, 1.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(117, 117, 117, 50), 1.0));
    // The face inside the frame is the group box's own colour: no tint of its own.
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(frame, 2.0, 2.0);
    painter->restore();
}

int TWindowsStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace vcl
