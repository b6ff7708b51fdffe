// Writes docs/solver.png: the solver window with a query run and its best pair selected, as the README shows it;
// with a second argument "dark", solver-dark.png under a dark desktop palette.
#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "DarkDesktop.h"
#include "ServeUntil.h"
#include "SolverWindow.h"
#include "QueryForm.h"
#include "StartOptions.h"

int main(int argc, char** argv)
{
    // A desktop's screen, so that the window keeps the size it is given.
    QTemporaryDir screen;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile config(screen.filePath(QStringLiteral("screen.json")));
        if (!config.open(QIODevice::WriteOnly))
            return 1;
        config.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1080, )"
                     R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    std::unique_ptr<dividra_test::DarkDesktop> desktop;
    if (dark)
        desktop = std::make_unique<dividra_test::DarkDesktop>();
    QTemporaryDir settings;
    SolverWindow window(settings.filePath(QStringLiteral("solver.ini")));
    const char* words[] = {"dividra", "--solver", "--vout", "3.3", "--vout-tol", "1", "--vref", "0.8", "--vref-tol",
                           "0.5", "--series", "E192", "--range", "10k..1M", "--tol", "0.1", "--ifb", "10e-9..50e-9",
                           "--tcr", "25", "--temp=-40..85", "--sort", "error", "--limit", "40"};
    StartOptions options;
    if (ReadStartOptions(static_cast<int>(std::size(words)), words, options) != -1)
        return 1;
    window.Form()->SetTexts(options.texts);
    window.resize(1360, 720);
    window.show();
    if (!window.Compute() || !dividra_test::ServeUntil([&] { return !window.Running(); }))
        return 1;
    window.Table()->selectRow(0);
    window.Table()->setFocus();
    QApplication::processEvents();
    const QString path = dir + (dark ? QStringLiteral("/solver-dark.png") : QStringLiteral("/solver.png"));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
