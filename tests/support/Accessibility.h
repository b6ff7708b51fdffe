// What a screen reader finds in a window: the controls that Tab or a click can reach, and their names.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

namespace dividra_test {

// The name that assistive tools announce for a control.
inline QString AccessibleName(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The class names of the window's own controls that can take the focus
// but announce no name; popups of lists are windows of their own and left out.
inline QStringList UnnamedFocusableControls(QWidget* window)
{
    QStringList unnamed;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window || control->focusPolicy() == Qt::NoFocus)
            continue;
        if (AccessibleName(control).trimmed().isEmpty())
            unnamed.append(QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ')
                           + control->objectName());
    }
    return unnamed;
}

} // namespace dividra_test
