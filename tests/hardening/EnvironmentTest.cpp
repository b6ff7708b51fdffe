// Edges of the environment, with real processes: no display to show the window on, and signals that end the program.
#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

#ifndef DIVIDRA_PROGRAM
#error "DIVIDRA_PROGRAM must name the program"
#endif
#ifndef DIVIDRA_SIGNAL_HELPER
#error "DIVIDRA_SIGNAL_HELPER must name the helper executable"
#endif
#ifndef DIVIDRA_FAULT_HELPER
#error "DIVIDRA_FAULT_HELPER must name the helper executable"
#endif

namespace {

// Start-up may be slow under a sanitizer.
constexpr int kStartUpMs = 60000;

struct NoDisplayCase {
    const char* name;
    const char* platform;       // QT_QPA_PLATFORM; nullptr: unset
    const char* display;        // nullptr: unset
    const char* waylandDisplay; // nullptr: unset
    const char* expected;
    bool needsNoWaylandPlugin = false; // the line names the missing plugin
};

bool WaylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("*wayland*")}).isEmpty();
}

// Sends the signal and waits for the process to end; one still running then is killed.
// Says whether it ended by itself.
bool EndsAfterSignal(QProcess& process, int signal, int waitMs)
{
    if (::kill(pid_t(process.processId()), signal) != 0)
        return false;
    if (process.waitForFinished(waitMs))
        return true;
    process.kill();
    process.waitForFinished();
    return false;
}

// Starts the signal helper and waits until it says that it lists; gives what it printed.
QByteArray StartListingHelper(QProcess& child, const QStringList& arguments)
{
    child.start(QStringLiteral(DIVIDRA_SIGNAL_HELPER), arguments);
    QByteArray out;
    if (!child.waitForStarted(kStartUpMs))
        return out;
    while (!out.contains("listing ") && child.state() == QProcess::Running)
        if (child.waitForReadyRead(kStartUpMs))
            out += child.readAllStandardOutput();
    return out;
}

} // namespace

