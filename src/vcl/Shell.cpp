// The desktop-shell request, carried out with Qt's desktop services.
#include "vcl/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace vcl {

bool ShellExecute(QWidget* /*owner*/, const QString& operation, const QString& program,
                  const QString& parameters, const QString& /*directory*/, int /*showCommand*/)
{
    if (operation != QLatin1String("open"))
        return false;
    const QUrl url(parameters, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    const bool allowed = (program == QLatin1String("iexplore") && scheme == QLatin1String("tencent"))
        || (program == QLatin1String("explorer") && scheme == QLatin1String("https"));
    if (!allowed)
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace vcl
