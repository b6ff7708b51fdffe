// Prints the solver window's title, its compute button's text and a text of Qt's own under the user's UI language, then ends.
#include <QApplication>
#include <QPushButton>

#include <cstdio>

#include "SolverEntry.h"
#include "SolverWindow.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool loaded = LoadSolverTranslation();
    SolverWindow window(QString::fromLocal8Bit(argc > 1 ? argv[1] : ""));
    QString compute;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->isDefault())
            compute = button->text();
    // The first entry of a field's context menu.
    const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
    std::printf("%d\n%s\n%s\n%s\n", loaded ? 1 : 0, window.windowTitle().toUtf8().constData(), compute.toUtf8().constData(),
                undo.toUtf8().constData());
    return 0;
}