// Where no window can be shown the program says why on one line, names dividra-cli and ends with 1,
// never with Qt's abort.
TEST(NoDisplay, TheProgramSaysSoOnOneLineNamesDisplayAndEndsWithOne)
{
    const NoDisplayCase cases[] = {
        {"DISPLAY unset", nullptr, nullptr, nullptr,
         "dividra: no display: DISPLAY is not set; use dividra-cli to work without a window\n"},
        {"no X server at DISPLAY", nullptr, ":93", nullptr,
         "dividra: no display: no X server answers at DISPLAY=:93; use dividra-cli to work without a window\n"},
        {"wayland without its plugin", "wayland", nullptr, nullptr,
         "dividra: no window platform can start (wayland: not installed); use dividra-cli to work without a "
         "window\n",
         true},
        {"a stale WAYLAND_DISPLAY and no DISPLAY", nullptr, nullptr, "wayland-93",
         "dividra: no window platform can start (wayland: not installed; xcb: DISPLAY is not set); use dividra-cli "
         "to work without a window\n",
         true},
    };
    const bool waylandInstalled = WaylandPluginInstalled();
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
        const std::pair<const char*, const char*> set[] = {
            {"QT_QPA_PLATFORM", c.platform}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.waylandDisplay}};
        for (const auto& [name, value] : set)
            if (value)
                env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(DIVIDRA_PROGRAM), {});
        ASSERT_TRUE(program.waitForFinished(kStartUpMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "not Qt's abort";
        EXPECT_EQ(program.exitCode(), 1);
        const std::string said = program.readAllStandardError().toStdString();
        if (c.needsNoWaylandPlugin && waylandInstalled) {
            // With the plugin there the line says why it could not start instead.
            EXPECT_TRUE(said.starts_with("dividra: ") && said.ends_with("; use dividra-cli to work without a window\n")
                        && std::count(said.begin(), said.end(), '\n') == 1)
                << said;
        } else {
            EXPECT_EQ(said, c.expected);
        }
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
}

// Address-space limits do not mix with the sanitizers' shadow memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DIVIDRA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DIVIDRA_SANITIZED 1
#endif
#endif

// Under an address-space limit (as `ulimit -v` sets) the program either works, and then
// a SIGTERM closes it with exit 0, or it says on one line that Qt cannot start its own
// threads or that memory ran out inside Qt, and ends with 1; it never crashes and never
// stays a black window that ignores the close. How much
// room the window needs depends on the machine, so the limits span both outcomes, and the
// smallest ones must reach the clear error.
TEST(TooLittleMemory, UnderAnAddressSpaceLimitTheProgramWorksOrSaysSoOnOneLine)
{
#ifdef DIVIDRA_SANITIZED
    GTEST_SKIP() << "a sanitizer build needs more address space than the limits leave";
#else
    int saidSo = 0;
    for (const long kilobytes : {150000L, 130000L, 115000L, 105000L}) {
        SCOPED_TRACE(testing::Message() << "ulimit -v " << kilobytes);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setChildProcessModifier([kilobytes] {
            const rlimit limit{rlim_t(kilobytes) * 1024, rlim_t(kilobytes) * 1024};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        program.start(QStringLiteral(DIVIDRA_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(kStartUpMs));
        if (!program.waitForFinished(3000)) {
            // Still running: it must be a working window that a signal closes.
            ASSERT_TRUE(EndsAfterSignal(program, SIGTERM, kStartUpMs)) << "the window ignores the close";
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 0);
            continue;
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const QStringList ours = QString::fromUtf8(program.readAllStandardError())
                                     .split(QLatin1Char('\n'))
                                     .filter(QRegularExpression(QStringLiteral("^dividra:")));
        ASSERT_EQ(ours.size(), 1);
        // Which comes first, a thread that cannot start or an allocation that fails, depends on the limit.
        EXPECT_TRUE(ours.front().startsWith(QStringLiteral("dividra: Qt cannot start a thread of its own ("))
                    || ours.front()
                        == QStringLiteral("dividra: out of memory inside the window system; the program cannot go on "
                                          "(see ulimit -v)"))
            << ours.front().toStdString();
        ++saidSo;
    }
    EXPECT_GE(saidSo, 1) << "no limit reached the clear error";
#endif
}

// Qt and fontconfig write through a null pointer when an allocation fails: with the address
// space used up under a limit that ends on the one line with exit 1; any other fault stays a crash.
TEST(TooLittleMemory, AFaultOfAnExhaustedAddressSpaceEndsOnOneLine)
{
#ifdef DIVIDRA_SANITIZED
    GTEST_SKIP() << "the sanitizers catch the faults themselves";
#else
    struct Case {
        const char* name;
        long limitKilobytes; // 0: no limit
        const char* space;
        const char* address;
        bool saysOutOfMemory;
    };
    const Case cases[] = {
        {"a null pointer with the space used up", 400000, "full", "low", true},
        {"a null pointer with room left", 400000, "roomy", "low", false},
        {"a null pointer and no limit", 0, "roomy", "low", false},
        {"far from a null pointer with the space used up", 400000, "full", "high", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess program;
        const long kilobytes = c.limitKilobytes;
        program.setChildProcessModifier([kilobytes] {
            const rlimit limit{rlim_t(kilobytes) * 1024, rlim_t(kilobytes) * 1024};
            if (kilobytes != 0)
                ::setrlimit(RLIMIT_AS, &limit);
        });
        program.start(QStringLiteral(DIVIDRA_FAULT_HELPER), {QString::fromLatin1(c.space), QString::fromLatin1(c.address)});
        ASSERT_TRUE(program.waitForFinished(kStartUpMs));
        if (c.saysOutOfMemory) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 1);
            EXPECT_EQ(program.readAllStandardError().toStdString(),
                      "dividra: out of memory inside the window system; the program cannot go on (see ulimit -v)\n");
        } else {
            EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "exit code " << program.exitCode();
        }
    }
#endif
}

TEST(Signals, IntTermAndHupMidListingCloseTheWindowAndTheProgramEndsWithZero)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        QProcess child;
        QByteArray out = StartListingHelper(child, {});
        ASSERT_TRUE(out.contains("listing ")) << out.toStdString() << child.readAllStandardError().toStdString();

        const bool ended = EndsAfterSignal(child, signal, 10000);
        out += child.readAllStandardOutput();
        ASSERT_TRUE(ended) << "still running after the signal; output: " << out.toStdString();
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "killed by the signal";
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        // The window closed mid-listing: the event loop returned before the last line.
        const QRegularExpressionMatch ended_at = QRegularExpression(QStringLiteral("ended (\\d+)")).match(QString::fromUtf8(out));
        ASSERT_TRUE(ended_at.hasMatch()) << out.toStdString();
        EXPECT_LT(ended_at.captured(1).toInt(), 51984);
    }
}

TEST(Signals, AWindowThatDoesNotAnswerTheSignalEndsOnOneLineAfterTheWait)
{
    QProcess child;
    const QByteArray out = StartListingHelper(child, {QStringLiteral("deaf")});
    ASSERT_TRUE(out.contains("listing ")) << out.toStdString();

    ASSERT_TRUE(EndsAfterSignal(child, SIGTERM, 20000)) << "the signal was ignored";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
    EXPECT_TRUE(child.readAllStandardError().endsWith(
        "dividra: the window did not close within 5 seconds of the signal to end; ended\n"));
    EXPECT_FALSE(child.readAllStandardOutput().contains("ended "));
}
