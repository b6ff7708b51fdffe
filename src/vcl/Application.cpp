// The application object and its error box.
#include "vcl/Application.h"

#include "vcl/Font.h"

#include <QEvent>
#include <QMessageBox>
#include <QWidget>

namespace vcl {

TApplication* Application = nullptr;

namespace {
// Attributes that must be set before the application object exists.
int& BeforeConstruction(int& argc)
{
    // The windows are laid out in pixels as designed: keep a point a point
    // of a 96 dpi desktop, whatever the screen reports.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    return argc;
}
} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(BeforeConstruction(argc), argv)
{
    Application = this;
    // The X11 window class (the launcher entry's StartupWMClass) and the Wayland
    // application id, by which a desktop finds the launcher entry
    // packaging/org.example.dividra.desktop for the window.
    setApplicationName(QStringLiteral("dividra"));
    setDesktopFileName(QStringLiteral("org.example.dividra"));
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    InstallFontSubstitutions();
}

void TApplication::SetTitle(const QString& title)
{
    m_title = title;
}

namespace {
// Ends the event loop once the main window has been closed, whatever other
// window (the hidden About dialog, say) still exists.
class MainFormWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->isAccepted())
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

int TApplication::Run()
{
    if (!m_mainForm)
        return 0;
    setQuitOnLastWindowClosed(false);
    MainFormWatch watch;
    m_mainForm->installEventFilter(&watch);
    try {
        m_mainForm->show();
        exec();
    } catch (...) {
        ShowException(std::current_exception());
    }
    m_mainForm->removeEventFilter(&watch);
    return 0;
}

QString TApplication::ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void TApplication::ShowException(const std::exception& error)
{
    ShowMessage(QString::fromUtf8(error.what()));
}

void TApplication::ShowMessage(const QString& message)
{
    const QString text = ErrorBoxText(message);
    if (m_errorBox) {
        m_errorBox(m_title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, m_title, text, QMessageBox::Ok, activeWindow());
    box.exec();
}

void TApplication::ShowException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        // An error of no known kind is shown with an empty message.
        ShowMessage(QString());
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return true;
    }
}

} // namespace vcl
