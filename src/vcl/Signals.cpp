// The signals that end the program close its main window: a pipe from the signal handler to the event loop, and a limit on the wait.
#include "vcl/Signals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace vcl {

namespace {

constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP};

// The pipe's two ends; the handler writes to [0], the notifier reads [1].
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kSignals.size()];

struct sigaction g_previousAlarm;
volatile sig_atomic_t g_answerAwaited = 0;

extern "C" void OnSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    // A full pipe means a close is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    // The first signal starts the wait for the close; later ones do not postpone it.
    if (!g_answerAwaited) {
        g_answerAwaited = 1;
        ::alarm(TCloseOnSignals::kAnswerSeconds);
    }
    errno = saved;
}

extern "C" void OnNoAnswer(int)
{
    static constexpr char kLine[] = "dividra: the window did not close within 5 seconds of the signal to end; ended\n";
    static_assert(TCloseOnSignals::kAnswerSeconds == 5, "the line names the wait");
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    ::_exit(1);
}

} // namespace

TCloseOnSignals::TCloseOnSignals(QWidget* window)
{
    if (g_pipe[0] != -1)
        return; // one at a time
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return; // the signals keep their default effect
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[1], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, window,
                     [target = QPointer<QWidget>(window)] {
                         char bytes[16];
                         while (::read(g_pipe[1], bytes, sizeof bytes) > 0) {
                         }
                         if (target)
                             target->close();
                     });

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    g_answerAwaited = 0;
    struct sigaction noAnswer {};
    noAnswer.sa_handler = OnNoAnswer;
    sigemptyset(&noAnswer.sa_mask);
    ::sigaction(SIGALRM, &noAnswer, &g_previousAlarm);
}

TCloseOnSignals::~TCloseOnSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    // The window has closed: the wait for it ends.
    ::alarm(0);
    ::sigaction(SIGALRM, &g_previousAlarm, nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace vcl
