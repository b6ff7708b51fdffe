// The ways into the solver window: F2 in the main window, the program's command line, the launcher's action, the English texts.
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>

#include "ServeUntil.h"
#include "SolverEntry.h"
#include "SolverFixture.h"
#include "Unit1.h"

namespace {

struct Finished {
    int code;
    QString out;
    QString err;
};

Finished RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return {-1, {}, {}};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

TEST(SolverEntry, F2InTheMainWindowOpensTheSolverWindow)
{
    // The window F2 opens keeps its settings where a user's would be: here, a folder of the test's own.
    QTemporaryDir home;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    TForm1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(SolverWindowOf(&form), nullptr);
    QTest::keyClick(&form, Qt::Key_F2);
    SolverWindow* solver = SolverWindowOf(&form);
    ASSERT_NE(solver, nullptr);
    EXPECT_TRUE(solver->isVisible());
    // A second F2 raises the same window.
    solver->hide();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F2);
    EXPECT_EQ(SolverWindowOf(&form), solver);
    EXPECT_TRUE(solver->isVisible());
    solver->close();
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("dividra/solver.ini"))));
}

TEST(SolverEntry, TheCommandLineAnswersWithoutADisplay)
{
    struct Case {
        QStringList arguments;
        int code;
        const char* out;  // stdout starts with it
        const char* err;  // stderr is this line
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "dividra 1.", ""},
        {{QStringLiteral("--help")}, 0, "dividra: ", ""},
        {{QStringLiteral("--solver"), QStringLiteral("--vout"), QStringLiteral("3.3"), QStringLiteral("--vref"),
          QStringLiteral("0,8")},
         2, "", "dividra: --vref: '0,8' is not a number\n"},
        {{QStringLiteral("--solver"), QStringLiteral("--vout"), QStringLiteral("3.3"), QStringLiteral("--vref"),
          QStringLiteral("0\n8")},
         2, "", "dividra: --vref: '0\\x0A8' is not a number\n"},
        {{QStringLiteral("--solver"), QStringLiteral("--vout"), QStringLiteral("3.3"), QStringLiteral("--vref"),
          QStringLiteral("0.8"), QStringLiteral("--series"), QStringLiteral("E25")},
         2, "", "dividra: --series: 'E25' is not a series: E3, E6, E12, E24, E48, E96, E192, E96+E24\n"},
        {{QStringLiteral("--vout"), QStringLiteral("3.3")}, 2, "", "dividra: the search options need --solver (see dividra --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Finished run = RunProgram(QStringLiteral(DIVIDRA_PROGRAM), c.arguments, WithoutDisplay());
        EXPECT_EQ(run.code, c.code);
        if (*c.out == '\0') {
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        } else {
            EXPECT_TRUE(run.out.startsWith(QString::fromUtf8(c.out))) << run.out.toStdString();
        }
        EXPECT_EQ(run.err.toStdString(), c.err);
    }
    // --help lists every option of dividra-cli search.
    const Finished help = RunProgram(QStringLiteral(DIVIDRA_PROGRAM), {QStringLiteral("--help")}, WithoutDisplay());
    for (const char* option : {"--solver", "--vout", "--window", "--vout-tol", "--vref-range", "--ifb", "--temp",
                               "--series1", "--values2", "--range", "--tol2", "--tcr", "--total", "--current", "--sort",
                               "--reverse", "--limit", "--regulator"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
}

// Whether the process has its own handler for the signal (Linux's status file says so).
bool Catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(SolverEntry, TheWindowAloneClosesOnASignalToEndAndKeepsTheQuery)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        QTemporaryDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(DIVIDRA_PROGRAM), {QStringLiteral("--solver"), QStringLiteral("--vout"), QStringLiteral("3.3"),
                                                        QStringLiteral("--vout-tol"), QStringLiteral("3"), QStringLiteral("--vref"),
                                                        QStringLiteral("0.8")});
        ASSERT_TRUE(process.waitForStarted());
        // Until the window serves its events the signal would still end the program outright.
        ASSERT_TRUE(dividra_test::ServeUntil([&] {
            return Catches(process.processId(), signal) || process.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QSettings kept(config.filePath(QStringLiteral("dividra/solver.ini")), QSettings::IniFormat);
        EXPECT_EQ(kept.value(QStringLiteral("query/vout")).toString(), QStringLiteral("3.3"));
        EXPECT_EQ(kept.value(QStringLiteral("query/vref")).toString(), QStringLiteral("0.8"));
    }
}

TEST(SolverEntry, TheEnglishTextsLoadUnderAnEnglishUiLanguage)
{
    struct Case {
        const char* language;
        const char* output;
    };
    // Qt's own texts follow ours where Qt's translations are installed.
    const bool qtChinese = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
    const char* undo = qtChinese ? "撤消(&U)" : "&Undo";
    const std::string chinese = std::string("0\nDividra 求解器\n计算\n") + undo + "\n";
    const Case cases[] = {
        {"en_GB:en", "1\nDividra Solver\nCompute\n&Undo\n"},
        {"zh_CN:zh", chinese.c_str()},
        {"de_DE", chinese.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const Finished run = RunProgram(QStringLiteral(DIVIDRA_TRANSLATION_PROBE), {QStringLiteral("/nonexistent/probe.ini")}, env);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out.toStdString(), c.output);
    }
}

TEST(SolverEntry, TheLauncherEntryOffersTheSolverAsAnAction)
{
    QFile file(QStringLiteral(DIVIDRA_DESKTOP_ENTRY));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(entry.contains(QStringLiteral("\nActions=solver;\n")));
    const qsizetype action = entry.indexOf(QStringLiteral("\n[Desktop Action solver]\n"));
    ASSERT_GE(action, 0);
    EXPECT_TRUE(entry.mid(action).contains(QStringLiteral("\nExec=dividra --solver\n")));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const Finished run = RunProgram(validator, {file.fileName()}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "");
}

}  // namespace
