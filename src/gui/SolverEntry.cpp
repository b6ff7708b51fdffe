// The solver window's entries: its translation, the F2 shortcut and the window alone for --solver.
#include "SolverEntry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QShortcut>
#include <QTranslator>

#include "QueryForm.h"
#include "SolverWindow.h"
#include "vcl/Signals.h"

namespace {

bool Install(const QString& file, const QString& directory = QString())
{
    auto* translator = new QTranslator(qApp);
    if (!translator->load(file, directory)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace

bool LoadSolverTranslation()
{
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty() || !languages.front().startsWith(QLatin1String("en"))) {
        // Our texts stay Chinese, and so do Qt's own (the file dialog, the context menus, the
        // questions) where Qt's translations are installed; without them they stay English.
        Install(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return false;
    }
    return Install(QStringLiteral(":/i18n/dividra_en.qm"));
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
    // SIGINT, SIGTERM and SIGHUP close the window as its close box does: the query is kept.
    const vcl::TCloseOnSignals closeOnSignals(&window);
    return QApplication::exec();
}
