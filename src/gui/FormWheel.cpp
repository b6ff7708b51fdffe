// A filter that hands a wheel event meant for a choice on to the widgets around it.
#include "FormWheel.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class WheelToScrolling : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        // Filtered but not accepted: the application offers it to the parents, up to the scroll area.
        event->ignore();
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
