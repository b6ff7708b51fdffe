// The names by which a desktop ties the window to its launcher entry and its software-centre description agree.
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#ifndef DIVIDRA_PACKAGING_DIR
#error "DIVIDRA_PACKAGING_DIR must name the packaging directory"
#endif

namespace {

QString Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The first capture of the pattern in the text, or "" when it does not occur.
QString Find(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).captured(1);
}

} // namespace

TEST(DesktopEntry, TheWindowTheLauncherEntryAndTheDescriptionNameEachOther)
{
    const QString id = QGuiApplication::desktopFileName();
    const QString dir = QStringLiteral(DIVIDRA_PACKAGING_DIR);
    const QString entry = Read(dir + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    const QString metainfo = Read(dir + QLatin1Char('/') + id + QStringLiteral(".metainfo.xml"));
    ASSERT_FALSE(entry.isEmpty()) << "no launcher entry named by the application's id " << id.toStdString();
    ASSERT_FALSE(metainfo.isEmpty()) << "no description named by the application's id " << id.toStdString();

    struct Name {
        const char* what;
        QString got, expected;
    };
    const Name names[] = {
        {"the description's id", Find(metainfo, QStringLiteral("<id>([^<]*)</id>")), id},
        {"the description's launchable", Find(metainfo, QStringLiteral("<launchable type=\"desktop-id\">([^<]*)<")),
         id + QStringLiteral(".desktop")},
        {"the entry's window class", Find(entry, QStringLiteral("^StartupWMClass=(.*)$")),
         QCoreApplication::applicationName()},
        {"the entry's program", Find(entry, QStringLiteral("^Exec=(\\S*)")), QCoreApplication::applicationName()},
    };
    for (const Name& n : names)
        EXPECT_EQ(n.got.toStdString(), n.expected.toStdString()) << n.what;
}
