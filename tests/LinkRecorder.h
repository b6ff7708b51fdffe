// Stands in for the desktop's link launcher: a program that records the arguments it is started with.
#pragma once

#include "vcl/Shell.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#ifndef DIVIDRA_LINK_RECORDER
#error "DIVIDRA_LINK_RECORDER must name the recorder program"
#endif

// While it exists, links go to the recorder, which appends each start's
// arguments to a file of its own: each argument ends in a NUL, each start in
// a newline.
class LinkRecorder {
public:
    LinkRecorder()
        : m_previous(vcl::LinkLauncher())
    {
        m_file = m_dir.filePath(QStringLiteral("links"));
        qputenv("DIVIDRA_LINK_RECORD", QFile::encodeName(m_file));
        vcl::SetLinkLauncher(QStringLiteral(DIVIDRA_LINK_RECORDER));
    }
    ~LinkRecorder()
    {
        vcl::SetLinkLauncher(m_previous);
        qunsetenv("DIVIDRA_LINK_RECORD");
    }

    // The arguments of each start so far, waiting up to a few seconds for
    // `starts` of them (a started launcher runs on its own).
    QList<QStringList> Launched(int starts)
    {
        QElapsedTimer clock;
        clock.start();
        QList<QStringList> launched;
        do {
            launched = Read();
            if (launched.size() >= starts)
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } while (clock.elapsed() < 5000);
        return launched;
    }

private:
    QList<QStringList> Read() const
    {
        QFile file(m_file);
        QList<QStringList> launched;
        if (!file.open(QIODevice::ReadOnly))
            return launched;
        for (const QByteArray& start : file.readAll().split('\n')) {
            if (start.isEmpty())
                continue;
            QStringList arguments;
            for (const QByteArray& argument : start.chopped(1).split('\0'))
                arguments.append(QString::fromUtf8(argument));
            launched.append(arguments);
        }
        return launched;
    }

    QString m_previous;
    QTemporaryDir m_dir;
    QString m_file;
};
