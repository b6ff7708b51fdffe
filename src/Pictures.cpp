// The program's pictures as the build drew them, read from the program's own resources.
#include "Pictures.h"

#include "pictures/Drawing.h"

#include <QDir>
#include <QFile>

namespace {

QString StoredPicture(const QString& name)
{
    return QStringLiteral(":/pictures/%1.png").arg(name);
}

} // namespace

QPixmap DividerPicture()
{
    return QPixmap(StoredPicture(QStringLiteral("divider")));
}

QPixmap ProgramIcon(int size)
{
    const QString stored = StoredPicture(QStringLiteral("icon-%1").arg(size));
    if (QFile::exists(stored))
        return QPixmap(stored);
    return QPixmap::fromImage(DrawProgramIcon(size));
}

QIcon ProgramIconSet()
{
    // Each size is read only when the desktop asks for it.
    QIcon icon;
    const QDir pictures(QStringLiteral(":/pictures"), QStringLiteral("icon-*.png"));
    for (const QString& file : pictures.entryList())
        icon.addFile(pictures.filePath(file));
    return icon;
}

QPixmap MessengerPicture()
{
    return QPixmap(StoredPicture(QStringLiteral("messenger")));
}

QPixmap BrowserPicture()
{
    return QPixmap(StoredPicture(QStringLiteral("browser")));
}
