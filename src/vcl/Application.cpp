// The application object and its error box.
#include "vcl/Application.h"

#include "vcl/Font.h"
#include "vcl/Resources.h"
#include "vcl/Signals.h"

#include <QEvent>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>
#include <new>

namespace vcl {

TApplication* Application = nullptr;

namespace {
// Attributes that must be set before the application object exists.
int& BeforeConstruction(int& argc)
{
    // The windows are laid out in pixels as designed: keep a point a point
    // of a 96 dpi desktop, whatever the screen reports.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    ReturnLargeBlocksWhenFreed();
    EndIfQtCannotStartItsThreads();
    return argc;
}
} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(BeforeConstruction(argc), argv)
{
    Application = this;
    setApplicationName(QStringLiteral("dividra"));
    setDesktopFileName(QStringLiteral("dividra"));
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
    const TCloseOnSignals closeOnSignals(m_mainForm);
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

void TApplication::ShowException(const std::exception& error) noexcept
{
    try {
        if (dynamic_cast<const std::bad_alloc*>(&error))
            ShowMessage(QStringLiteral("Out of memory"));
        else
            ShowMessage(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowMessage(QString());
    }
}

void TApplication::ShowMessage(const QString& message) noexcept
{
    // Showing an error must not raise one: with the memory used up, the box
    // itself may fail; the message then goes to stderr and the program goes on.
    try {
        const QString text = ErrorBoxText(message);
        if (m_errorBox) {
            m_errorBox(m_title, text);
            return;
        }
        QMessageBox box(QMessageBox::Critical, m_title, text, QMessageBox::Ok, activeWindow());
        box.exec();
    } catch (...) {
        std::fputs("dividra: an error could not be shown (out of memory)\n", stderr);
    }
}

void TApplication::ShowException(std::exception_ptr error) noexcept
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
