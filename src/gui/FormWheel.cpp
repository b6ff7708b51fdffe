// A filter that hands a wheel event meant for a choice on to the widgets around it.
#include "FormWheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWheelEvent>
#include <QWidget>

namespace {

class WheelToScrolling : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        // To the scroll area's viewport, as if the wheel were over it; the choice never sees it.
        QWidget* area = static_cast<QWidget*>(watched)->parentWidget();
        while (area && !qobject_cast<QAbstractScrollArea*>(area))
            area = area->parentWidget();
        if (area) {
            QWidget* viewport = static_cast<QAbstractScrollArea*>(area)->viewport();
            const auto* wheel = static_cast<QWheelEvent*>(event);
            QWheelEvent passed(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                               wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                               wheel->source());
            QCoreApplication::sendEvent(viewport, &passed);
        }
        return true;
    }
};

}  // namespace

void LeaveWheelToScrolling(QWidget* form)
{
    auto* filter = new WheelToScrolling(form);
    QList<QWidget*> choices;
    for (QComboBox* combo : form->findChildren<QComboBox*>())
        choices.append(combo);
    for (QAbstractSpinBox* spin : form->findChildren<QAbstractSpinBox*>())
        choices.append(spin);
    for (QWidget* choice : choices) {
        choice->installEventFilter(filter);
        if (choice->focusPolicy() == Qt::WheelFocus)
            choice->setFocusPolicy(Qt::StrongFocus);
    }
}
