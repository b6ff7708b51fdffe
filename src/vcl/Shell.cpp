// The desktop-shell request, carried out by the desktop's link launcher.
#include "vcl/Shell.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace vcl {

namespace {
QString& Launcher()
{
    static QString program = QStringLiteral("xdg-open");
    return program;
}
} // namespace

QString LinkLauncher()
{
    return Launcher();
}

void SetLinkLauncher(const QString& program)
{
    Launcher() = program;
}

bool ShellExecute(QWidget* /*owner*/, const QString& operation, const QString& program,
                  const QString& parameters, const QString& /*directory*/, int /*showCommand*/)
{
    if (operation != QLatin1String("open"))
        return false;
    // Parsed only to be checked: what is handed over is the text itself, as
    // a parsed link would lower-case its host.
    const QUrl url(parameters, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    const bool allowed = (program == QLatin1String("iexplore") && scheme == QLatin1String("tencent"))
        || (program == QLatin1String("explorer") && scheme == QLatin1String("https"));
    // The text starts with its scheme, so the launcher cannot take it for an option.
    if (!allowed || !parameters.startsWith(scheme + QLatin1Char(':'), Qt::CaseInsensitive))
        return false;
    return QProcess::startDetached(Launcher(), {parameters});
}

} // namespace vcl
