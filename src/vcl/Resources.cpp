// The memory settings of the C library and the watch over Qt's own threads.
#include "vcl/Resources.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include <malloc.h>

namespace vcl {

namespace {

// The threshold that the C library starts with; fixing it stops its raising.
constexpr int kLargeBlock = 128 * 1024;

QtMessageHandler g_previous = nullptr;

void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt's own words when a QThread (its thread pool's, its X event reader's)
    // cannot start: "QThread::start: Thread creation error (<reason>)".
    if (message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        QString reason = message.section(QLatin1Char('('), 1).chopped(1);
        if (reason.isEmpty())
            reason = QStringLiteral("unknown reason");
        std::fprintf(stderr,
                     "dividra: Qt cannot start a thread of its own (%s): too little memory or address space "
                     "for the window (see ulimit -v)\n",
                     reason.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

void ReturnLargeBlocksWhenFreed()
{
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    // All threads share one heap: ours and Qt's allocate little, while each
    // further heap of the C library reserves 64 MB of address space, which a
    // memory limit (ulimit -v) counts in full.
    mallopt(M_ARENA_MAX, 1);
}

void EndIfQtCannotStartItsThreads()
{
    QtMessageHandler previous = qInstallMessageHandler(WatchMessages);
    if (previous != WatchMessages)
        g_previous = previous;
}

} // namespace vcl
