// The solver window's entries: its translation, the F2 shortcut and the window alone for --solver.
#include "SolverEntry.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QShortcut>
#include <QTranslator>

#include "QueryForm.h"
#include "SolverWindow.h"

bool LoadSolverTranslation()
{
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty() || !languages.front().startsWith(QLatin1String("en")))
        return false;
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral(":/i18n/dividra_en.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void InstallSolverShortcut(QWidget* window)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F2), window);
    shortcut->setObjectName(QStringLiteral("solverShortcut"));
    QObject::connect(shortcut, &QShortcut::activated, window, [window] {
        SolverWindow* solver = SolverWindowOf(window);
        if (!solver) {
            // A window of its own: it stays usable beside the main window.
            solver = new SolverWindow;
            solver->setAttribute(Qt::WA_DeleteOnClose, false);
            solver->setProperty("openedBy", QVariant::fromValue(static_cast<QObject*>(window)));
            window->setProperty("solverWindow", QVariant::fromValue(static_cast<QObject*>(solver)));
            QObject::connect(window, &QObject::destroyed, solver, &QObject::deleteLater);
        }
        solver->show();
        solver->raise();
        solver->activateWindow();
    });
}

SolverWindow* SolverWindowOf(QWidget* window)
{
    return qobject_cast<SolverWindow*>(window->property("solverWindow").value<QObject*>());
}

int RunSolverAlone(const StartOptions& options)
{
    SolverWindow window;
    if (options.queryGiven)
        window.Form()->SetTexts(options.texts);
    window.show();
    if (options.queryGiven)
        window.Compute();
    return QApplication::exec();
}
