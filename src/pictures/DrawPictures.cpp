// Draws the program's pictures into the PNG files named on the command line, each named after what it shows.
#include "pictures/Drawing.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {

// divider.png, messenger.png, browser.png, icon-<size>.png.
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
        if (picture.isNull() || !picture.save(file, "PNG")) {
            std::fprintf(stderr, "draw_pictures: cannot draw %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
