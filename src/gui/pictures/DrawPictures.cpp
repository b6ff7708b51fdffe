// Draws the program's pictures into the files named on the command line, each named after what it shows.
#include "pictures/Drawing.h"
#include "pictures/StoredPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {

// divider, messenger, browser, icon-<size>.
QImage Draw(const QString& name)
{
    if (name == QStringLiteral("divider"))
        return DrawDivider();
    if (name == QStringLiteral("messenger"))
        return DrawMessenger();
    if (name == QStringLiteral("browser"))
        return DrawBrowser();
    const QRegularExpressionMatch icon = QRegularExpression(QStringLiteral("^icon-(\\d+)$")).match(name);
    if (icon.hasMatch())
        return DrawProgramIcon(icon.captured(1).toInt());
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Painting text needs a GUI application, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        const QImage picture = Draw(QFileInfo(file).completeBaseName());
        QFile out(file);
        if (picture.isNull() || !out.open(QIODevice::WriteOnly) || out.write(ToStoredPicture(picture)) < 0) {
            std::fprintf(stderr, "draw_pictures: cannot draw %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
