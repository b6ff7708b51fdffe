// The program's pictures as the build drew them, read from the program's own resources.
#include "Pictures.h"

#include "pictures/Drawing.h"
#include "pictures/StoredPicture.h"

#include <QDir>
#include <QResource>

namespace {

QString StoredPath(const QString& name)
{
    return QStringLiteral(":/pictures/%1.argb").arg(name);
}

// Raw pixels, so that showing a picture reads no image file format at all.
QImage Stored(const QString& path)
{
    return FromStoredPicture(QResource(path).uncompressedData());
}

QPixmap StoredPicture(const QString& name)
{
    return QPixmap::fromImage(Stored(StoredPath(name)));
}

} // namespace

QPixmap DividerPicture()
{
    return StoredPicture(QStringLiteral("divider"));
}

QPixmap ProgramIcon(int size)
{
    const QImage stored = Stored(StoredPath(QStringLiteral("icon-%1").arg(size)));
    return QPixmap::fromImage(stored.isNull() ? DrawProgramIcon(size) : stored);
}

QIcon ProgramIconSet()
{
    QIcon icon;
    const QDir pictures(QStringLiteral(":/pictures"), QStringLiteral("icon-*.argb"));
    for (const QString& file : pictures.entryList())
        icon.addPixmap(QPixmap::fromImage(Stored(pictures.filePath(file))));
    return icon;
}

QPixmap MessengerPicture()
{
    return StoredPicture(QStringLiteral("messenger"));
}

QPixmap BrowserPicture()
{
    return StoredPicture(QStringLiteral("browser"));
}
